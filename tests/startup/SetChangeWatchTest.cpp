// The watch of what the rules of an opening change: each field whose value
// a step leaves changed, each row it adds or removes, under the step's
// reason, and nothing else.
#include "startup/SetChangeWatch.h"

#include "core/Database.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

/// What a watch kept, one line per table: "TABLE: fields; rows added;
/// rows removed; N rows; boards b,c".
QString told(const std::vector<SetRuleChange>& changes)
{
    // Each line starts with the step's reason. The row count is printed even for rows added or
    // removed, while the other parts appear only when there is something to tell, so an empty
    // result means that the watch kept nothing.
    QStringList lines;
    for (const SetRuleChange& c : changes) {
        QStringList what;
        if (!c.fields.isEmpty())
            what << c.fields.join(QLatin1Char(','));
        if (c.rowsAdded)
            what << QStringLiteral("rows added");
        if (c.rowsRemoved)
            what << QStringLiteral("rows removed");
        what << QStringLiteral("%1 rows").arg(c.rows);
        if (!c.boards.empty()) {
            QStringList boards;
            for (int b : c.boards)
                boards << QString::number(b);
            what << QStringLiteral("boards ") + boards.join(QLatin1Char(','));
        }
        lines << c.reason + QStringLiteral(" ") + c.table + QStringLiteral(": ") + what.join(QStringLiteral("; "));
    }
    return lines.join(QLatin1Char('\n'));
}

void run(const QStringList& statements)
{
    for (const QString& sql : statements)
        ConfigDb().exec(sql);
}

/// The engine's own hook, or (where Qt's driver runs a SQLite of its own)
/// the rows read through Qt before and after each step: the same outcome.
enum class WatchedBy { TheEnginesHook, ReadingTheRowsThroughQt };

// Each test runs once for each way of watching and expects the same outcome from both.
class SetChangeWatchTest : public ::testing::TestWithParam<WatchedBy>
{
  protected:
    SetChangeWatchTest()
    {
        // The switch is static and would outlast this test, so the destructor sets it back. The
        // scratch databases are members and already exist when this line runs.
        Db::TakeTheDriversEngineAsAnotherForTests(GetParam() == WatchedBy::ReadingTheRowsThroughQt);
        // The cases rely on these values: writing 30 or '7629' again is no change, and
        // SystemPassword starts as NULL to be compared with an empty text. The rowids are given
        // explicitly so that a case can put a deleted row back under the same one.
        run({QStringLiteral("UPDATE MISC SET OffhookTimeout = 30, SystemPassword = NULL, FeaturePassword = '7629'"),
             QStringLiteral("INSERT INTO DEFINEDARCH (Board, Arch, EB8) VALUES (2, 'a', 0), (5, 'b', 0), (7, 'c', 0)"),
             QStringLiteral("INSERT INTO TIMEGROUPS (rowid, GroupNum, GroupName) VALUES (1, 1, 'g1'), (2, 2, 'g2')")});
    }

    ~SetChangeWatchTest() override { Db::TakeTheDriversEngineAsAnotherForTests(false); }

    ContextGuard guard;
    ScratchDatabases databases{false};
};

INSTANTIATE_TEST_SUITE_P(Ways, SetChangeWatchTest,
                         ::testing::Values(WatchedBy::TheEnginesHook, WatchedBy::ReadingTheRowsThroughQt),
                         [](const ::testing::TestParamInfo<WatchedBy>& p) {
                             // GoogleTest puts this text into the test's name, where only letters,
                             // digits and underscores are allowed; it also tells in a failure
                             // which way of watching went wrong.
                             return p.param == WatchedBy::TheEnginesHook ? "TheEnginesHook"
                                                                         : "ReadingTheRowsThroughQt";
                         });

TEST_P(SetChangeWatchTest, KeepsWhatEachStepLeftChangedAndNothingElse)
{
    // An empty expected text stands for a step that leaves nothing to report.
    struct Case {
        const char* what;
        QStringList step;
        QString expected;
    };
    // Rows are compared by where the step leaves them, not by statement. Two statements touch
    // boards 2 and 5, yet they count as 2 rows, and board 7, written with the value it had, is
    // left out. A row deleted and inserted again under its rowid is one changed row, not one
    // removed and one added.
    const std::vector<Case> cases = {
        {"a field written with the value it holds",
         {QStringLiteral("UPDATE MISC SET OffhookTimeout = OffhookTimeout, FeaturePassword = '7629'")},
         QString()},
        {"a field changed and changed back",
         {QStringLiteral("UPDATE MISC SET OffhookTimeout = 99"), QStringLiteral("UPDATE MISC SET OffhookTimeout = 30")},
         QString()},
        {"no value and an empty text are written alike", {QStringLiteral("UPDATE MISC SET SystemPassword = ''")}, QString()},
        {"changed fields in table order, rows counted, their boards named",
         {QStringLiteral("UPDATE DEFINEDARCH SET EB8 = 1 WHERE Board IN (2, 5)"),
          QStringLiteral("UPDATE DEFINEDARCH SET Arch = 'x' WHERE Board IN (2, 5)"),
          QStringLiteral("UPDATE DEFINEDARCH SET EB8 = 0 WHERE Board = 7")},
         QStringLiteral("r DEFINEDARCH: Arch,EB8; 2 rows; boards 2,5")},
        {"a row moved to another board names both boards",
         {QStringLiteral("UPDATE DEFINEDARCH SET Board = 3 WHERE Board = 2")},
         QStringLiteral("r DEFINEDARCH: Board; 1 rows; boards 2,3")},
        {"rows added and removed, the tables in name order",
         {QStringLiteral("DELETE FROM TIMEGROUPS WHERE GroupNum = 1"),
          QStringLiteral("INSERT INTO SPECIALLIST (List, Arch) VALUES (1, 'x')"),
          QStringLiteral("UPDATE MISC SET OffhookTimeout = 31")},
         QStringLiteral("r MISC: OffhookTimeout; 1 rows\nr SPECIALLIST: rows added; 1 rows\n"
                        "r TIMEGROUPS: rows removed; 1 rows")},
        {"a row added and removed again",
         {QStringLiteral("INSERT INTO SPECIALLIST (List, Arch) VALUES (1, 'x')"),
          QStringLiteral("DELETE FROM SPECIALLIST")},
         QString()},
        {"a row removed and put back as it was",
         {QStringLiteral("DELETE FROM TIMEGROUPS WHERE GroupNum = 1"),
          QStringLiteral("INSERT INTO TIMEGROUPS (rowid, GroupNum, GroupName) VALUES (1, 1, 'g1')")},
         QString()},
        {"a row removed and put back changed",
         {QStringLiteral("DELETE FROM TIMEGROUPS WHERE GroupNum = 2"),
          QStringLiteral("INSERT INTO TIMEGROUPS (rowid, GroupNum, GroupName) VALUES (2, 2, 'two')")},
         QStringLiteral("r TIMEGROUPS: GroupName; 1 rows")},
        {"a table of the connection's own temporary database",
         {QStringLiteral("CREATE TEMP TABLE scratch (x)"), QStringLiteral("INSERT INTO scratch VALUES (1)"),
          QStringLiteral("DROP TABLE temp.scratch")},
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The transaction is rolled back after each case, so the next starts from the fixture's
        // rows. The inner block ends the watch first, so the rollback is not among the changes it
        // sees.
        ConfigDb().begin();
        {
            SetChangeWatch watch;
            watch.step(QStringLiteral("r"), [&] { run(c.step); });
            EXPECT_EQ(told(watch.changes()).toStdString(), c.expected.toStdString());
        }
        ConfigDb().rollback();
    }
}

TEST_P(SetChangeWatchTest, NamesTheCardSlotOfEveryRowItChangedWhereTheTableKeepsRowsBySlot)
{
    // These tables need rows at the edges of slots before the steps can update them; the stations'
    // rows come from the fixture.
    run({QStringLiteral("INSERT INTO GRAPHICS (GraphicsNo, Byte1) VALUES (0, 7), (100, 7), (359, 7)"),
         QStringLiteral("INSERT INTO CBINPUTMAPS (StationID, Byte2) VALUES (24, 0), (25, 0)"),
         QStringLiteral("INSERT INTO LINKXPT (BoardNo, FirstLevel) VALUES (14, 255)")});
    struct Case {
        const char* what;
        QString step;
        std::set<int> inSlots;
    };
    // Slots count from 1. Board 2 is slot 3. GraphicsNo counts from 0, so 100 / 24 = 4 gives slot
    // 5 and 359 / 24 = 14 gives slot 15. StationID counts from 1, so 24 is the last of slot 1 and
    // 25 the first of slot 2.
    const std::vector<Case> cases = {
        {"a station's row by its board", QStringLiteral("UPDATE DEFINEDARCH SET EB8 = 1 WHERE Board IN (2, 7)"),
         {3, 8}},
        {"a point's LED row, 24 to a slot, from 0",
         QStringLiteral("UPDATE GRAPHICS SET Byte2 = 1 WHERE GraphicsNo IN (0, 100, 359)"), {1, 5, 15}},
        {"a station's call-button map, 24 to a slot, from 1",
         QStringLiteral("UPDATE CBINPUTMAPS SET Byte2 = 1 WHERE StationID IN (24, 25)"), {1, 2}},
        {"a slot's link route", QStringLiteral("UPDATE LINKXPT SET FirstLevel = 3 WHERE BoardNo = 14"), {15}},
        {"a table not kept by slot", QStringLiteral("UPDATE MISC SET OffhookTimeout = 31"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigDb().begin();
        {
            SetChangeWatch watch;
            watch.step(QStringLiteral("r"), [&] { run({c.step}); }, SetRuleKind::Cards);
            // The assertion stops the test here if the step left no entry, since the lines below
            // index the first one.
            ASSERT_EQ(watch.changes().size(), 1u);
            EXPECT_EQ(watch.changes()[0].kind, SetRuleKind::Cards);
            EXPECT_EQ(watch.changes()[0].cardSlots, c.inSlots);
        }
        ConfigDb().rollback();
    }
}

TEST_P(SetChangeWatchTest, EachStepKeepsItsOwnChangesUnderItsReason)
{
    // One watch serves all three steps, and each is compared with the state at its own start. The
    // second step writes 40 over the 40 left by the first, so only its deletion is kept, and the
    // empty third step leaves no entry.
    SetChangeWatch watch;
    watch.step(QStringLiteral("first"), [] { run({QStringLiteral("UPDATE MISC SET OffhookTimeout = 40")}); });
    watch.step(QStringLiteral("second"), [] {
        // The DELETE has no WHERE clause, for which SQLite can clear a table without visiting each
        // row; both rows must be counted all the same.
        run({QStringLiteral("UPDATE MISC SET OffhookTimeout = 40"), QStringLiteral("DELETE FROM TIMEGROUPS")});
    });
    watch.step(QStringLiteral("third"), [] {});
    EXPECT_EQ(told(watch.changes()).toStdString(),
              "first MISC: OffhookTimeout; 1 rows\nsecond TIMEGROUPS: rows removed; 2 rows");
}

TEST_P(SetChangeWatchTest, WatchesWithoutChangingTheSchemaAndStopsWhenItEnds)
{
    // A change of the schema makes the engine prepare each of the
    // connection's statements again: watching costs only the rows changed.
    const Db db = ConfigDb();
    // SQLite raises schema_version whenever the schema of that database changes, so equal numbers
    // before and after show that no trigger or table was made, not even one removed again later.
    auto version = [&](const char* schema) {
        return db.scalar(QStringLiteral("PRAGMA %1.schema_version").arg(QLatin1String(schema))).toLongLong();
    };
    // Watched as asked.
    EXPECT_EQ(db.engine() == nullptr, GetParam() == WatchedBy::ReadingTheRowsThroughQt);
    const qint64 mainSchema = version("main");
    const qint64 tempSchema = version("temp");
    {
        SetChangeWatch watch;
        watch.step(QStringLiteral("r"), [] { run({QStringLiteral("UPDATE MISC SET OffhookTimeout = 41")}); });
        // This is checked while the watch still stands, as something set up in the temporary
        // schema would show now.
        EXPECT_EQ(version("temp"), tempSchema);
        EXPECT_EQ(told(watch.changes()).toStdString(), "r MISC: OffhookTimeout; 1 rows");
    }
    EXPECT_EQ(version("main"), mainSchema);
    EXPECT_EQ(version("temp"), tempSchema);
    // A later watch sees only its own steps' changes.
    run({QStringLiteral("UPDATE MISC SET OffhookTimeout = 42")});
    // The 42 was written between the two watches, so the later one must take it as the starting
    // value and find its own step's write of 42 to be no change.
    SetChangeWatch later;
    later.step(QStringLiteral("s"), [] { run({QStringLiteral("UPDATE MISC SET OffhookTimeout = 42")}); });
    EXPECT_TRUE(later.changes().empty()) << told(later.changes()).toStdString();
}

} // namespace
} // namespace qmb::test
