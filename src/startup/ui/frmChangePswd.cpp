/*
 * Lets the user demand a login password and type it twice, or drop the demand. The check box
 * governs the fields: its handler enables or disables them, and Accept looks at them only while it
 * is ticked. Accept is the one place that calls ChangeSysPswd; a rejected entry shows a message,
 * puts the focus on the field to correct and keeps the dialog open.
 */
#include "startup/ui/frmChangePswd.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/SteadyLayout.h"
#include "startup/Login.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qmb {

frmChangePswd::frmChangePswd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePswd"));
    setWindowTitle(QStringLiteral("Change Password"));
    setWindowIcon(QApplication::windowIcon());

    chkRequire = new QCheckBox(QStringLiteral("Require System Password"), this);
    chkRequire->setObjectName(QStringLiteral("chkRequire"));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new QLabel(QStringLiteral("Enter Password:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPassword = new QLineEdit(Frame1);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    Label2 = new QLabel(QStringLiteral("Re-Enter Password:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtPassword2 = new QLineEdit(Frame1);
    txtPassword2->setObjectName(QStringLiteral("txtPassword2"));
    // Both fields get the same length limit, so a long password is cut alike in both and can still
    // match. The event filter serves the selection on focus.
    for (QLineEdit* e : {txtPassword, txtPassword2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(kMaxToolPasswordLength);
        e->installEventFilter(this);
    }
    cmdAccept = new QPushButton(QStringLiteral("&Accept"), this);
    cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
    cmdAccept->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtPassword, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtPassword2, 1, 1);
    RoomBelowAndRight(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto* all = new QVBoxLayout(this);
    all->addWidget(chkRequire);
    all->addWidget(Frame1);
    all->addLayout(buttons);

    // Connected before the box gets its first state below, because that state reaches the fields
    // only through this handler.
    connect(chkRequire, &QCheckBox::toggled, this, &frmChangePswd::chkRequire_Click);
    connect(cmdAccept, &QPushButton::clicked, this, &frmChangePswd::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Attempt({"frmChangePswd", "cmdCancel_Click"}, [&] { reject(); }); });

    Attempt({"frmChangePswd", "FormLoad"}, [&] {
        // Ticking and clearing runs the box's handler either way, so the
        // fields start in the state that matches the box.
        chkRequire->setChecked(true);
        if (!PasswordIsSet())
            chkRequire->setChecked(false);
    });
}

// Changes only whether the fields can be used. Text already typed stays, and is there again when
// the box is ticked once more.
void frmChangePswd::chkRequire_Click()
{
    Attempt({"frmChangePswd", "chkRequire_Click"}, [&] {
        const bool on = chkRequire->isChecked();
        // The element type is spelled out because labels and line edits have different pointer
        // types, from which no common list type can be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, txtPassword, txtPassword2})
            w->setEnabled(on);
    });
}

// Selects the whole text when a password field gets the focus, so that typing replaces it. The
// event is only observed and goes on to the base class, so normal focus handling still takes
// place.
bool frmChangePswd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == txtPassword || watched == txtPassword2)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        const char* proc = watched == txtPassword ? "txtPassword_GotFocus" : "txtPassword2_GotFocus";
        // After the mouse press that gave the focus, so the click does not undo the selection.
        QTimer::singleShot(0, edit, [edit, proc] { Attempt({"frmChangePswd", proc}, [&] { edit->selectAll(); }); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmChangePswd::cmdAccept_Click()
{
    Attempt({"frmChangePswd", "cmdAccept"}, [&] {
        // With the box cleared an empty password is passed on and the fields are ignored, even if
        // they differ.
        if (!chkRequire->isChecked()) {
            ChangeSysPswd(QString());
            accept();
            return;
        }
        // Compared exactly, with case and spaces. Two empty fields match and are caught by the
        // next check.
        if (txtPassword2->text() != txtPassword->text()) {
            MsgBox(QStringLiteral("Passwords don't match. Please try again."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Invalid Data"));
            txtPassword2->setFocus();
            return;
        }
        // Trimming serves this test only: three spaces are refused, but " ab " is passed on below
        // with its spaces.
        if (txtPassword->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Invalid password. Please try again."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Invalid Data"));
            txtPassword->setFocus();
            return;
        }
        ChangeSysPswd(txtPassword->text());
        accept();
    });
}

} // namespace qmb
