// Schedules edited here travel with the file set: saved, opened again, the
// same events, names and weekday defaults come back.
#include "core/Cards.h"
#include "core/State.h"
#include "core/VersionInfo.h"
#include "editors/schedules/CopyEvents.h"
#include "editors/schedules/ScheduleStore.h"
#include "fileset/FileSet.h"
#include "fileset/files/RegisterAll.h"
#include "startup/NewDefaults.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

struct Format {
    const char* name;
    Single version;
    const char* revision;
};

class ScheduleFileSet : public ::testing::TestWithParam<Format>
{
};

TEST_P(ScheduleFileSet, EditedSchedulesComeBackFromTheSet)
{
    const Format f = GetParam();
    ContextGuard guard;
    auto dbs = std::make_unique<ScratchDatabases>();
    ASSERT_TRUE(CardCatalog().InitSystemCards(4));
    RegisterAllFileHandlers();
    auto& cfg = Ctx().config;
    cfg.CurSystemType = 4;
    cfg.CurFileVersion = f.version;
    cfg.CurFileRevision = f.revision;
    cfg.SlotLetters.fill(CardCatalog().GetLetterFromType(0));
    cfg.SlotLetters[0] = QStringLiteral("A");
    cfg.SlotLetters[3] = QStringLiteral("I");
    DefaultNewFile(cfg.SlotLetters, 4, f.version);
    SetToneNames(4, f.version);

    const ScheduleCaps caps = CurrentScheduleCaps();
    const int last = caps.numSchedules - 1;
    std::array<bool, kScheduleDays> days{true, false, true, false, false, false, false, true};
    StoreScheduleMain(last, QStringLiteral("Last"), days, caps);
    StoreScheduleMain(0, QStringLiteral("First"), days, caps);
    EventRecord tone;
    tone.hour = 7;
    tone.minute = 45;
    tone.event = 2;
    tone.duration = 10;
    tone.relays = 3;
    tone.groups[0] = 0x81;
    if (caps.numGroups == 72)
        tone.groups[8] = 0x80;
    WriteEventRow(0, tone);
    EventRecord relay;
    relay.hour = 23;
    relay.minute = 59;
    relay.event = 131;
    relay.duration = 255;
    relay.relays = 7;
    WriteEventRow(last, relay);
    EXPECT_EQ(CopyEvents(0, 1, 0, 0, 23, 59, caps.limits), kCopyComplete);

    const Db db = ConfigDb();
    const QString events = DumpTable(db, QStringLiteral("EVENTS"));
    const QString schedules = DumpTable(db, QStringLiteral("SCHEDULEDAYS"));
    QTemporaryDir folder;
    ASSERT_TRUE(SaveAllData2Files(folder.path(), false));

    dbs.reset();
    dbs = std::make_unique<ScratchDatabases>();
    cfg.CurSystemType = 0;
    bool raised = false;
    ASSERT_EQ(OpenAllFiles(folder.path(), false, raised), kOpenOk);
    EXPECT_EQ(DumpTable(ConfigDb(), QStringLiteral("EVENTS")), events);
    EXPECT_EQ(DumpTable(ConfigDb(), QStringLiteral("SCHEDULEDAYS")), schedules);
}

INSTANTIATE_TEST_SUITE_P(ToolFormats, ScheduleFileSet,
                         ::testing::Values(Format{"v401", 4.01f, "(4.01)"}, Format{"v508", 5.08f, "(5.08)"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qmb::test
