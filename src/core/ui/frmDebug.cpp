/*
 * Shows the stored error reports in a read-only table and lets the user clear them after a
 * confirmation. The constructor builds the widgets, fills the grid and then sizes the window from
 * the resulting column widths. Clearing empties the log and fills the grid again from what is
 * stored. Work that may fail runs in small separate steps, so one failure brings up a message and
 * the following steps still run.
 */
#include "core/ui/frmDebug.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/TabOrder.h"
#include "core/ui/WindowUtil.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

namespace qmb {

namespace {

const QString kFormErrorTitle = QStringLiteral("Debug Form Error");

// The viewer must not write to the log it shows: its own failures go to the
// user, and the procedure carries on with its next step.
template <class F>
void Step(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), MsgButtons::OK, MsgIcon::Exclamation, kFormErrorTitle);
    } catch (...) {
        MsgBox(QStringLiteral("Unknown error"), MsgButtons::OK, MsgIcon::Exclamation, kFormErrorTitle);
    }
}

// Heading and designed width of one grid column; the table's order must match the order of the
// cells in FillGrid().
struct Column {
    const char* header;
    int twips;
};
constexpr Column kColumns[5] = {
    {"No", 600}, {"Description", 2570}, {"Date/Time", 1800}, {"Module", 1600}, {"Function", 2000},
};

// Whole-number division drops the remainder: 2570 twips give 171 pixels.
int TwipsToPixels(int twips) { return twips / 15; } // 15 twips per pixel at 96 dpi

} // namespace

frmDebug::frmDebug(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("Debug"));
    setModal(true);

    grid1 = new QTableWidget(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->setColumnCount(5);
    grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1->verticalHeader()->setVisible(false);

    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdClear = new QPushButton(QStringLiteral("&Clear"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid1);
    layout->addLayout(buttons);
    SetTabOrder({grid1, cmdClear, cmdOk});

    connect(cmdOk, &QPushButton::clicked, this, &frmDebug::cmdOk_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmDebug::cmdClear_Click);

    // Load: centred on the screen, with the main window's icon, grid filled.
    Step([&] { UseOwnerIcon(this); });
    // Must come before the step below, which adds up the column widths set here.
    FillGrid();
    Step([&] {
        // Frame, vertical scroll bar, columns and layout margins together give the width at which
        // no horizontal scrolling is needed, if the screen has room for it.
        int width = 2 * grid1->frameWidth() + grid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        for (int i = 0; i < 5; ++i)
            width += grid1->columnWidth(i);
        const QMargins m = this->layout()->contentsMargins();
        FitToScreen(this, QSize(width + m.left() + m.right(), fontMetrics().height() * 24));
    });
}

void frmDebug::FillGrid()
{
    // Emptied in a step of its own, so if reading the log fails later the grid shows headings
    // without outdated rows.
    Step([&] {
        grid1->clearContents();
        grid1->setRowCount(0);
    });
    Step([&] {
        QStringList headers;
        for (const Column& c : kColumns) headers << QString::fromLatin1(c.header);
        grid1->setHorizontalHeaderLabels(headers);
        grid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    });
    Step([&] {
        // Rows in stored order: the first is the oldest report.
        for (const ErrorLogRow& r : ReadErrorLog()) {
            const QString cells[5] = {r.number, r.description, r.when, r.module, r.procedure};
            // The row count before the insertion is the index of the new last row, which keeps the
            // stored order. Sorting must stay off while filling, or a row could move before all
            // its cells are set.
            const int row = grid1->rowCount();
            grid1->insertRow(row);
            for (int c = 0; c < 5; ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                grid1->setItem(row, c, item);
            }
        }
    });
    Step([&] {
        // Each column as wide as its heading and its texts (a long description
        // is cut at about fifty characters), never below the designed width
        // in the window's font.
        const double scale = fontMetrics().averageCharWidth() / 6.0;
        const int longest = fontMetrics().averageCharWidth() * 50;
        for (int i = 0; i < 5; ++i) {
            const int designed = int(TwipsToPixels(kColumns[i].twips) * scale);
            // The cast is needed because the table view redeclares sizeHintForColumn() as
            // protected, while it is public in the base class.
            const int needed = qMax(static_cast<QAbstractItemView*>(grid1)->sizeHintForColumn(i), grid1->horizontalHeader()->sectionSizeHint(i));
            // With 6-pixel characters the limit is 300: a Description needing 450 gets 300, one
            // needing 90 gets the designed 171.
            grid1->setColumnWidth(i, qMax(designed, qMin(needed, longest)));
        }
        if (grid1->rowCount() > 0) grid1->setCurrentCell(0, 0);
    });
}

void frmDebug::cmdOk_Click() { accept(); }

void frmDebug::cmdClear_Click()
{
    if (grid1->rowCount() < 1) return;
    // Any answer other than Yes, including closing the box, keeps the log.
    if (MsgBox(QStringLiteral("Clear all errors from the system?"), MsgButtons::YesNo, MsgIcon::Exclamation,
               QStringLiteral("Clear Errors"))
        != MsgAnswer::Yes)
        return;
    Step([&] { ClearErrorLog(); });
    // Runs even if clearing failed, so the grid shows what the log really holds.
    FillGrid();
}

} // namespace qmb
