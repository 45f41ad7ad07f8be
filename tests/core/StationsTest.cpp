/*
 * Checks the arithmetic of station numbers, the look-ups between stations and their codes, the
 * renumbering of stations and the search for clashing codes. The database tests fill scratch
 * databases with 360 stations, change rows by SQL, and call functions that find the database
 * themselves. Results are then read back through other look-ups or by SQL. In the conflict tests a
 * list and its count are filled by one call and handed to the next, and only the entries below the
 * count mean anything.
 */
#include "core/Cards.h"
#include "core/Database.h"
#include "core/Stations.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QSqlQuery>
#include <array>
#include <gtest/gtest.h>
#include <map>

using namespace qmb;

namespace {

class StationsTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
    // Declared after the scratch databases, since members are initialised in this order and
    // ConfigDb() must find them in place.
    Db db = ConfigDb();

    void SetUp() override
    {
        // The tests start from system type 4; a test of another type's cards has to load them
        // itself.
        ASSERT_TRUE(CardCatalog().InitSystemCards(4));
        // One transaction for all 396 inserts, so that they are not written to disk one by one.
        Transaction t(db);
        // Twenty-four stations to a board, with boards counted from 0: stations 1 to 24 get 0, 25
        // gets 1 and 360 gets 14. Every Arch starts as NULL.
        for (int id = 1; id <= 360; ++id)
            db.exec("INSERT INTO DEFINEDARCH (DArchID, Board, Arch, DArchStn) VALUES (?, ?, NULL, ?)",
                    {id, (id - 1) / 24, id});
        for (int i = 0; i < 36; ++i)
            db.exec("INSERT INTO SPECIALLIST (List, Arch) VALUES (?, NULL)", {i < 18 ? 1 : 2});
        t.commit();
    }

    void setStation(int id, const QVariant& code)
    {
        db.exec("UPDATE DEFINEDARCH SET Arch=? WHERE DArchID=?", {code, id});
    }
    // StationNo counts from 0, while a conflict names the administrator by an identifier from 1:
    // setAdmin(0, "5") is listed as "1:5".
    void setAdmin(int stationNo, const QVariant& code)
    {
        db.exec("UPDATE ADMIN SET archno=? WHERE StationNo=?", {code, stationNo});
    }
    // Writes the first entries as "identifier:code". The list keeps its full size, so count, and
    // not size(), says how many are filled in; it must not exceed the size.
    QStringList listed(const std::vector<ArchConflict>& list, int count)
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << QStringLiteral("%1:%2").arg(list[std::size_t(i)].Id).arg(list[std::size_t(i)].Arch);
        return out;
    }
};

} // namespace

TEST(StationNumbers, SlotAndPointArithmetic)
{
    struct Case {
        int id, slot, point;
    } cases[] = {{1, 1, 1}, {24, 1, 24}, {25, 2, 1}, {48, 2, 24}, {360, 15, 24}, {0, 0, 24}, {337, 15, 1}};
    // Slots and points count from 1: 337 = 14 * 24 + 1 is slot 15, point 1, and 360 is the last
    // point of that slot. Station 0 gives slot 0.
    for (const Case& c : cases) {
        EXPECT_EQ(GetBoardNum(std::int16_t(c.id)), c.slot) << c.id;
        EXPECT_EQ(GetBoardPort(std::int16_t(c.id)), c.point) << c.id;
        if (c.id > 0) {
            EXPECT_EQ((c.slot - 1) * 24 + c.point, c.id);
        }
    }
}

TEST(StationNumbers, CardLetterOfAStationsSlot)
{
    std::array<QString, 24> letters;
    letters.fill("-");
    letters[0] = "A";
    // The table counts from 0 and slots from 1, so index 14 is slot 15, where station 360 lies.
    letters[14] = "K";
    EXPECT_EQ(GetCardLetter(letters, 24), "A");
    EXPECT_EQ(GetCardLetter(letters, 360), "K");
    EXPECT_EQ(GetCardLetter(letters, 0), "");
    // Two entries cover stations 1 to 48. Station 49 is in slot 3, beyond the table, and must give
    // an empty text and no read past the end.
    std::array<QString, 2> shortTable{"A", "N"};
    EXPECT_EQ(GetCardLetter(shortTable, 49), "");
    EXPECT_EQ(GetCardLetter(shortTable, 48), "N");
}

TEST_F(StationsTest, LookUpsBetweenIdentifiersAndCodes)
{
    setStation(30, "205");
    setStation(31, "7A");
    EXPECT_EQ(GetArchNum(30), "205");
    // Station 32 exists with a NULL code and 999 does not exist; a caller cannot tell these apart
    // by the result.
    EXPECT_EQ(GetArchNum(32), "");
    EXPECT_EQ(GetArchNum(999), "");
    EXPECT_EQ(GetArchPort("205"), 30);
    EXPECT_EQ(GetArchPort("7a"), 31);
    // Only a whole code is found: "20" is just the start of "205". Case does not matter, as "7a"
    // showed.
    EXPECT_EQ(GetArchPort("20"), 0);
    EXPECT_EQ(GetArchPort("205' OR '1'='1"), 0);
    EXPECT_EQ(GetDArchStn(30), 30);
    EXPECT_EQ(GetDArchStn(999), 0);
}

TEST_F(StationsTest, OrderNumbersOfEveryStation)
{
    db.exec("UPDATE DEFINEDARCH SET DArchStn = 1000 + DArchID");
    // Wrong in size and contents, to show that the call resizes the table and overwrites what it
    // held.
    std::vector<std::int16_t> table(3, 9);
    EXPECT_TRUE(GetDArchStnNumbers(table));
    ASSERT_EQ(table.size(), 360u);
    // Station n is at index n - 1.
    EXPECT_EQ(table[0], 1001);
    EXPECT_EQ(table[359], 1360);

    // Identifier 0 has no place in a table for stations 1 to 360, so the call reports failure.
    db.exec("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn) VALUES (0, 0, 5)");
    EXPECT_FALSE(GetDArchStnNumbers(table));
    db.exec("DELETE FROM DEFINEDARCH");
    EXPECT_FALSE(GetDArchStnNumbers(table));
    // Even after a failure the table has its full size, so callers may index it.
    EXPECT_EQ(table.size(), 360u);
}

TEST_F(StationsTest, RenumberingCountsStationPointsInSlotOrder)
{
    std::array<QString, 24> letters;
    letters.fill("-");
    letters[0] = "N"; // 13 stations
    letters[2] = "A"; // 24 stations
    letters[3] = "I"; // no stations
    // Slots are numbered through without gaps: slot 1 gives 1 to 13, slot 2 is empty, and slot 3
    // goes on with 14 to 37. Points without a station get 0.
    ASSERT_TRUE(RenumberDArchStn(letters, 5));
    std::map<int, int> stn;
    db.forEach("SELECT DArchID, DArchStn FROM DEFINEDARCH", {},
               [&](const QSqlQuery& q) { stn[q.value(0).toInt()] = q.value(1).toInt(); });
    for (int p = 1; p <= 24; ++p) {
        EXPECT_EQ(stn[p], p <= 13 ? p : 0) << p;
        EXPECT_EQ(stn[24 + p], 0) << p;
        EXPECT_EQ(stn[48 + p], 13 + p) << p;
        EXPECT_EQ(stn[72 + p], 0) << p;
    }
    EXPECT_EQ(stn[360], 0);
}

TEST_F(StationsTest, RenumberingOfTypeFiveCards)
{
    // Replaces the type 4 cards of SetUp(), as the card names "00" and "01" belong to type 5.
    ASSERT_TRUE(CardCatalog().InitSystemCards(5));
    std::array<QString, 24> letters;
    letters.fill("00");
    letters[0] = "01";
    letters[2] = "01";
    ASSERT_TRUE(RenumberDArchStn(letters, 5));
    EXPECT_EQ(GetDArchStn(12), 12);
    EXPECT_EQ(GetDArchStn(13), 0);
    EXPECT_EQ(GetDArchStn(25), 0);
    // The first card numbers 12 of its 24 points, so station 49, the first point of slot 3,
    // follows with 13, and station 60 ends at 24.
    EXPECT_EQ(GetDArchStn(49), 13);
    EXPECT_EQ(GetDArchStn(60), 24);
    EXPECT_EQ(GetDArchStn(61), 0);
}

TEST_F(StationsTest, RenumberingLeavesTypesWithoutOrderNumbersAlone)
{
    std::array<QString, 24> letters;
    letters.fill("-");
    // The whole table is compared as text, so a change in any row would show, while the call still
    // reports success.
    const QString before = test::DumpTable(db, "DEFINEDARCH");
    EXPECT_TRUE(RenumberDArchStn(letters, 4));
    EXPECT_EQ(test::DumpTable(db, "DEFINEDARCH"), before);
}

TEST_F(StationsTest, TheConflictRule)
{
    // Stations 1 "123", 2 "1", 3 "51", 4 "7A", 5 "200"; admins 0 "5", 1 "91",
    // 2 "3", 3 "4" with AdminID 1 to 4.
    setStation(1, "123");
    setStation(2, "1");
    setStation(3, "51");
    setStation(4, "7A");
    setStation(5, "200");
    setAdmin(0, "5");
    setAdmin(1, "91");
    setAdmin(2, "3");
    setAdmin(3, "4");

    // Two codes clash when they are equal or one begins with the other: "12" clashes with "123"
    // and with "1". The result is 0 for none, 1 for stations and 2 for administrators. In the last
    // case but eight, "5" also begins station 3's "51", yet only the administrator is listed.
    struct Case {
        const char* what;
        const char* newCode;
        // The code being replaced. A station that holds it is left out, so changing "123" to
        // "1234" lists only station 2.
        const char* oldCode;
        int sysType;
        int result;
        QStringList listed;
    } cases[] = {
        {"longer and shorter codes", "12", "", 4, 1, {"1:123", "2:1"}},
        {"the same code again", "12", "12", 4, 0, {}},
        {"replacing its own code", "123", "12", 4, 1, {"1:123", "2:1"}},
        {"the station itself is not listed", "1234", "123", 4, 1, {"2:1"}},
        {"an equal code clashes", "200", "", 4, 1, {"5:200"}},
        {"admins first, stations then not examined", "5", "", 4, 2, {"1:5"}},
        {"a longer admin code", "9", "", 4, 2, {"2:91"}},
        {"admins beyond the type's count are not examined", "3", "", 5, 0, {}},
        {"admins beyond the type's count, stations still are", "40", "", 5, 0, {}},
        {"an A/B code", "7", "", 4, 1, {"4:7A"}},
        {"codes compare without regard to case", "7a", "", 4, 1, {"4:7A"}},
        {"A/B beyond", "7A5", "", 4, 1, {"4:7A"}},
        {"no clash", "8", "", 4, 0, {}},
        {"empty proposal", "", "", 4, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<ArchConflict> list;
        // A value no case expects, so that a call which leaves the count alone is noticed.
        std::int16_t count = 77;
        const int r = FindConflicts(c.newCode, c.oldCode, true, std::int16_t(c.sysType), list, count);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(listed(list, count), c.listed) << c.what;
        EXPECT_EQ(list.size(), std::size_t(kMaxArchConflicts)) << c.what;
    }
}

// With true the call starts a new list, with false it adds to the one given, so several codes can
// be gathered in one list.
TEST_F(StationsTest, ABatchNeverListsACodeTwice)
{
    setStation(1, "123");
    setStation(2, "1");
    setStation(3, "14");
    std::vector<ArchConflict> list;
    std::int16_t count = 0;
    EXPECT_EQ(FindConflicts("12", "", true, 4, list, count), 1);
    EXPECT_EQ(count, 2);
    // "1" clashes with all three stations, but two are listed already, so only station 3 is added.
    EXPECT_EQ(FindConflicts("1", "", false, 4, list, count), 1);
    EXPECT_EQ(listed(list, count), QStringList({"1:123", "2:1", "3:14"}));
    // The result tells of new entries only: 0 here, although the list still holds three.
    EXPECT_EQ(FindConflicts("1", "", false, 4, list, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(InConflicts("14", list, count));
    // "14" is the third entry, so it lies outside a count of 2 even though it is still in the
    // vector.
    EXPECT_FALSE(InConflicts("14", list, 2));
    EXPECT_FALSE(InConflicts("14", list, 0));
}

TEST_F(StationsTest, RemovingConflictsClearsStationsAndSpecialLists)
{
    setStation(1, "123");
    setStation(2, "1");
    setStation(3, "456");
    // The same code in two rows of the special lists, to show that all of its uses are cleared and
    // not just the first.
    db.exec("UPDATE SPECIALLIST SET Arch='123' WHERE SPid IN (1, 20)");
    db.exec("UPDATE SPECIALLIST SET Arch='456' WHERE SPid = 2");
    std::vector<ArchConflict> list;
    std::int16_t count = 0;
    ASSERT_EQ(FindConflicts("12", "", true, 4, list, count), 1);
    RemoveConflicts(list, count);
    EXPECT_EQ(GetArchNum(1), "");
    EXPECT_EQ(GetArchNum(2), "");
    EXPECT_EQ(GetArchNum(3), "456");
    // What remains is '456', which does not clash with "12".
    EXPECT_EQ(db.scalar("SELECT count(*) FROM SPECIALLIST WHERE Arch IS NOT NULL").toInt(), 1);
    // A count of 0 has to be accepted even with old entries still in the list.
    RemoveConflicts(list, 0);
}
