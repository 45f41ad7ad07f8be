#include "fileset/files/ui/frmOstrelServer.h"

#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/WindowUtil.h"
#include "fileset/files/MessageSignServer.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kForm = "frmOstrelServer";
}

frmOstrelServer::frmOstrelServer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kForm));
    setWindowTitle(QStringLiteral("Ostrel Server"));
    setModal(true);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblIP = new QLabel(QStringLiteral("IP Address:"), Frame1);
    lblIP->setObjectName(QStringLiteral("lblIP"));
    txtIP = new QLineEdit(Frame1);
    txtIP->setObjectName(QStringLiteral("txtIP"));
    txtIP->setMaxLength(15);
    // Pasting would pass around the key filter.
    txtIP->setContextMenuPolicy(Qt::NoContextMenu);
    txtIP->setAcceptDrops(false);
    txtIP->installEventFilter(this);
    lblIP->setBuddy(txtIP);
    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->addWidget(lblIP);
    frameLayout->addWidget(txtIP);

    QHBoxLayout* buttons = OkCancelRow(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    setTabOrder(txtIP, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    txtIP->setFocus();

    // Escape rejects the dialog, which is what the cancel button does.
    connect(cmdOK, &QPushButton::clicked, this, &frmOstrelServer::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOstrelServer::cmdCancel_Click);

    Form_Load();
}

void frmOstrelServer::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading Ostrel Server setup..."));
    adjustSize();
    CenterScreen(this);
    if (parentWidget())
        setWindowIcon(parentWidget()->window()->windowIcon());
    const QString ip = GetOstrelServerIP({kForm, "Form_Load"});
    if (ip != kNoOstrelServer)
        txtIP->setText(ip);
    QApplication::restoreOverrideCursor();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

void frmOstrelServer::cmdOK_Click()
{
    const QString typed = txtIP->text().trimmed();
    QString address = kNoOstrelServer;
    if (!typed.isEmpty()) {
        if (!ValidIP(typed)) {
            MsgBox(QStringLiteral("The IP Address is invalid."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Invalid Address"));
            txtIP->setFocus();
            return;
        }
        address = FixIP(typed);
    }
    if (SetOstrelServerIP(address, {kForm, "cmdOK_Click"}))
        Ctx().mainWindow->UpdateFileSaveOption();
    accept();
}

void frmOstrelServer::cmdCancel_Click()
{
    reject();
}

void frmOstrelServer::txtIP_GotFocus()
{
    txtIP->selectAll();
}

bool frmOstrelServer::txtIP_KeyPress(QKeyEvent* key)
{
    if (key->matches(QKeySequence::Paste))
        return false;
    const QString text = key->text();
    // Keys that type nothing (arrows, Home, End, Delete, Tab) are not typing.
    if (text.isEmpty() || key->key() == Qt::Key_Delete)
        return true;
    if (text == QLatin1String("."))
        return true;
    std::int16_t code = std::int16_t(text.at(0).unicode() > 0x7FFF ? 0 : text.at(0).unicode());
    if (text.size() != 1)
        code = 0;
    Allow_digits_only(code);
    return code != 0;
}

bool frmOstrelServer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtIP) {
        if (event->type() == QEvent::FocusIn)
            txtIP_GotFocus();
        else if (event->type() == QEvent::KeyPress && !txtIP_KeyPress(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qmb
