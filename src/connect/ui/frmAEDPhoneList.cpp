/*
 * Shows the stored modem numbers in a modal dialog around a PhoneListPanel. The panel makes the
 * grid and three of the buttons; the dialog lays them out, adds Close and has the grid filled
 * once, at the end of its constructor.
 */
#include "connect/ui/frmAEDPhoneList.h"

#include "connect/ui/PhoneListPanel.h"

#include "core/ErrorReport.h"
#include "core/ui/WindowUtil.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qmb
{

frmAEDPhoneList::frmAEDPhoneList(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAEDPhoneList"));
    setWindowTitle(QStringLiteral("Modem Numbers"));
    setModal(true);
    if (owner)
        setWindowIcon(owner->windowIcon());
    List = new PhoneListPanel(this, "frmAEDPhoneList");
    // These members are copies of the panel's pointers, so the panel has to be made first.
    grid1 = List->grid1;
    cmdEdit = List->cmdEdit;
    cmdAdd = List->cmdAdd;
    cmdDelete = List->cmdDelete;
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid1);
    layout->addLayout(buttons);
    setTabOrder(grid1, cmdEdit);
    setTabOrder(cmdEdit, cmdAdd);
    setTabOrder(cmdAdd, cmdDelete);
    setTabOrder(cmdDelete, cmdClose);
    resize(700, 320);

    connect(cmdClose, &QPushButton::clicked, this, &frmAEDPhoneList::cmdClose_Click);
    Form_Load();
}

void frmAEDPhoneList::Form_Load()
{
    Attempt({"frmAEDPhoneList", "Form_Load"}, [&] {
        CenterScreen(this);
        List->FillGrid();
    });
}

void frmAEDPhoneList::cmdClose_Click()
{
    accept();
}

// Ends in accept(), so the result of exec() is Accepted even after Esc and does not tell how the
// window was closed.
void frmAEDPhoneList::reject()
{
    // Esc is the Close button.
    cmdClose_Click();
}

} // namespace qmb
