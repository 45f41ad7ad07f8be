/*
 * Runs the list of stored modem numbers inside a host window: it creates the grid and buttons, and
 * keeps the grid in step with the phone list's table. Each change goes to the database first and
 * reaches the grid only when it was stored. Choosing an entry hands its number to the host through
 * onChosen. Grid signals are blocked while code changes the rows, and afterChange then decides
 * once whether the number is handed on. The host places the widgets in its layout and calls
 * FillGrid to load them.
 */
#include "connect/ui/PhoneListPanel.h"

#include "connect/PhoneList.h"
#include "connect/ui/frmAEDPhoneNo.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/WindowSizing.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

namespace qmb
{

namespace
{
// The room of the columns, in average characters, before their texts ask for more.
constexpr int kDescChars = 40;
// Used for the first fit only; FillGrid names a width for the description column alone, as the
// last column stretches.
constexpr int kNumberChars = 30;

// A cell without an item reads as empty text.
QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// The grid takes ownership of both items.
void appendRow(QTableWidget* grid, const QString& desc, const QString& number)
{
    const int r = grid->rowCount();
    grid->insertRow(r);
    grid->setItem(r, 0, new QTableWidgetItem(desc));
    grid->setItem(r, 1, new QTableWidgetItem(number));
}
} // namespace

PhoneListPanel::PhoneListPanel(QWidget* window, const char* windowName)
    : QObject(window), window_(window), name_(windowName)
{
    grid1 = new QTableWidget(0, 2, window);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Phone Number")});
    grid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid1->verticalHeader()->setVisible(false);
    grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    grid1->setWordWrap(false);
    // The number column takes what room the window has beyond the columns' own.
    grid1->horizontalHeader()->setStretchLastSection(true);
    FitColumnsToText(grid1, {kDescChars, kNumberChars});
    KeepColumnsInView(grid1);
    grid1->installEventFilter(this);
    auto button = [window](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), window);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog, Enter would otherwise press one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("cmdAdd", "&Add");
    cmdEdit = button("cmdEdit", "&Edit");
    cmdDelete = button("cmdDelete", "&Delete");

    connect(cmdAdd, &QPushButton::clicked, this, &PhoneListPanel::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &PhoneListPanel::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &PhoneListPanel::cmdDelete_Click);
    connect(grid1, &QTableWidget::cellDoubleClicked, this, &PhoneListPanel::cmdEdit_Click);
    connect(grid1, &QTableWidget::cellClicked, this, &PhoneListPanel::grid1_Click);
    // Fires for moves by keyboard and by code as well as by mouse, which is why code that moves
    // the current cell blocks the signals first.
    connect(grid1, &QTableWidget::currentCellChanged, this, &PhoneListPanel::grid1_SelChange);
}

// The Delete key in the grid acts as the Delete button does. Returning true keeps the key from the
// grid; everything else passes through.
bool PhoneListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cmdDelete_Click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PhoneListPanel::FillGrid()
{
    Attempt({name_, "FillGrid"}, [&] {
        // Without the block, emptying and refilling would call grid1_SelChange and hand a number
        // to the host that nobody chose.
        const QSignalBlocker block(grid1);
        grid1->setRowCount(0);
        for (const PhoneEntry& e : PhoneEntries())
            appendRow(grid1, e.desc, e.number);
        if (grid1->rowCount() > 0)
            grid1->setCurrentCell(0, 0);
        else
            grid1->setCurrentCell(-1, -1);
        FitColumnsToText(grid1, {kDescChars});
    });
    // Only highlights the first entry; onChosen is not called when the list is loaded.
    SelectCurrentRow();
}

void PhoneListPanel::SelectCurrentRow()
{
    Attempt({name_, "SelectCurrentRow"}, [&] {
        // With no entry chosen nothing is highlighted; otherwise the whole entry is.
        const int row = grid1->currentRow();
        // Moving the current cell from the number column to column 0 would otherwise emit
        // currentCellChanged and lead back into this method through grid1_SelChange.
        const QSignalBlocker block(grid1);
        grid1->clearSelection();
        if (row >= 0) {
            grid1->setCurrentCell(row, 0);
            grid1->selectRow(row);
        }
    });
}

void PhoneListPanel::copyNumber()
{
    const int row = grid1->currentRow();
    if (row >= 0 && onChosen)
        onChosen(cell(grid1, row, 1));
}

// Hands the number on first, then widens the highlight to the whole row.
void PhoneListPanel::grid1_SelChange()
{
    Attempt({name_, "grid1_SelChange"}, [&] { copyNumber(); });
    SelectCurrentRow();
}

// A click on the entry that is already current raises no selection change, so the click itself
// hands the number over again, for instance after the host's number was typed over.
void PhoneListPanel::grid1_Click()
{
    Attempt({name_, "grid1_Click"}, [&] { copyNumber(); });
}

void PhoneListPanel::cmdAdd_Click()
{
    bool changed = false;
    Attempt({name_, "cmdAdd_Click"}, [&] {
        QString desc, number;
        RunPhoneEntryDialog(window_, desc, number);
        // An empty description coming back from the dialog means that there is nothing to add.
        if (desc.isEmpty())
            return;
        // Only a stored entry is shown.
        if (!AddPhone({desc, number}))
            return;
        // Blocks until the lambda ends, so the number is handed on once, by afterChange, and not
        // here as well.
        const QSignalBlocker block(grid1);
        // The new entry goes to the bottom, whatever its description; the next FillGrid brings
        // back description order.
        appendRow(grid1, desc, number);
        grid1->setCurrentCell(grid1->rowCount() - 1, 0);
        changed = true;
    });
    afterChange(changed);
    cmdAdd->setFocus();
}

void PhoneListPanel::cmdEdit_Click()
{
    bool changed = false;
    Attempt({name_, "cmdEdit_Click"}, [&] {
        const int row = grid1->currentRow();
        if (row < 0)
            return;
        const QString oldDesc = cell(grid1, row, 0);
        const QString oldNumber = cell(grid1, row, 1);
        QString desc = oldDesc, number = oldNumber;
        RunPhoneEntryDialog(window_, desc, number);
        // This comparison heeds letter case, so changing "Shop" to "SHOP" is stored, while OK on
        // unchanged texts writes nothing.
        if (desc.isEmpty() || (desc == oldDesc && number == oldNumber))
            return;
        // The entry is found by its old description, so that must be kept from before the dialog.
        if (!EditPhone(oldDesc, {desc, number}))
            return;
        grid1->item(row, 0)->setText(desc);
        grid1->item(row, 1)->setText(number);
        changed = true;
    });
    afterChange(changed);
    cmdEdit->setFocus();
}

void PhoneListPanel::cmdDelete_Click()
{
    bool changed = false;
    Attempt({name_, "cmdDelete_Click"}, [&] {
        const int row = grid1->currentRow();
        if (row < 0)
            return;
        const QString desc = cell(grid1, row, 0);
        if (MsgBox(DeletePhoneQuestion(desc), MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Delete Number"),
                   1) != MsgAnswer::Yes)
            return;
        if (!DeletePhone(desc))
            return;
        const QSignalBlocker block(grid1);
        grid1->removeRow(row);
        // The entry that moved up becomes current, or the new last one: with three rows, deleting
        // row 0 selects row 0, and deleting row 2 selects min(2, 1) = 1. An emptied grid has no
        // current cell.
        if (grid1->rowCount() == 0)
            grid1->setCurrentCell(-1, -1);
        else
            grid1->setCurrentCell(std::min(row, grid1->rowCount() - 1), 0);
        changed = true;
    });
    afterChange(changed);
}

// Runs after the signal blocks have ended. A change hands the current entry's number to the host;
// a cancelled or failed action only restores the highlight.
void PhoneListPanel::afterChange(bool changed)
{
    // A number typed by hand stays unless the list itself changed.
    if (changed)
        grid1_SelChange();
    else
        SelectCurrentRow();
}

} // namespace qmb
