#include "support/WindowWalkOpeners.h"

#include "editors/features/TimeServerProbe.h"
#include "editors/features/ui/frmTimeServer.h"

#include <QRadioButton>
#include <QTableWidget>
#include <QWidget>

#include <memory>

namespace qmb::test
{

namespace
{

/// Answers every time server at once with one fixed time, so that the
/// connection test of the Time Server window reaches no network.
class FixedTimeProbe : public ITimeProbe
{
  public:
    QString PerformNTPRequest(const QString&, int, QString&) override { return QStringLiteral("12/15/2026 09:30:00"); }
    QString PerformNISTRequest(const QString&, int, QString&) override
    {
        return QStringLiteral("\n61389 26-12-15 09:30:00 00 0 0 722.3 UTC(NIST) *\n");
    }
};

/// The first row of the named grid chosen, as a click on it would, when none is.
std::function<void(QWidget&)> FirstRowOf(const char* grid)
{
    return [grid](QWidget& w) {
        auto* t = w.findChild<QTableWidget*>(QString::fromLatin1(grid));
        if (t && t->rowCount() > 0 && t->currentRow() < 0)
            t->setCurrentCell(0, 0);
    };
}

} // namespace

const std::vector<WalkOpener>& WalkOpeners()
{
    static const std::vector<WalkOpener> openers = {
        // The schedule's event dialog, for a new event and for the first
        // event of the schedule; the copy of events to other schedules.
        {"frmScheds", "cmdAdd"},
        {"frmScheds", "cmdEdit", FirstRowOf("grdSched")},
        {"frmScheds", "cmdCopy"},
        // The events of the chosen day in the schedule calendar.
        {"frmSchedDates", "cmdEventList"},
        // The date picker of the first holiday.
        {"frmHoliday", "cmdCalendar_0"},
        // The address book's and the phone list's entry windows, for a new
        // entry and for the first entry.
        {"frmAddress", "cmdAdd"},
        {"frmAddress", "cmdEdit", FirstRowOf("Grid")},
        {"frmAEDPhoneList", "cmdAdd"},
        {"frmAEDPhoneList", "cmdEdit", FirstRowOf("grid1")},
        // The modem command list's entry window.
        {"frmRemoteCommands", "cmdAdd"},
        {"frmRemoteCommands", "cmdEdit", FirstRowOf("grid1")},
        // The report of the time servers' test, answered by a stand-in.
        {"frmTimeServer", "cmdTest",
         [](QWidget& w) {
             if (auto* t = dynamic_cast<frmTimeServer*>(&w))
                 t->SetProbe(std::make_shared<FixedTimeProbe>());
         }},
        // A new folder of the save window.
        {"frmSaveFiles", "cmdNewFolder"},
        // The remote modem's set-up: a Sportster modem's switches.
        {"frmRemote", "cmdYes"},
        // The port window's search for the controller, page by page.
        {"frmComPort", "cmdAuto"},
        {"frmCommType", "cmdNext", {}, "", "", true},
        {"frmCommWarning", "cmdNext", {}, "", "", true},
        // Converting a 4.01 configuration to 5.08, which has no time
        // groups: the choice of where each time group goes.
        {"frmSelectCPU", "cmdOK",
         [](QWidget& w) {
             if (auto* o = w.findChild<QRadioButton*>(QStringLiteral("optNTP")))
                 o->setChecked(true);
         },
         "mnuConvertFiles", "4.01", true},
    };
    return openers;
}

} // namespace qmb::test
