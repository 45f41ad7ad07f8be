/*
 * Asks for the system password in a modal dialog and supplies the link logic with its prompt and
 * busy hooks. Showing the dialog resets the answer, OK or Cancel stores a new one and closes, and
 * the prompt hook then reads it. Both buttons set a wait cursor that outlives the dialog;
 * ResetPointer is called at the next show and when the busy hook is switched off.
 */
#include "link/ui/frmConnectPass.h"

#include "link/LinkSession.h"

#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowUtil.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

class SelectAllFilter : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SelectAllOnFocus(QLineEdit* edit)
{
    // The edit is the filter's parent and deletes it, so nobody else has to keep it.
    edit->installEventFilter(new SelectAllFilter(edit));
}

frmConnectPass::frmConnectPass(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConnectPass"));
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);
    if (owner)
        setWindowIcon(owner->windowIcon());
    auto* label = new QLabel(QStringLiteral("Please enter the System Password:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(8);
    TakeControllerText(txtPassword);
    SelectAllOnFocus(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(txtPassword);
    // Room the dialog has over lies under the password, above the buttons.
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmConnectPass::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConnectPass::cmdCancel_Click);
}

void frmConnectPass::showEvent(QShowEvent* event)
{
    // Cleared before the dialog appears, so a dialog shown twice does not report its earlier
    // answer.
    password_.clear();
    canceled_ = false;
    CenterScreen(this);
    ResetPointer();
    QDialog::showEvent(event);
}

void frmConnectPass::cmdOK_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    password_ = txtPassword->text();
    canceled_ = false;
    accept();
}

void frmConnectPass::cmdCancel_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    password_.clear();
    canceled_ = true;
    // Names the base class on purpose: a plain reject() is the override below, which calls this
    // method, and the two would call each other without end.
    QDialog::reject();
}

void frmConnectPass::reject()
{
    // Esc and the close box act as Cancel.
    cmdCancel_Click();
}

void InstallLinkWindowHooks()
{
    // The active modal window is preferred as owner, so the prompt lies above it. typed is
    // overwritten after Cancel too, with an empty text; the return value tells the two cases
    // apart.
    LinkHooks().prompt = [](QString& typed) {
        frmConnectPass dlg(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                             : QApplication::activeWindow());
        dlg.exec();
        typed = dlg.Password();
        return !dlg.Canceled();
    };
    LinkHooks().busy = [](bool on) {
        if (on) {
            // Override cursors stack, so a second one is not put on top of one already set.
            if (!QApplication::overrideCursor())
                QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            ResetPointer();
        }
    };
}

} // namespace qmb
