/*
 * Lets the user choose the serial port, by hand or through the port-finding wizard, and sets it on
 * SerialLink when OK is pressed. ShowComPortChooser is the way in: it switches polling on, runs
 * the dialog and returns whether it was cancelled. The list position stands for the port number
 * less one throughout, so loading, Auto Find and OK must all keep to that shift. canceled_ starts
 * true and turns false only in a successful OK.
 */
#include "connect/ui/frmComPort.h"

#include "connect/PortFinder.h"
#include "connect/ui/frmCommPages.h"
#include "link/modWinCom.h"
#include "link/modWizards.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/WindowUtil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmComPort";
} // namespace

frmComPort::frmComPort(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmComPort"));
    setWindowTitle(QStringLiteral("Communications Setup:"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("COM Port :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboPort = new QComboBox(this);
    cboPort->setObjectName(QStringLiteral("cboPort"));
    cboPort->setEditable(false);
    // Wide enough for the devices the entries name, whenever they are filled.
    cboPort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmdAuto = new QPushButton(QStringLiteral("&Auto Find"), this);
    cmdAuto->setObjectName(QStringLiteral("cmdAuto"));
    cmdAuto->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(cboPort, 1);
    row->addWidget(cmdAuto);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(cmdAuto, &QPushButton::clicked, this, &frmComPort::cmdAuto_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmComPort::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmComPort::cmdCancel_Click);
    Form_Load();
}

void frmComPort::Form_Load()
{
    Attempt({kModule, "Load"}, [&] {
        CenterScreen(this);
        UseOwnerIcon(this);
        canceled_ = true;
        int port = SerialLink().GetComport();
        if (port < 1)
            port = 1;
        cboPort->clear();
        // Each number with the device it stands for here, and whether that is there.
        for (const ComPortChoice& choice : ComPortChoices())
            cboPort->addItem(ComPortChoiceText(choice), choice.port);
        // Port 3 selects index 2. A port above kLastComport selects nothing, which leaves the text
        // empty, and OK then asks for a choice. This needs the choices to run upwards from port 1
        // without gaps.
        cboPort->setCurrentIndex(port <= kLastComport ? port - 1 : -1);
    });
}

void frmComPort::cmdAuto_Click()
{
    Attempt({kModule, "cmdAuto"}, [&] {
        RunCommWizard(this);
        // A result of -1 means the wizard brought no port, and the earlier choice stays. A found
        // port 5 selects index 4; nothing reaches the link until OK.
        if (Wizard().WizardComport != -1)
            cboPort->setCurrentIndex(Wizard().WizardComport - 1);
    });
}

void frmComPort::cmdOK_Click()
{
    Attempt({kModule, "cmdOK"}, [&] {
        if (cboPort->currentText().isEmpty()) {
            MsgBox(QStringLiteral("Must select a COM Port."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Communications Setup"));
            cboPort->setFocus();
            return;
        }
        SerialLink().Destroy();
        // Turns the index back into a port number, so index 2 becomes port 3. canceled_ is cleared
        // before the dialog closes because ShowComPortChooser reads it right after exec returns.
        SerialLink().SetComport(cboPort->currentIndex() + 1);
        canceled_ = false;
        accept();
    });
}

void frmComPort::cmdCancel_Click()
{
    canceled_ = true;
    // Names the base class because reject is overridden below to call this method; a plain call
    // would never end.
    QDialog::reject();
}

// Esc and the close box arrive here, so they count as Cancel too.
void frmComPort::reject()
{
    cmdCancel_Click();
}

void RunCommWizard(QWidget* owner)
{
    // The wizard loop asks for pages by number. Each visit builds a new page, which loads its
    // state from Wizard(), and the result of exec is ignored because the page records there how it
    // was left.
    modWizards::RunCommWizard([owner](int page) {
        switch (page) {
        case 1: {
            frmCommType p(owner);
            p.exec();
            break;
        }
        case 2: {
            frmCommWarning p(owner);
            p.exec();
            break;
        }
        default: {
            frmCommResults p(owner);
            p.exec();
            break;
        }
        }
    });
    ResetPointer();
}

bool ShowComPortChooser(QWidget* owner, bool autoFind)
{
    // Stays true if the dialog never gets as far as giving an answer, so the caller does not take
    // the port as chosen.
    bool canceled = true;
    SerialLink().SetPolling(true);
    Attempt({kModule, "Show"}, [&] {
        frmComPort dlg(owner);
        dlg.cmdAuto->setEnabled(autoFind);
        dlg.exec();
        canceled = dlg.Canceled();
    });
    SerialLink().SetPolling(false);
    return canceled;
}

} // namespace qmb
