/*
 * Checks how link card settings and special lists are kept in step with edits, by calling
 * SaveNumAnalog, SaveIndLink and UpdateSList on a scratch database and reading the tables back.
 * SetUp plants routes through each secondary link card and empty special list rows, and the tests
 * then change one setting at a time. Expected values depend on those planted rows and on the
 * template's link fields, which start without cards. The shared changed flag is cleared before the
 * calls whose effect on it is checked.
 */
#include "core/Database.h"
#include "core/State.h"
#include "startup/LinkSpecial.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

class LinkSpecialTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
    // Must stay declared after dbs: members are built in this order, and ConfigDb has to find the
    // scratch database already open.
    Db db = ConfigDb();

    void SetUp() override
    {
        // Routes of boards 0 to 5 (FirstLevel, SecondLevel); boards 6 to 14 go straight to the CPU.
        const int levels[6][2] = {{0, 16}, {1, 17}, {1, 255}, {2, 255}, {2, 33}, {255, 255}};
        // The test on b also keeps the index inside the six rows of levels.
        for (int b = 0; b < 15; ++b)
            db.exec("INSERT INTO LINKXPT (BoardNo, FirstLevel, SecondLevel) VALUES (?, ?, ?)",
                    {b, b < 6 ? levels[b][0] : 255, b < 6 ? levels[b][1] : 255});
        // The first 18 rows belong to list 1 and the rest to list 2, so SPid 19 is the first row
        // of list 2.
        for (int i = 0; i < 36; ++i)
            db.exec("INSERT INTO SPECIALLIST (List, Arch) VALUES (?, NULL)", {i < 18 ? 1 : 2});
    }

    // "first/second" of boards 0 to 5.
    QStringList levels()
    {
        QStringList out;
        db.forEach("SELECT FirstLevel, SecondLevel FROM LINKXPT WHERE BoardNo < 6 ORDER BY BoardNo", {},
                   [&](const QSqlQuery& q) { out << q.value(0).toString() + "/" + q.value(1).toString(); });
        return out;
    }
    QString routes() { return test::DumpTable(db, "LINKXPT"); }
    // A column name cannot be a bound parameter, so it is put into the statement text.
    int field(const char* name) { return db.scalar(QStringLiteral("SELECT %1 FROM LINKINFO").arg(name)).toInt(); }
    // Slots count from 1 and are stored from 0, so slot 10 is stored as 9; slot 0 means no card
    // and is stored as 255.
    void save(int link, int slot)
    {
        std::int16_t l = std::int16_t(link), s = std::int16_t(slot);
        SaveIndLink(l, s);
    }
};

} // namespace

// The first card gives 16 paths and each further one 8, so four give 16 + 3 * 8 = 40. 255 is no
// card, while 0 is a card in the first slot; a gap between the cards makes no difference.
TEST_F(LinkSpecialTest, AnalogPathsFollowTheNumberOfLinkCards)
{
    struct Case {
        int b1, b2, b3, b4, paths;
    } cases[] = {{255, 255, 255, 255, 0}, {6, 255, 255, 255, 16}, {6, 255, 9, 255, 24},
                 {6, 1, 9, 255, 32},      {0, 1, 2, 3, 40}};
    for (const Case& c : cases) {
        db.exec("UPDATE LINKINFO SET Board1Links=?, Board2Links=?, Board3Links=?, Board4Links=?",
                {c.b1, c.b2, c.b3, c.b4});
        Ctx().config.DataChanged = false;
        SaveNumAnalog();
        EXPECT_EQ(field("NoAnalogPaths"), c.paths);
        EXPECT_EQ(Ctx().config.DataChanged, c.paths != 0) << c.paths; // the template starts at 0
        Ctx().config.DataChanged = false;
        SaveNumAnalog();
        EXPECT_FALSE(Ctx().config.DataChanged) << "an unchanged count is no change";
        // Back to 0, since the expected flag of the next case assumes a count that starts there.
        db.exec("UPDATE LINKINFO SET NoAnalogPaths=0");
    }
}

// Link 3 carries the routes with FirstLevel 1 and link 4 those with FirstLevel 2. Removal clears
// 1/17 but leaves 1/255; a card that appears clears both kinds.
TEST_F(LinkSpecialTest, ASecondaryCardThatGoesAwayOrAppearsClearsTheRoutesThroughIt)
{
    Ctx().config.DataChanged = false;
    db.exec("UPDATE LINKINFO SET Board3Links=4");
    // Going away: only routes through it that continue to a second level.
    save(3, 0);
    EXPECT_EQ(field("Board3Links"), 255);
    EXPECT_EQ(levels(), QStringList({"0/16", "255/255", "1/255", "2/255", "2/33", "255/255"}));
    // Appearing where there was none: every route through it.
    save(3, 10);
    EXPECT_EQ(field("Board3Links"), 9);
    EXPECT_EQ(levels(), QStringList({"0/16", "255/255", "255/255", "2/255", "2/33", "255/255"}));
    save(4, 10);
    EXPECT_EQ(field("Board4Links"), 9);
    EXPECT_EQ(levels(), QStringList({"0/16", "255/255", "255/255", "255/255", "255/255", "255/255"}));
    EXPECT_FALSE(Ctx().config.DataChanged);
}

// Board 0 is routed through link 2 as 0/16 and would lose its route if the card went away or
// appeared. Going from one slot to another is neither.
TEST_F(LinkSpecialTest, MovingASecondaryCardKeepsItsRoutes)
{
    db.exec("UPDATE LINKINFO SET Board2Links=3");
    const QString before = routes();
    save(2, 12);
    EXPECT_EQ(field("Board2Links"), 11);
    EXPECT_EQ(routes(), before);
}

// Link 1 first appears and then goes away, the two events that clear routes for a secondary card.
TEST_F(LinkSpecialTest, ThePrimaryLinkCardNeverClearsRoutes)
{
    const QString before = routes();
    save(1, 7);
    EXPECT_EQ(field("Board1Links"), 6);
    save(1, 0);
    EXPECT_EQ(field("Board1Links"), 255);
    EXPECT_EQ(routes(), before);
}

TEST_F(LinkSpecialTest, ALinkNumberWithoutAFieldIsReportedAndChangesNothing)
{
    guard.allowErrors();
    const QString before = test::DumpDatabase(db);
    save(5, 0);
    EXPECT_EQ(test::DumpDatabase(db), before);
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].module, "modDataChange");
    EXPECT_EQ(guard.errors()[0].procedure, "SaveIndLink");
}

TEST_F(LinkSpecialTest, SpecialListsFollowAChangedOrClearedCode)
{
    db.exec("UPDATE SPECIALLIST SET Arch='201' WHERE SPid IN (1, 5, 19)");
    db.exec("UPDATE SPECIALLIST SET Arch='305' WHERE SPid = 2");
    const QString start = test::DumpTable(db, "SPECIALLIST");
    Ctx().config.DataChanged = false;

    UpdateSList("201", "201");
    UpdateSList("", "305");
    EXPECT_EQ(test::DumpTable(db, "SPECIALLIST"), start);

    // SPid 1 and 5 lie in list 1 and SPid 19 in list 2, so three rows change, one of them in list
    // 2.
    UpdateSList("201", "7A");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM SPECIALLIST WHERE Arch='7A'").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM SPECIALLIST WHERE List=2 AND Arch='7A'").toInt(), 1);

    // Cleared rows go back to NULL, which leaves the 305 of SPid 2 as the one code still set.
    UpdateSList("7A", "");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM SPECIALLIST WHERE Arch IS NOT NULL").toInt(), 1);

    // The apostrophe would end a quoted SQL literal, so this shows that the code is stored
    // unaltered.
    UpdateSList("305", "it's");
    EXPECT_EQ(db.scalar("SELECT Arch FROM SPECIALLIST WHERE SPid=2").toString(), "it's");
    EXPECT_FALSE(Ctx().config.DataChanged);
}
