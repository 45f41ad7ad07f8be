/*
 * Shows the cards of the connected controller in a read-only grid of two columns. SetSysConfig
 * stores the codes and calls Form_Load, which turns them into rows using the system level and
 * version held in the shared link state. showEvent then measures the filled cells and widens the
 * grid before the window is sized, so the codes have to be set before the dialog is shown.
 */
#include "connect/ui/frmConfig.h"

#include "link/SystemData.h"

#include "core/ErrorReport.h"
#include "core/ui/WindowUtil.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
// One heading row plus the 24 positions, so position n sits in grid row n and the last one in row
// 24.
constexpr int kGridRows = 25;
}

frmConfig::frmConfig(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("System Configuration"));
    setModal(true);
    Grid = new QTableWidget(kGridRows, 2, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Every position in sight at once: the grid is as tall as its rows.
    QHeaderView* rows = Grid->verticalHeader();
    // The hidden header still sets the row height. With a font 15 pixels high and a style minimum
    // of 21, max(21, 19) gives 21, and the grid is then at least 25 * 21 = 525 pixels tall plus
    // its frame.
    rows->setDefaultSectionSize(std::max(rows->minimumSectionSize(), Grid->fontMetrics().height() + 4));
    rows->setSectionResizeMode(QHeaderView::Fixed);
    Grid->setMinimumSize(420, kGridRows * rows->defaultSectionSize() + 2 * Grid->frameWidth());
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addStretch();
    layout->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmConfig::SetSysConfig(const std::array<QString, kNumSlots>& codes)
{
    codes_ = codes;
    Form_Load();
}

void frmConfig::Form_Load()
{
    Attempt({"frmConfig", "Form_Load"}, [&] {
        UseOwnerIcon(this);
        // Drops the items of an earlier call but keeps the rows and columns, so a shorter list
        // leaves no old cards behind.
        Grid->clearContents();
        auto cell = [&](int r, int c, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            Grid->setItem(r, c, item);
        };
        cell(0, 0, QStringLiteral("Position"));
        cell(0, 1, QStringLiteral("Card Type"));
        QFont bold = Grid->font();
        bold.setBold(true);
        Grid->item(0, 0)->setFont(bold);
        Grid->item(0, 1)->setFont(bold);
        const LinkState& l = Ctx().link;
        const QStringList rows = ConfigRows(codes_, l.ConnectedSystemLevel, l.ConnectedVersion);
        // Row 0 holds the headings, hence the + 1: i = 0 fills row 1 as position "1".
        for (int i = 0; i < rows.size(); ++i) {
            cell(i + 1, 0, QString::number(i + 1));
            cell(i + 1, 1, rows[i]);
        }
    });
}

void frmConfig::showEvent(QShowEvent* event)
{
    Grid->resizeColumnToContents(0); // the bold "Position" heading whole
    Grid->setColumnWidth(0, std::max(Grid->columnWidth(0), 60));
    Grid->horizontalHeader()->setStretchLastSection(true);
    // The longest card's name whole beside the positions, in the font in use.
    const QAbstractItemView* cells = Grid; // the measure is public there
    // This can only raise the minimum: with column 0 at 70, a hint of 400 and a frame of 1, it
    // goes from 420 to 472.
    Grid->setMinimumWidth(std::max(Grid->minimumWidth(), Grid->columnWidth(0) + cells->sizeHintForColumn(1) +
                                                             2 * Grid->frameWidth()));
    // Sized to what it shows, as far as the screen has room, and centred.
    FitToScreen(this);
    QDialog::showEvent(event);
}

} // namespace qmb
