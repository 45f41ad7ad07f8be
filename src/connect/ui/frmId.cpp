/*
 * Shows the revision, link date and, where the connected system has one to show, the system ID.
 * Form_Load runs on each show, copies SystemID, SystemRev and LinkDate into the labels and then
 * empties them. They must therefore be set again before every showing, or the labels come up
 * blank.
 */
#include "connect/ui/frmId.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace qmb
{

frmId::frmId(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmId"));
    setWindowTitle(QStringLiteral("System Information"));
    setModal(true);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        // By default a QLabel guesses whether its text is rich text; this makes markup characters
        // in a value from the controller appear as they are.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    Label2 = label("Label2", QStringLiteral("Rev:"));
    lblRev = label("lblRev", QString());
    Label3 = label("Label3", QStringLiteral("Link Date:"));
    lblLink = label("lblLink", QString());
    Label1 = label("Label1", QStringLiteral("System ID:"));
    lblID = label("lblID", QString());
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(lblRev, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(lblLink, 1, 1);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(lblID, 2, 1);
    // Room the dialog has over lies under the rows and right of them; OK keeps to the bottom right.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(cmdOK, 4, 0, 1, 3, Qt::AlignRight);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmId::showEvent(QShowEvent* event)
{
    // Filled before the base class handles the event, so the labels already hold their values when
    // the dialog appears.
    Form_Load();
    QDialog::showEvent(event);
}

void frmId::Form_Load()
{
    Attempt({"frmId", "Form_Load"}, [&] {
        CenterScreen(this);
        UseOwnerIcon(this);
        const LinkState& l = Ctx().link;
        const bool shows = SysShowsSystemID(l.ConnectedSystemLevel, l.ConnectedVersion);
        // Caption and value are switched together, so no "System ID:" is left standing without a
        // value; the level and version of the current link decide.
        Label1->setVisible(shows);
        lblID->setVisible(shows);
        // Plain text: an "&" in the ID is shown as it stands.
        lblID->setText(SystemID);
        lblRev->setText(SystemRev);
        lblLink->setText(LinkDate);
        // The labels keep their own copies of the text, so emptying the sources here does not
        // change what is on screen.
        SystemID.clear();
        SystemRev.clear();
        LinkDate.clear();
    });
}

} // namespace qmb
