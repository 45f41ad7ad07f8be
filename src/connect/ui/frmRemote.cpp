/*
 * Runs a five-step set-up in a child window of the main window. SetupStep chooses the texts and
 * buttons, the click handlers do the work of the step, and goStep moves on: a question about the
 * modem, the port and its test, defaults and the command console, saving, and the outcome.
 * StepFailed collects steps that failed or were passed over and is handed to the view of each
 * step. Form_Load holds the main window's menus, buttons and other child windows, and Form_Unload
 * must run to release them.
 */
#include "connect/ui/frmRemote.h"

#include "connect/RemoteModem.h"
#include "connect/ui/frmComPort.h"
#include "connect/ui/frmRemoteCommands.h"
#include "link/modWinCom.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "shell/ui/frmMaine.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmRemote";

QPushButton* button(QWidget* owner, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* owner, const char* name)
{
    auto* l = new QLabel(owner);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

// Both callers treat the answers alike: Abort closes the set-up, Retry repeats the action, and
// anything else goes on with StepFailed set.
MsgAnswer abortRetryIgnore(const char* text)
{
    return MsgBox(QString::fromLatin1(text), MsgButtons::AbortRetryIgnore, MsgIcon::Exclamation,
                  QStringLiteral("Remote Modem Connection"));
}

} // namespace

// ---------------------------------------------------------------- switches

frmUSRobot::frmUSRobot(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmUSRobot"));
    setWindowTitle(QStringLiteral("US Robotics \"Sportster\" modem"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("With modem power OFF, set DIP switches as follows:"), this));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        // Captions and object names count from 1 while the arrays count from 0: index 0 is SW1,
        // index 7 is SW8.
        lbl_sw[size_t(i)] = new QLabel(QStringLiteral("SW%1").arg(i + 1), this);
        lbl_sw[size_t(i)]->setObjectName(QStringLiteral("lbl_sw%1").arg(i + 1));
        txt_sw[size_t(i)] = new QLabel(this);
        txt_sw[size_t(i)]->setObjectName(QStringLiteral("txt_sw%1").arg(i + 1));
        txt_sw[size_t(i)]->setFrameShape(QFrame::Box);
        grid->addWidget(lbl_sw[size_t(i)], i, 0);
        grid->addWidget(txt_sw[size_t(i)], i, 1);
    }
    // Each switch's setting stands beside it; room over lies right of them and below.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    layout->addWidget(cmdOK, 0, Qt::AlignRight);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    CenterScreen(this);
    UseOwnerIcon(this);
}

void frmUSRobot::Initialize(const std::array<QString, 8>& switches)
{
    for (int i = 0; i < 8; ++i)
        txt_sw[size_t(i)]->setText(QString(10, QLatin1Char(' ')) + switches[size_t(i)]);
}

// ---------------------------------------------------------------- set-up window

frmRemote::frmRemote(frmMaine* main) : EditorWindow(nullptr), main_(main)
{
    setObjectName(QStringLiteral("frmRemote"));
    setWindowTitle(QStringLiteral("Remote Modem Setup"));
    lbl1 = label(this, "lbl1");
    lbl2 = label(this, "lbl2");
    lbl3 = label(this, "lbl3");
    lblCommand = new QLabel(QStringLiteral("Command :  AT"), this);
    lblCommand->setObjectName(QStringLiteral("lblCommand"));
    txtCommand = new QLineEdit(this);
    txtCommand->setObjectName(QStringLiteral("txtCommand"));
    cmdYes = button(this, "cmdYes", "&Yes");
    cmdNo = button(this, "cmdNo", "&No");
    cmdOK = button(this, "cmdOK", "&OK");
    cmdCancel = button(this, "cmdCancel", "&Cancel");

    auto* command = new QHBoxLayout;
    command->setSpacing(0);
    command->addWidget(lblCommand);
    command->addWidget(txtCommand, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdYes);
    buttons->addWidget(cmdNo);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl1);
    layout->addWidget(lbl2);
    layout->addWidget(lbl3);
    layout->addLayout(command);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(520, 220);

    connect(cmdYes, &QPushButton::clicked, this, &frmRemote::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmRemote::cmdNo_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmRemote::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRemote::cmdCancel_Click);
    // Comes last because it ends in SetFormEnvironment, which touches every label, field and
    // button made above.
    Form_Load();
}

frmRemote::~frmRemote()
{
    // Covers a window deleted without being closed; after an accepted close it returns at once.
    Form_Unload();
}

void frmRemote::Form_Load()
{
    Attempt({kModule, "Form_Load"}, [&] {
        frmMaine* main = main_;
        if (main) {
            CenterMDIScreen(this, main);
            setWindowIcon(main->windowIcon());
            main->DisableButtons();
            main->DisableMenus();
            // The main window is left enabled should the list contain it: in Qt, disabling a
            // parent also disables the widgets inside it, this one included.
            for (QWidget* w : main->Children())
                if (w != this && w->objectName().toUpper() != QLatin1String("FRMMAINE"))
                    w->setEnabled(false);
        }
        SerialLink().SetPolling(true);
        // Form_Unload puts this port back. Step 2 notes it again just before the port chooser
        // opens.
        SavedComPort = SerialLink().GetComport();
        SetupStep = 1;
        SetFormEnvironment();
        UsingSportster = false;
        StepFailed = false;
        SetInfoChanged(false);
    });
}

void frmRemote::SetFormEnvironment()
{
    Attempt({kModule, "SetFormEnvironment"}, [&] {
        const RemoteStepView v = RemoteSetupStep(SetupStep, StepFailed);
        // For a step without a view the window keeps what it last showed.
        if (!v.valid)
            return;
        // An empty text hides its label, so that it takes no room in the layout.
        const auto text = [](QLabel* l, const QString& t) {
            l->setText(t);
            l->setVisible(!t.isEmpty());
        };
        text(lbl1, v.lbl1);
        text(lbl2, v.lbl2);
        text(lbl3, v.lbl3);
        lblCommand->setVisible(v.commandLine);
        txtCommand->setVisible(v.commandLine);
        if (v.commandLine)
            txtCommand->setText(v.command);
        cmdYes->setVisible(v.yesNo);
        cmdNo->setVisible(v.yesNo);
        // The Yes and No handlers disable both buttons on entry; this is where they come back when
        // the next step asks a question.
        cmdYes->setEnabled(v.yesNo);
        cmdNo->setEnabled(v.yesNo);
        // One button serves two kinds of step: OK beside Cancel, or Finish on its own.
        cmdOK->setVisible(v.okCancel || v.finishOnly);
        cmdOK->setText(v.finishOnly ? QStringLiteral("&Finish") : QStringLiteral("&OK"));
        cmdCancel->setVisible(v.okCancel);
        // A longer instruction gets the room it needs rather than running over itself.
        GrowToContents(this);
    });
}

void frmRemote::goStep(int step)
{
    SetupStep = step;
    SetFormEnvironment();
}

void frmRemote::showSetup(bool on)
{
    // Inside the MDI area the visible frame is the QMdiSubWindow around this widget; hiding the
    // widget alone would leave an empty frame. Without such a parent the window itself is shown or
    // hidden.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->setVisible(on);
}

void frmRemote::showSwitches(const std::array<QString, 8>& switches)
{
    // Made on first use and kept, because a Sportster run shows it twice, with the switches before
    // and after. Form_Unload deletes it.
    if (!SwitchWindow)
        SwitchWindow = std::make_unique<frmUSRobot>(main_);
    SwitchWindow->Initialize(switches);
    SwitchWindow->exec();
}

void frmRemote::runConsole()
{
    frmRemoteCommands console(main_, true);
    console.exec();
    // The flag is only ever raised here: a console run without skipped steps does not wipe out an
    // earlier failure.
    if (console.steps_ignored)
        StepFailed = true;
}

void frmRemote::cmdYes_Click()
{
    Attempt({kModule, "cmdYes_Click"}, [&] {
        // The work below can take time and open other windows, so a second press is shut out
        // first.
        cmdYes->setEnabled(false);
        cmdNo->setEnabled(false);
        // Read before goStep, which may overwrite the field with the next step's command. Whatever
        // the user changed in the line is what gets sent.
        const QString command = txtCommand->text();
        switch (SetupStep) {
        case 1:
            showSetup(false);
            UsingSportster = true;
            showSwitches(SportsterSwitchesBefore());
            // The step changes while the window is hidden, so it reappears with the texts of step
            // 2 already in place.
            goStep(2);
            showSetup(true);
            break;
        case 3:
            // Each pass sends the command once. Success and Ignore run on to the console and step
            // 4, and the break there ends the loop. Retry followed by Ignore, for example, sends
            // twice, sets StepFailed and still reaches step 4.
            for (;;) {
                BusyPointer pointer;
                pointer.on();
                ShowStatus(QStringLiteral("Setting modem defaults..."));
                const bool ok = SendModemDefaults(command);
                ShowStatus(QStringLiteral("Ready"));
                pointer.off();
                if (!ok) {
                    const MsgAnswer a = abortRetryIgnore("Problems setting modem defaults.");
                    if (a == MsgAnswer::Abort) {
                        CloseWindow(this);
                        // Leaves the whole handler, so neither the console nor step 4 follows the
                        // closing of the window.
                        return;
                    }
                    if (a == MsgAnswer::Retry)
                        continue;
                    StepFailed = true;
                }
                showSetup(false);
                runConsole();
                goStep(4);
                showSetup(true);
                break;
            }
            break;
        case 4: {
            BusyPointer pointer;
            pointer.on();
            ShowStatus(QStringLiteral("Saving settings to modem..."));
            SendModemSave(command);
            ShowStatus(QStringLiteral("Ready"));
            pointer.off();
            // A Sportster has a second set of switch positions for after the set-up; other modems
            // go straight to the outcome.
            if (UsingSportster) {
                showSetup(false);
                showSwitches(SportsterSwitchesAfter());
                goStep(5);
                showSetup(true);
            } else {
                goStep(5);
            }
            break;
        }
        // Steps 2 and 5 are handled by cmdOK_Click.
        default:
            MsgBox(QStringLiteral("Yes button - wrong step"), MsgButtons::OK, MsgIcon::Exclamation,
                   Ctx().build.ToolTitle);
            break;
        }
    });
}

void frmRemote::cmdNo_Click()
{
    Attempt({kModule, "cmdNo_Click"}, [&] {
        cmdYes->setEnabled(false);
        cmdNo->setEnabled(false);
        switch (SetupStep) {
        case 1:
            UsingSportster = false;
            goStep(2);
            break;
        // No skips only the sending of defaults. The console still runs, and the skip by itself
        // does not count as a failure.
        case 3:
            showSetup(false);
            runConsole();
            goStep(4);
            showSetup(true);
            break;
        case 4:
            // Not saving does count as a failure. It must be set before goStep(5), which passes it
            // on to the text of the outcome.
            StepFailed = true;
            ShowStatus(QStringLiteral("Ready"));
            ResetPointer();
            if (UsingSportster) {
                showSetup(false);
                showSwitches(SportsterSwitchesAfter());
                showSetup(true);
            }
            goStep(5);
            break;
        default:
            MsgBox(QStringLiteral("No button - wrong step"), MsgButtons::OK, MsgIcon::Exclamation,
                   Ctx().build.ToolTitle);
            break;
        }
    });
}

void frmRemote::cmdOK_Click()
{
    Attempt({kModule, "cmdOK_Click"}, [&] {
        switch (SetupStep) {
        case 2: {
            // Taken before the chooser can change the port, so that Form_Unload restores the one
            // in use until now.
            SavedComPort = SerialLink().GetComport();
            showSetup(false);
            bool canceled = true;
            {
                frmComPort chooser(main_);
                chooser.cmdAuto->setEnabled(false);
                chooser.exec();
                canceled = chooser.Canceled();
            }
            // Without a port there is nothing to test, so canceling the chooser ends the whole
            // set-up.
            if (canceled) {
                CloseWindow(this);
                return;
            }
            // The window stays hidden while the test repeats. A pass leaves the loop with
            // StepFailed as it was; Ignore leaves it with StepFailed set, and both go on to step
            // 3.
            for (;;) {
                if (modWinCom::TestConnection(Ctx().mainWindow, Ctx().link.CommSettings))
                    break;
                const MsgAnswer a = abortRetryIgnore("Test Connection failed.");
                if (a == MsgAnswer::Abort) {
                    CloseWindow(this);
                    return;
                }
                if (a == MsgAnswer::Retry)
                    continue;
                StepFailed = true;
                break;
            }
            goStep(3);
            showSetup(true);
            break;
        }
        case 5:
            CloseWindow(this);
            break;
        default:
            MsgBox(QStringLiteral("OK button - wrong step"), MsgButtons::OK, MsgIcon::Exclamation,
                   Ctx().build.ToolTitle);
            break;
        }
    });
}

void frmRemote::cmdCancel_Click()
{
    CloseWindow(this);
}

void frmRemote::closeEvent(QCloseEvent* event)
{
    EditorWindow::closeEvent(event);
    // The base class may refuse the close. The port and the main window are then left as they are,
    // since the set-up is still running.
    if (event->isAccepted())
        Form_Unload();
}

void frmRemote::Form_Unload()
{
    // Both closeEvent and the destructor come here; the flag is set before the work, so the steps
    // run once.
    if (unloaded_)
        return;
    unloaded_ = true;
    // Each step has an Attempt of its own, so that trouble in one, such as the port, does not keep
    // the later ones from releasing the main window.
    const Where where{kModule, "Form_Unload"};
    Attempt(where, [&] { hide(); });
    Attempt(where, [&] { ReceiveQueue().ClearArray(); });
    Attempt(where, [&] { SerialLink().Destroy(); });
    // The port goes back only after the link opened on the set-up's port has been taken down.
    Attempt(where, [&] { SerialLink().SetComport(SavedComPort); });
    Attempt(where, [&] { SerialLink().SetPolling(false); });
    Attempt(where, [&] { SwitchWindow.reset(); });
    Attempt(where, [&] {
        // main_ is a QPointer and turns null when the main window is destroyed first; there is
        // then nothing to release.
        if (frmMaine* main = main_) {
            for (QWidget* w : main->Children())
                w->setEnabled(true);
            main->EnableMenus();
            main->EnableButtons();
        }
    });
    ShowStatus(QStringLiteral("Ready"));
    ResetPointer();
}

frmRemote* ShowRemoteModemSetup(frmMaine& main)
{
    frmRemote* setup = nullptr;
    Attempt({"frmMaine", "mnuRemoteModem_Click"}, [&] {
        setup = new frmRemote(&main);
        main.AddChild(setup);
    });
    // Still null if the window's constructor did not complete.
    return setup;
}

} // namespace qmb
