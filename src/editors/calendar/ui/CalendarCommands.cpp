/*
 * Hands the main window four factories, each registered under the name of the window it builds; a
 * window is constructed only when its create hook runs, not during installation.
 */
#include "editors/calendar/ui/CalendarCommands.h"

#include "editors/calendar/ui/frmDST.h"
#include "editors/calendar/ui/frmDayNightTiming.h"
#include "editors/calendar/ui/frmHoliday.h"
#include "editors/calendar/ui/frmSchedDates.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"

namespace qmb
{

void InstallCalendarCommands(frmMaine& main)
{
    EditorWindowHooks dates;
    dates.create = [](frmMaine& m) -> QWidget* { return new frmSchedDates(&m); };
    InstallEditorWindow(main, QStringLiteral("frmSchedDates"), std::move(dates));

    EditorWindowHooks holidays;
    holidays.create = [](frmMaine& m) -> QWidget* { return new frmHoliday(&m); };
    InstallEditorWindow(main, QStringLiteral("frmHoliday"), std::move(holidays));

    EditorWindowHooks dayNight;
    // Unlike the other three windows, this one is built with no parent, so the main window does
    // not own it through the constructor call.
    dayNight.create = [](frmMaine&) -> QWidget* { return new frmDayNightTiming; };
    InstallEditorWindow(main, QStringLiteral("frmDayNightTiming"), std::move(dayNight));

    EditorWindowHooks dst;
    dst.create = [](frmMaine& m) -> QWidget* { return new frmDST(&m); };
    InstallEditorWindow(main, QStringLiteral("frmDST"), std::move(dst));
}

} // namespace qmb
