/*
 * Lists the address book in a three-column table and lets the user add, change and delete entries
 * from it. The constructor builds the window, connects the buttons and fills the grid from
 * AddressEntries. After that each handler changes the stored address book first and touches the
 * grid only when the store accepts, so the two stay in step without a reload. Adding and editing
 * end in SortGrid, which puts the names in order again and keeps the same entry current. The
 * grid's current row is the shared state: the handlers act on it, and SelectCurrentRow makes the
 * highlight follow it.
 */
#include "connect/ui/frmAddress.h"

#include "connect/AddressBook.h"
#include "connect/ui/frmEditAdd.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmAddress";
} // namespace

frmAddress::frmAddress(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAddress"));
    setWindowTitle(QStringLiteral("Network Addresses"));
    setModal(true);
    if (owner)
        setWindowIcon(owner->windowIcon());
    Grid = new QTableWidget(0, 3, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("IP Address"), QStringLiteral("Port")});
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Grid->verticalHeader()->setVisible(false);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The columns share the grid's width: the address and the port take what
    // they need, the name the rest (shortened where the window is made
    // narrower than the names need, whole in its tooltip).
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    Grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    Grid->setTextElideMode(Qt::ElideRight);
    // The grid takes key presses before the dialog does, so the Delete key has to be caught
    // through eventFilter.
    Grid->installEventFilter(this);
    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    resize(480, 300);

    connect(cmdAdd, &QPushButton::clicked, this, &frmAddress::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAddress::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAddress::cmdDelete_Click);
    // OK has nothing to save, since the other buttons store their changes as they are made.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { cmdEdit_Click(); });
    // Clicks and arrow keys reach SelectCurrentRow here. Methods that change the grid themselves
    // block its signals where this handler must not run in between.
    connect(Grid, &QTableWidget::itemSelectionChanged, this, [this] {
        Attempt({kModule, "Grid_SelChange"}, [&] { SelectCurrentRow(); });
    });

    Attempt({kModule, "FormLoad"}, [&] {
        FillGrid();
        CenterScreen(this); // at the width its names take
    });
}

// Gives the Delete key in the grid the same path as the Delete button, confirmation included.
// Returning true ends the key press there, so the grid does not handle it as well.
bool frmAddress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cmdDelete_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Rebuilds the rows from the address book in the order AddressEntries yields them. It finishes
// with no current row, so Edit and Delete do nothing until an entry is picked.
void frmAddress::FillGrid()
{
    Attempt({kModule, "FillGrid"}, [&] {
        Grid->setRowCount(0);
        for (const AddressEntry& e : AddressEntries()) {
            const int r = Grid->rowCount();
            Grid->insertRow(r);
            Grid->setItem(r, 0, new QTableWidgetItem(e.name));
            Grid->setItem(r, 1, new QTableWidgetItem(e.ip));
            Grid->setItem(r, 2, new QTableWidgetItem(QString::number(e.port)));
        }
        Grid->setCurrentCell(-1, -1);
        SelectCurrentRow();
        fitToNames();
    });
}

// Adds up what the grid needs: both frame edges, a vertical scroll bar whether or not one shows,
// and per column the wider of contents and heading. With a frame of 1, a bar of 16 and columns of
// 400, 90 and 40 that is 2 + 16 + 530 = 548. Layout margins of 9 on both sides make it 566, so a
// window 480 wide grows to 566, or to 500 if the screen has room for no more.
void frmAddress::fitToNames()
{
    const QAbstractItemView* view = Grid; // the measure is public there
    QHeaderView* columns = Grid->horizontalHeader();
    int width = 2 * Grid->frameWidth() + Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid);
    for (int c = 0; c < Grid->columnCount(); ++c) {
        width += std::max(view->sizeHintForColumn(c), columns->sectionSizeHint(c));
        for (int r = 0; r < Grid->rowCount(); ++r)
            if (QTableWidgetItem* item = Grid->item(r, c))
                item->setToolTip(c == 0 ? item->text() : QString());
    }
    // The window grows to show every column whole, as far as its screen lets
    // it; it never shrinks under the user.
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int wanted = std::min(width + m.left() + m.right(), RoomOnScreen(this).width());
    if (wanted > this->width())
        resize(wanted, height());
}

void frmAddress::SelectCurrentRow()
{
    // With no entry chosen nothing is highlighted; otherwise the whole entry is.
    const int row = Grid->currentRow();
    // selectRow raises itemSelectionChanged, whose handler calls this method again; the blocker
    // prevents that loop. The row is read beforehand and is -1 when no entry is current.
    const QSignalBlocker block(Grid);
    Grid->clearSelection();
    if (row >= 0)
        Grid->selectRow(row);
}

// Sorts by copying the texts out, ordering the copies and writing them back into the same items,
// so no row is moved. The current entry is found again by its name: with Alpha, Echo and Foxtrot
// present, a new Delta in row 3 ends in row 1, and row 1 becomes current.
void frmAddress::SortGrid()
{
    // An added or edited entry may need more room.
    fitToNames();
    Attempt({kModule, "SortGrid"}, [&] {
        const int count = Grid->rowCount();
        if (count >= 2) {
            const int current = Grid->currentRow();
            const QString remembered = current >= 0 ? Grid->item(current, 0)->text() : QString();
            QList<QStringList> rows;
            for (int r = 0; r < count; ++r)
                rows << QStringList{Grid->item(r, 0)->text(), Grid->item(r, 1)->text(), Grid->item(r, 2)->text()};
            // Case is ignored, and the stable sort keeps names that differ only in case in their
            // former order: beta, Alpha, alpha becomes Alpha, alpha, beta.
            std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
                return a[0].compare(b[0], Qt::CaseInsensitive) < 0;
            });
            const QSignalBlocker block(Grid);
            int newCurrent = -1;
            for (int r = 0; r < count; ++r) {
                for (int c = 0; c < 3; ++c)
                    Grid->item(r, c)->setText(rows[r][c]);
                if (newCurrent < 0 && rows[r][0] == remembered)
                    newCurrent = r;
            }
            if (newCurrent >= 0)
                Grid->setCurrentCell(newCurrent, 0);
        }
    });
    // The blocker above has hidden the change of current row from the selection handler, so the
    // highlight is set here by hand.
    SelectCurrentRow();
}

void frmAddress::cmdAdd_Click()
{
    Attempt({kModule, "cmdAdd"}, [&] {
        QString name, ip, password;
        QString port = DefaultPortText();
        // The dialog writes its answers into these variables. An empty name means it was
        // cancelled, and then neither the book nor the grid is touched.
        RunEntryDialog(this, name, ip, port, password);
        if (name.isEmpty())
            return;
        if (!AddAddress({name, ip, port.toLong(), password}))
            return;
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        Grid->setItem(r, 0, new QTableWidgetItem(name));
        Grid->setItem(r, 1, new QTableWidgetItem(ip));
        Grid->setItem(r, 2, new QTableWidgetItem(port));
        // The new row is made current before sorting, because SortGrid carries the current entry
        // along to its sorted place.
        Grid->setCurrentCell(r, 0);
        SortGrid();
    });
    // The returns above leave just the lambda, so the focus comes back to the button after a
    // cancelled entry too.
    cmdAdd->setFocus();
}

void frmAddress::cmdEdit_Click()
{
    Attempt({kModule, "cmdEdit"}, [&] {
        const int row = Grid->currentRow();
        if (row < 0)
            return;
        const QString oldName = Grid->item(row, 0)->text();
        // The grid shows no password, so the whole entry is fetched by the three values it does
        // show, and the dialog starts with the stored password.
        const auto entry = FindAddressExact(oldName, Grid->item(row, 1)->text(), Grid->item(row, 2)->text().toLong());
        if (!entry)
            throw std::runtime_error("the chosen address-book entry was not found");
        QString name = entry->name, ip = entry->ip, port = QString::number(entry->port), password = entry->password;
        RunEntryDialog(this, name, ip, port, password);
        if (name.isEmpty())
            return;
        // The old name tells the book which entry to replace, since the name itself may have been
        // changed in the dialog. If the book refuses, the row keeps its old texts.
        if (!EditAddress(oldName, {name, ip, port.toLong(), password}))
            return;
        Grid->item(row, 0)->setText(name);
        Grid->item(row, 1)->setText(ip);
        Grid->item(row, 2)->setText(port);
        SortGrid();
    });
    cmdEdit->setFocus();
}

// Asks first, and any answer but Yes keeps the entry. The book deletes by name alone; the row goes
// only once that has succeeded.
void frmAddress::cmdDelete_Click()
{
    Attempt({kModule, "cmdDelete"}, [&] {
        const int row = Grid->currentRow();
        if (row < 0)
            return;
        const QString name = Grid->item(row, 0)->text();
        if (MsgBox(QStringLiteral("Delete '") + name + QStringLiteral("' from the address book?"), MsgButtons::YesNo,
                   MsgIcon::Exclamation, QStringLiteral("Delete Address"), 1) != MsgAnswer::Yes)
            return;
        if (DeleteAddress(name)) {
            // Removing a row can shift the current row and raise selection signals midway. They
            // are held back, and SelectCurrentRow at the end highlights whichever row is current
            // by then.
            const QSignalBlocker block(Grid);
            Grid->removeRow(row);
            if (Grid->rowCount() == 0)
                Grid->setCurrentCell(-1, -1);
        }
    });
    SelectCurrentRow();
}

} // namespace qmb
