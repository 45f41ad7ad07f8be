/*
 * Shows the pages of the port-finding wizard and runs the search on the last one. CommWizardPage
 * supplies the frame and buttons, and its handlers record in Wizard() whether the user went back
 * or gave up before closing the page. The first page stores the kind of connection in
 * WizardUseModem, the second words its reminder by it, and the third uses it to pick the search.
 * That search starts from a timer shortly after the page opens, and scanning_ makes a Cancel
 * during it wait until the search returns.
 */
#include "connect/ui/frmCommPages.h"

#include "connect/PortFinder.h"
#include "link/modWizards.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowUtil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace qmb
{

// Read when the results page is constructed, so a new value affects only pages opened afterwards.
int frmCommResults::StartDelayMs = 1000;

CommWizardPage::CommWizardPage(QWidget* owner, const char* name, const char* caption) : QDialog(owner)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(caption));
    setModal(true);
    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(64, 64));
    Picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Buttons start disabled and each page enables those it can serve; Cancel alone is usable from
    // the beginning. Without autoDefault, moving the focus does not change which button Enter
    // presses, so the page's own default holds.
    auto button = [this](const char* objectName, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        b->setEnabled(false);
        return b;
    };
    cmdPrev = button("cmdPrev", "< &Previous");
    cmdNext = button("cmdNext", "&Next >");
    cmdFinish = button("cmdFinish", "&Finish");
    cmdCancel = button("cmdCancel", "&Cancel");
    cmdCancel->setEnabled(true);

    body = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(Picture);
    top->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdPrev, cmdNext, cmdFinish, cmdCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(480, 260);

    // The handlers are virtual, so a page that overrides one gets the click from the same
    // connection.
    connect(cmdPrev, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdFinish, &QPushButton::clicked, this, [this] { cmdFinish_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void CommWizardPage::reject()
{
    // Esc and the close box are the Cancel button.
    cmdCancel_Click();
}

// Back and cancelled both close with Rejected, so the dialog result cannot tell them apart; the
// flags in Wizard() do.
void CommWizardPage::cmdPrev_Click()
{
    Attempt({"CommWizardPage", "cmdPrev_Click"}, [&] { Wizard().WizardBack = true; });
    done(Rejected);
}

void CommWizardPage::cmdNext_Click()
{
    Attempt({"CommWizardPage", "cmdNext_Click"}, [&] { Wizard().WizardBack = false; });
    done(Accepted);
}

// Sets no flag in Wizard(), so whatever the search left there remains the outcome.
void CommWizardPage::cmdFinish_Click()
{
    ResetPointer();
    done(Accepted);
}

void CommWizardPage::cmdCancel_Click()
{
    Attempt({"CommWizardPage", "cmdCancel_Click"}, [&] { Wizard().WizardDone = true; });
    // Closes through done and not reject, because reject leads back to this handler.
    done(Rejected);
}

// ---------------------------------------------------------------- page 1

frmCommType::frmCommType(QWidget* owner) : CommWizardPage(owner, "frmCommType", "Connection Type")
{
    Label4 = new QLabel(QStringLiteral("Please Select the type of Connection."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label3 = new QLabel(QStringLiteral("Type:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    chkModem = new QRadioButton(QStringLiteral("Connect by Modem"), this);
    chkModem->setObjectName(QStringLiteral("chkModem"));
    chkComm = new QRadioButton(QStringLiteral("Direct Connect"), this);
    chkComm->setObjectName(QStringLiteral("chkComm"));
    body->addWidget(Label4);
    body->addWidget(Label3);
    body->addWidget(chkModem);
    body->addWidget(chkComm);
    body->addStretch();
    cmdNext->setDefault(true);
    Form_Load();
}

// Shows the choice held in Wizard(), so it is still marked when the user comes back from a later
// page. As the first page it has no way back, and Previous stays disabled.
void frmCommType::Form_Load()
{
    Attempt({"frmCommType", "Form_Load"}, [&] {
        if (Wizard().WizardUseModem == 1)
            chkModem->setChecked(true);
        else
            chkComm->setChecked(true);
        cmdNext->setEnabled(true);
        cmdPrev->setEnabled(false);
        CenterScreen(this);
        UseOwnerIcon(this);
    });
}

void frmCommType::cmdNext_Click()
{
    // The two radio buttons share a parent and exclude each other, so reading one is enough. The
    // choice is stored before the base handler closes the page, since the next page depends on it.
    Attempt({"frmCommType", "cmdNext_Click"}, [&] { Wizard().WizardUseModem = chkModem->isChecked() ? 1 : 0; });
    CommWizardPage::cmdNext_Click();
}

void frmCommType::cmdPrev_Click()
{
    Attempt({"frmCommType", "cmdPrev_Click"}, [&] { Wizard().WizardUseModem = chkModem->isChecked() ? 1 : 0; });
    CommWizardPage::cmdPrev_Click();
}

// ---------------------------------------------------------------- page 2

frmCommWarning::frmCommWarning(QWidget* owner) : CommWizardPage(owner, "frmCommWarning", "Warning")
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    body->addWidget(Label1);
    body->addStretch();
    cmdNext->setDefault(true);
    Form_Load();
}

// The page is built anew for each visit, so the text follows the latest choice on the first page.
// Next and Previous keep their base behaviour.
void frmCommWarning::Form_Load()
{
    Attempt({"frmCommWarning", "Form_Load"}, [&] {
        if (Wizard().WizardUseModem == 1)
            Label1->setText(QStringLiteral("Please make sure you have already installed your modem.  If your modem "
                                           "is external, please make sure it is turned on and properly connected "
                                           "to the PC."));
        else
            Label1->setText(QStringLiteral("Please make sure the ") + Ctx().build.ToolShortName +
                            QStringLiteral(" system is plugged in and properly connected to the PC."));
        CenterScreen(this);
        UseOwnerIcon(this);
        cmdNext->setEnabled(true);
        cmdPrev->setEnabled(true);
    });
}

// ---------------------------------------------------------------- page 3

frmCommResults::frmCommResults(QWidget* owner) : CommWizardPage(owner, "frmCommResults", "Results")
{
    Label2 = new QLabel(QStringLiteral("Results:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtComport = new QLineEdit(this);
    txtComport->setObjectName(QStringLiteral("txtComport"));
    txtComport->setReadOnly(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Label1 = PercentLabel(this, QStringLiteral("Label1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(StartDelayMs);
    // One shot per opening: the search must not be started a second time while the first is still
    // running.
    Timer1->setSingleShot(true);
    body->addWidget(Label2);
    body->addWidget(txtComport);
    auto* bar = new QHBoxLayout;
    bar->addWidget(ProgressBar1, 1);
    bar->addWidget(Label1);
    body->addLayout(bar);
    body->addStretch();
    cmdFinish->setDefault(true);
    connect(Timer1, &QTimer::timeout, this, &frmCommResults::Timer1_Timer);
    // Form_Load starts the timer, so the timer has to be set up and connected before this call.
    Form_Load();
}

void frmCommResults::Form_Load()
{
    Attempt({"frmCommResults", "Form_Load"}, [&] {
        Timer1->stop();
        scanning_ = false;
        CenterScreen(this);
        UseOwnerIcon(this);
        Timer1->start();
    });
}

// Expects 0 to 100: the bar ignores values outside its range, but the label would still show them.
// A call with 40 sets the bar to 40 and the label to "40 %".
void frmCommResults::showProgress(int percent)
{
    ProgressBar1->setValue(percent);
    Label1->setText(QString::number(percent) + QStringLiteral(" %"));
}

// Runs the whole search inside this one call. The delay lets the page appear first, and the
// progress callback updates bar and label as the search goes on. Previous and Finish become usable
// once it returns; Next stays off because this is the last page.
void frmCommResults::Timer1_Timer()
{
    BusyPointer pointer;
    Attempt({"frmCommResults", "Timer1_Timer"}, [&] {
        Timer1->stop();
        cmdPrev->setEnabled(false);
        cmdNext->setEnabled(false);
        cmdFinish->setEnabled(false);
        // From here until the search returns, Cancel only sets its flags, because closing the page
        // now would end it underneath the running search.
        scanning_ = true;
        pointer.on();
        const auto progress = [this](int percent) { showProgress(percent); };
        txtComport->setText(Wizard().WizardUseModem == 1 ? AutoFindModem(progress) : AutoFindComm(progress));
        pointer.off();
        cmdPrev->setEnabled(true);
        cmdFinish->setEnabled(true);
        cmdFinish->setFocus();
        scanning_ = false;
        // Cancel was pressed during the search. The port is reset once more, whatever the search
        // has left there, and the page now closes itself, as cmdCancel_Click could not.
        if (Wizard().WizardDone) {
            Wizard().WizardComport = -1;
            ResetPointer();
            done(Rejected);
        }
    });
}

void frmCommResults::cmdFinish_Click()
{
    CommWizardPage::cmdFinish_Click();
}

void frmCommResults::cmdPrev_Click()
{
    Attempt({"frmCommResults", "cmdPrev_Click"}, [&] {
        // Going back drops a port already found, so an old result cannot pass for the outcome of
        // the next round.
        Wizard().WizardComport = -1;
        Wizard().WizardBack = true;
        ResetPointer();
    });
    done(Rejected);
}

// Before the timer fires or after the search has ended, the page closes at once. During a search
// WizardDone is the signal to stop, and Timer1_Timer does the closing. The close box comes here as
// well through reject, so it cannot shut the page early either.
void frmCommResults::cmdCancel_Click()
{
    Attempt({"frmCommResults", "cmdCancel_Click"}, [&] {
        Wizard().WizardDone = true;
        Wizard().WizardComport = -1;
    });
    // A running search stops after its current port and closes the page itself.
    if (!scanning_) {
        ResetPointer();
        done(Rejected);
    }
}

} // namespace qmb
