// Schedules edited here travel with the file set: saved, closed, opened again
// as File > Open does, the same events, names and weekday defaults come back
// and the opened configuration counts as unchanged.
#include "ScheduleFixture.h"

#include "editors/schedules/CopyEvents.h"
#include "support/DbTools.h"
#include "support/FileSetRoundTrip.h"

namespace qmb::test
{
namespace
{

using ScheduleFileSet = FileSetRoundTrip<ScheduleFixture>;

TEST_P(ScheduleFileSet, EditedSchedulesComeBackFromTheSet)
{
    const Single version = GetParam();
    newThroughCardSlots(letters({{1, "A"}, {4, "I"}}), version);

    const ScheduleCaps caps = CurrentScheduleCaps();
    const int last = caps.numSchedules - 1;
    std::array<bool, kScheduleDays> days{true, false, true, false, false, false, false, true};
    StoreScheduleMain(last, QStringLiteral("Last"), days, caps);
    StoreScheduleMain(0, QStringLiteral("First"), days, caps);
    EventRecord tone = ev(7, 45, 2, 10, 3, 0x81);
    if (caps.numGroups == 72)
        tone.groups[8] = 0x80;
    addEvent(0, tone);
    addEvent(last, ev(23, 59, 131, 255, 7, 0));
    EXPECT_EQ(CopyEvents(0, 1, 0, 0, 23, 59, caps.limits), kCopyComplete);

    const QString events = DumpTable(db, QStringLiteral("EVENTS"));
    const QString schedules = DumpTable(db, QStringLiteral("SCHEDULEDAYS"));

    ASSERT_NO_FATAL_FAILURE(saveCloseReopen());
    EXPECT_EQ(DumpTable(ConfigDb(), QStringLiteral("EVENTS")), events);
    EXPECT_EQ(DumpTable(ConfigDb(), QStringLiteral("SCHEDULEDAYS")), schedules);
    expectNoQuestionsAndClose();
}

INSTANTIATE_TEST_SUITE_P(ToolFormats, ScheduleFileSet, ::testing::Values(kVer4_01, kVer5_08), ToolFormatName);

} // namespace
} // namespace qmb::test
