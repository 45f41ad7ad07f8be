/*
 * Fills a dialog with one table of events when it is first shown. The caller sets the month, day,
 * group or weekday on the EventListData beforehand; Form_Load then loads the data and takes the
 * caption, columns and rows from it, in that order. Optional columns appear according to flags in
 * the data. There is no layout, so resizeEvent keeps the table fitted to the dialog.
 */
#include "editors/calendar/ui/frmSchedDetails.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmSchedDetails";
// Column widths arrive in twips, 1440 to the inch, so 15 twips make one pixel at 96 pixels to the
// inch.
constexpr int kTwipsPerPixel = 15;
} // namespace

frmSchedDetails::frmSchedDetails(QWidget* owner) : QDialog(owner)
{
    setObjectName(QString::fromLatin1(kModule));
    setWindowTitle(QStringLiteral("Event List"));
    grdSched = new QTableWidget(this);
    grdSched->setObjectName(QStringLiteral("grdSched"));
    grdSched->verticalHeader()->hide();
    grdSched->setFrameShape(QFrame::NoFrame);
    grdSched->setFocusPolicy(Qt::NoFocus);
    grdSched->setSelectionMode(QAbstractItemView::NoSelection);
    grdSched->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSched->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A scroll bar shows only when there is something to scroll to.
    grdSched->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grdSched->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    resize(640, 360);
}

void frmSchedDetails::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmSchedDetails::Form_Load()
{
    // Set before the work starts, so a load that fails is not repeated each time the window is
    // shown again.
    loaded_ = true;
    Attempt({kModule, "Form_Load"}, [&] {
        UseOwnerIcon(this);
        const ConfigState& cfg = Ctx().config;
        data_.Load(cfg.CurSystemType, cfg.CurFileVersion, cfg.OstrelInUse);
        setWindowTitle(data_.Caption());
        const EventListColumns c = data_.Columns();
        grdSched->clear();
        grdSched->setColumnCount(c.count);
        grdSched->setHorizontalHeaderLabels(c.headers);
        for (int i = 0; i < c.count; ++i) {
            // At least as wide as the heading, whatever the font.
            grdSched->setColumnWidth(
                i, std::max(c.widths[size_t(i)] / kTwipsPerPixel, grdSched->horizontalHeader()->sectionSizeHint(i)));
            // A width of 0 marks a column to hide. This needs its own call because the line above
            // has already raised the width to that of the heading.
            grdSched->setColumnHidden(i, c.widths[size_t(i)] == 0);
        }
        // With fewer than 72 groups the window takes the width of its columns plus 600 twips,
        // which is 40 pixels; otherwise the width from the constructor stays.
        if (data_.numGroups < 72)
            resize((c.totalWidth() + 600) / kTwipsPerPixel, height());

        const std::vector<EventListRow> rows = data_.FillEvents();
        grdSched->setUpdatesEnabled(false);
        grdSched->setRowCount(int(rows.size()));
        // A negative column number means the list has no such column, and the text is dropped.
        auto put = [&](int row, int col, const QString& text, bool centred = false) {
            if (col < 0)
                return;
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
            grdSched->setItem(row, col, item);
        };
        for (int r = 0; r < int(rows.size()); ++r) {
            const EventListRow& e = rows[size_t(r)];
            put(r, 0, e.schedule);
            put(r, 1, e.time);
            put(r, 2, e.action);
            put(r, 3, e.duration);
            if (data_.hasPriority)
                put(r, c.priority, e.priority);
            if (data_.hasRelays)
                put(r, c.relay, e.relay);
            if (data_.ostrel)
                put(r, c.message, e.message);
            // Group columns are consecutive: with firstGroup 4, the third group (g = 2) lands in
            // column 6.
            for (int g = 0; g < int(e.groups.size()); ++g)
                put(r, c.firstGroup + g, e.groups[size_t(g)] ? QStringLiteral("\u2713") : QString(), true);
        }
        if (!rows.empty())
            grdSched->setCurrentCell(0, 0);
        // Has to follow the loop, since it measures the items put there.
        WidenColumnsToItems(grdSched);
        grdSched->setUpdatesEnabled(true);
        CenterScreen(this);
    });
}

void frmSchedDetails::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!isMinimized())
        grdSched->setGeometry(rect());
}

} // namespace qmb
