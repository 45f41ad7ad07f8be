/*
 * Builds the welcome dialog and forwards its buttons to set-up functions that other code supplies.
 * The constructor creates the widgets, connects the clicks and calls FormLoad last, which puts in
 * the tool's title and text and hides what the system type does not use. A click goes to its
 * handler, which looks up the matching function in the table returned by FirstStartActions() and
 * calls it with this dialog as owner. The table is shared by the whole process, so it may be
 * filled before or after a dialog exists.
 */
#include "startup/ui/frmFirstStart.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "startup/ui/frmStartup.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmFirstStart";
} // namespace

FirstStartSetups& FirstStartActions()
{
    // Created on the first call and kept until the program ends; the reference lets callers assign
    // the functions in place.
    static FirstStartSetups actions;
    return actions;
}

frmFirstStart::frmFirstStart(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFirstStart"));
    setWindowTitle(QStringLiteral("Welcome"));
    setModal(true);
    lblIntro = new QLabel(this);
    lblIntro->setObjectName(QStringLiteral("lblIntro"));
    lblIntro->setWordWrap(true);
    frmActions = new QFrame(this);
    frmActions->setObjectName(QStringLiteral("frmActions"));
    frmActions->setFrameShape(QFrame::StyledPanel);
    // As the start-up window shows its options: each with the picture of
    // its kind of link at one size, the captions lined up on the left.
    auto action = [this](const char* name, const char* caption, const char* picture) {
        auto* b = new QPushButton(QString::fromLatin1(caption), frmActions);
        b->setObjectName(QString::fromLatin1(name));
        // A push button in a dialog is otherwise auto-default and would take the Enter key while
        // focused. With this off, Enter stays with cmdClose, the default button.
        b->setAutoDefault(false);
        b->setIcon(QIcon(OptionPicture(picture, devicePixelRatioF())));
        b->setIconSize(QSize(kOptionPictureSide, kOptionPictureSide));
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px"));
        return b;
    };
    cmdComport = action("cmdComport", "&Setup Comport", "imgDirect");
    cmdNetwork = action("cmdNetwork", "Edit &Network Addresses", "imgNetwork");
    cmdModem = action("cmdModem", "Edit &Modem Numbers", "imgModem");
    auto* actions = new QVBoxLayout(frmActions);
    actions->addWidget(cmdComport);
    actions->addWidget(cmdNetwork);
    actions->addWidget(cmdModem);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblIntro);
    layout->addWidget(frmActions);
    layout->addWidget(cmdClose, 0, Qt::AlignHCenter);

    connect(cmdComport, &QPushButton::clicked, this, &frmFirstStart::cmdComport_Click);
    connect(cmdNetwork, &QPushButton::clicked, this, &frmFirstStart::cmdNetwork_Click);
    connect(cmdModem, &QPushButton::clicked, this, &frmFirstStart::cmdModem_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFirstStart::cmdClose_Click);
    // Comes last because FormLoad writes to the label and buttons made above, which are null
    // pointers before that.
    FormLoad();
}

void frmFirstStart::FormLoad()
{
    Attempt({kModule, "FormLoad"}, [&] {
        const QString title = Ctx().build.ToolTitle;
        setWindowTitle(QStringLiteral("Welcome to the ") + title);
        UseOwnerIcon(this);
        lblIntro->setText(QStringLiteral("Before using the ") + title +
                          QStringLiteral(", the following actions may need to be performed.  Please click on the "
                                         "appropriate buttons to perform the necessary actions."));
        // Only the network button is left for these systems. Hiding comes before adjustSize, since
        // a layout gives no room to hidden widgets, and centring needs the final size.
        if (SysUsesNetworkOnly(Ctx().build.ToolSysType)) {
            cmdComport->hide();
            cmdModem->hide();
        }
        adjustSize();
        CenterScreen(this);
    });
}

void frmFirstStart::cmdComport_Click()
{
    Attempt({kModule, "cmdComport"}, [&] {
        // An empty std::function throws when called, so this test is what turns a click on an
        // uninstalled set-up into no action.
        if (FirstStartActions().comport)
            FirstStartActions().comport(this);
    });
}

void frmFirstStart::cmdNetwork_Click()
{
    Attempt({kModule, "cmdNetwork"}, [&] {
        if (FirstStartActions().network)
            FirstStartActions().network(this);
    });
}

void frmFirstStart::cmdModem_Click()
{
    Attempt({kModule, "cmdModem"}, [&] {
        if (FirstStartActions().modem)
            FirstStartActions().modem(this);
    });
}

void frmFirstStart::cmdClose_Click()
{
    Attempt({kModule, "cmdClose"}, [&] { accept(); });
}

} // namespace qmb
