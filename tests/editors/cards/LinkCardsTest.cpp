// The link card choice (LINKINFO), the routes of the station cards
// (LINKXPT) with their texts, and the labels of the mapping picture.
#include "CardsFixture.h"

#include "core/Capabilities.h"
#include "core/StoreEdits.h"
#include "editors/cards/LinkCards.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/ScratchFolder.h"

#include <QTemporaryDir>

namespace qmb::test
{
namespace
{

// Works on the rows of LINKINFO and LINKXPT directly, so that a test can start from any stored
// state and compare whole tables as text.
class LinkCards : public CardsFixture
{
  protected:
    void SetUp() override { openCards(); }
    // The four cards in the order primary, A, B, C, each stored as slot less one with 255 for
    // none, then the number of analog paths. Primary 5 with A in 7 reads 4/6/255/255/24.
    std::string info() const
    {
        return col(QStringLiteral("SELECT Board1Links || '/' || Board2Links || '/' || Board3Links || '/' || "
                                  "Board4Links || '/' || NoAnalogPaths FROM LINKINFO"));
    }
    // One pair for each of the 15 station card slots, in slot order and parted by commas; 255/255
    // is a route to the CPU.
    std::string routes() const
    {
        return col(QStringLiteral("SELECT FirstLevel || '/' || SecondLevel FROM LINKXPT ORDER BY BoardNo"));
    }
    // The board counts from 0, so board 0 is slot 1.
    void setRoute(int board, int first, int second) const
    {
        db.exec(QStringLiteral("UPDATE LINKXPT SET FirstLevel=?, SecondLevel=? WHERE BoardNo=?"),
                {first, second, board});
    }
    // Takes the stored bytes, not slots: pass 4 for a card in slot 5.
    void setInfo(int b1, int b2, int b3, int b4, int paths) const
    {
        db.exec(QStringLiteral("UPDATE LINKINFO SET Board1Links=?, Board2Links=?, Board3Links=?, Board4Links=?, "
                               "NoAnalogPaths=?"),
                {b1, b2, b3, b4, paths});
    }
};

// A direct route keeps the primary's port in the first level (P2 is 0) and 255 in the second. A
// route through a secondary card has the card in the first level and card * 16 + port in the
// second, so B - P3 is 1 and 1 * 16 + 1 = 17.
TEST_F(LinkCards, RouteTextsAndCodesMatch)
{
    const struct {
        const char* text;
        int first, second;
    } table[] = {
        {"CPU", 255, 255}, {"P - P2", 0, 255}, {"P - P3", 1, 255}, {"P - P4", 2, 255}, {"A - P2", 0, 0},
        {"A - P3", 0, 1},  {"A - P4", 0, 2},   {"B - P2", 1, 16},  {"B - P3", 1, 17},  {"B - P4", 1, 18},
        {"C - P2", 2, 32}, {"C - P3", 2, 33},  {"C - P4", 2, 34},
    };
    for (const auto& row : table) {
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(LinkRouteText(row.first, row.second), text);
        ASSERT_TRUE(LinkRouteCodes(text)) << row.text;
        EXPECT_EQ(*LinkRouteCodes(text), (LinkRoute{row.first, row.second})) << row.text;
    }
    // Loading reads the secondary card from the second level alone.
    EXPECT_EQ(LinkRouteText(255, 17), QStringLiteral("CPU"));
    // The first level says A, yet 17 decides for B.
    EXPECT_EQ(LinkRouteText(0, 17), QStringLiteral("B - P3"));
    // 48 is 3 * 16, a fourth secondary card that does not exist, so the text is empty.
    EXPECT_EQ(LinkRouteText(2, 48), QString());
    // The text must match exactly; even a trailing blank gives no codes.
    for (const char* text : {"", "-----", "D - P2", "A - P5", "P - P1", "CPU "})
        EXPECT_FALSE(LinkRouteCodes(QString::fromLatin1(text))) << text;
}

// Secondary cards A, B and C hang on the primary's ports P2, P3 and P4. A port that feeds a card
// is no longer offered as a direct route, and the card's own three ports are offered instead: with
// A and C present only P - P3 is left.
TEST_F(LinkCards, TheOfferedRoutesFollowTheSecondaryCards)
{
    EXPECT_EQ(LinkChoices({5, 0, 0, 0}), (QStringList{"CPU", "P - P2", "P - P3", "P - P4"}));
    EXPECT_EQ(LinkChoices({5, 7, 0, 11}),
              (QStringList{"CPU", "P - P3", "A - P2", "A - P3", "A - P4", "C - P2", "C - P3", "C - P4"}));
    EXPECT_EQ(LinkChoices({5, 7, 9, 11}), (QStringList{"CPU", "A - P2", "A - P3", "A - P4", "B - P2", "B - P3",
                                                       "B - P4", "C - P2", "C - P3", "C - P4"}));
}

TEST_F(LinkCards, ThePictureListsTheSlotsOfEveryPort)
{
    // Primary in slot 5, A in 7, B in 9 and no C, so P4 of the primary stays open for direct
    // routes.
    LinkPicture p = SetupLinkPicture({5, 7, 9, 0});
    EXPECT_EQ(p.title, QStringLiteral("Primary Link Card 5"));
    EXPECT_EQ(p.present, (std::array<bool, 3>{true, true, false}));
    std::array<QString, 15> grid;
    grid.fill(QStringLiteral("CPU"));
    // Grid positions count from 0 and the picture shows slots from 1: 1, 4 and 8 appear as 2, 5
    // and 9.
    grid[1] = grid[4] = grid[8] = QStringLiteral("A - P3");
    grid[2] = QStringLiteral("P - P4");
    grid[3] = kNoRouteText;
    grid[6] = QStringLiteral("B - P2");
    UpdateLinkPicture(p, grid);
    // The blank after the first number belongs to the text; later numbers have none.
    EXPECT_EQ(p.ports[0][1], QStringLiteral("(2) , (5), (9)"));
    EXPECT_EQ(p.ports[1][0], QStringLiteral("(7) "));
    EXPECT_EQ(p.feed[0], QStringLiteral("Link Card 7"));
    EXPECT_EQ(p.feed[1], QStringLiteral("Link Card 9"));
    // A port with a secondary card is labelled with that card, a free one with the slots routed
    // straight to it.
    EXPECT_EQ(p.feed[2], QStringLiteral("(3) "));
    // Every redraw starts again from the grid.
    grid[4] = QStringLiteral("B - P2");
    // Slot 5 has moved from A - P3 to B - P2, so it must leave one list and join the other.
    UpdateLinkPicture(p, grid);
    EXPECT_EQ(p.ports[0][1], QStringLiteral("(2) , (9)"));
    EXPECT_EQ(p.ports[1][0], QStringLiteral("(5) , (7)"));
    EXPECT_EQ(p.feed[2], QStringLiteral("(3) "));
}

// One stored state is carried through a chain of choices, so each step depends on the one before
// it.
TEST_F(LinkCards, StoringTheChoiceCountsPathsAndClearsTheRoutesItBreaks)
{
    // Primary 5 with A 7, B 9 and C 11 stored; routes through each port.
    setInfo(4, 6, 8, 10, 40);
    setRoute(0, 0, 255); // primary port P2, direct
    setRoute(1, 0, 1);   // through A
    setRoute(2, 1, 17);  // through B
    setRoute(3, 1, 255); // primary port P3, direct
    setRoute(4, 2, 255); // primary port P4, direct
    setRoute(5, 2, 33);  // through C
    const std::string before = routes();

    // The primary moves: no route is cleared.
    ASSERT_TRUE(StoreLinkChoice({7, 5, 9, 11}));
    // Primary and A have traded slots. Routes name cards by letter and port, not by slot, so they
    // still hold.
    EXPECT_EQ(info(), "6/4/8/10/40");
    EXPECT_EQ(routes(), before);

    // Cards given up clear the routes through them, not those on their port.
    ASSERT_TRUE(StoreLinkChoice({7, 5, 0, 0}));
    EXPECT_EQ(info(), "6/4/255/255/24");
    // The routes through B and C are back at the CPU, while the direct ones on P3 and P4 stay,
    // since those ports are now free.
    EXPECT_EQ(routes(), "0/255,0/1,255/255,1/255,2/255,255/255,255/255,255/255,255/255,255/255,255/255,"
                        "255/255,255/255,255/255,255/255");
    // A new card clears every route on its port of the primary.
    ASSERT_TRUE(StoreLinkChoice({7, 5, 0, 11}));
    EXPECT_EQ(info(), "6/4/255/10/32");
    // P4 now feeds card C, so the direct route 2/255 of board 4 can no longer stand; 1/255 on P3
    // is untouched.
    EXPECT_EQ(routes(), "0/255,0/1,255/255,1/255,255/255,255/255,255/255,255/255,255/255,255/255,255/255,"
                        "255/255,255/255,255/255,255/255");

    // The primary alone gives 16 paths and each secondary card adds 8, up to 16 + 3 * 8 = 40.
    const struct {
        LinkChoice choice;
        const char* stored;
    } counts[] = {
        {{5, 0, 0, 0}, "4/255/255/255/16"},
        {{5, 7, 0, 0}, "4/6/255/255/24"},
        {{5, 7, 9, 0}, "4/6/8/255/32"},
        {{5, 7, 9, 11}, "4/6/8/10/40"},
    };
    for (const auto& c : counts) {
        ASSERT_TRUE(StoreLinkChoice(c.choice));
        EXPECT_EQ(info(), c.stored);
    }

    // No primary resets every field and every route, whatever else was chosen.
    setRoute(7, 1, 16);
    ASSERT_TRUE(StoreLinkChoice({0, 7, 9, 11}));
    EXPECT_EQ(info(), "255/255/255/255/0");
    EXPECT_EQ(count(QStringLiteral("LINKXPT WHERE FirstLevel<>255 OR SecondLevel<>255")), 0);
    // The stored 255 reads back as 0, the value for no card in a choice.
    EXPECT_EQ(ReadLinkChoice(), LinkChoice{});
}

// The choice and the route clearing are stored as one unit, and so is the mapping.
TEST_F(LinkCards, AFailedStoreKeepsEveryRow)
{
    guard.allowErrors();
    setInfo(4, 6, 255, 255, 24);
    setRoute(2, 1, 17);
    // A direct route on P4, which adding card C would clear; without it there would be nothing to
    // undo.
    setRoute(4, 2, 255);
    const std::string before = routes();
    // The last write (the path count) fails: the route clearing before it is undone.
    db.exec(QStringLiteral("CREATE TRIGGER stop_paths BEFORE UPDATE OF NoAnalogPaths ON LINKINFO "
                           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    EXPECT_FALSE(StoreLinkChoice({5, 7, 0, 11}));
    EXPECT_EQ(info(), "4/6/255/255/24");
    EXPECT_EQ(routes(), before);
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});

    failWrites("LINKXPT");
    std::array<QString, 15> grid;
    grid.fill(kNoRouteText);
    grid[0] = QStringLiteral("B - P4");
    EXPECT_FALSE(StoreLinkMapping(grid));
    EXPECT_EQ(routes(), before);
}

TEST_F(LinkCards, MappingWritesOnlyRowsThatNameARoute)
{
    // The codes stand for no route, so the only way they can survive is by not being written.
    setRoute(1, 2, 48); // no such secondary card: shown as an empty text
    std::array<QString, 15> grid;
    grid.fill(kNoRouteText);
    grid[0] = QStringLiteral("B - P4");
    // An empty text leaves its row alone just like kNoRouteText does, so 2/48 is still there
    // below.
    grid[1] = QString();
    grid[6] = QStringLiteral("P - P2");
    ASSERT_TRUE(StoreLinkMapping(grid));
    EXPECT_EQ(routes(), "1/18,2/48,255/255,255/255,255/255,255/255,0/255,255/255,255/255,255/255,255/255,"
                        "255/255,255/255,255/255,255/255");
}

// The scratch folder is a member, so it exists before SetUp opens the configuration and lasts
// until the test is over.
class LinkFileSet : public LinkCards
{
  protected:
    ScratchFolder data_{"QMB_DATA_DIR"};
};

TEST_F(LinkFileSet, TheLinkChoiceAndRoutesTravelWithTheSet)
{
    // The handlers have to be registered before the set is saved or opened.
    RegisterAllFileHandlers();
    ConfigState& cfg = Ctx().config;
    cfg.FileSetRevision = SetFileRevStr(4, kVer5_08);
    cfg.CurFileRevision = cfg.FileSetRevision;
    ASSERT_TRUE(StoreLinkChoice({5, 7, 0, 11}));
    std::array<QString, 15> grid;
    grid.fill(kNoRouteText);
    grid[0] = QStringLiteral("C - P3");
    grid[2] = QStringLiteral("P - P3");
    ASSERT_TRUE(StoreLinkMapping(grid));
    const std::string stored = info();
    const std::string storedRoutes = routes();
    ASSERT_EQ(stored, "4/6/255/10/32");

    QTemporaryDir folder;
    ASSERT_EQ(SaveSetIntoFolder(folder.path(), QString()), SaveIntoOutcome::Written);
    // Closed before opening, so that the values compared below come from the saved files and not
    // from the database still in use.
    CloseWorkingDatabase();
    // Cleared here so that the check after opening shows whether opening itself marks a change.
    cfg.DataChanged = false;
    ASSERT_EQ(OpenSetAndFinalize(folder.path(), false), OpenOutcome::Opened);
    // The handle must be fetched again after every opening, as the old one belongs to the closed
    // database.
    db = ConfigDb();
    EXPECT_EQ(info(), stored);
    EXPECT_EQ(routes(), storedRoutes);
    EXPECT_FALSE(cfg.DataChanged);

    // Finishing the card set: this card set holds no link card, so the
    // link choice and every route are given up.
    CloseWorkingDatabase();
    // The same folder with the second argument true: the different outcome is due to finishing the
    // card set, not to other files.
    ASSERT_EQ(OpenSetAndFinalize(folder.path(), true), OpenOutcome::Opened);
    db = ConfigDb();
    EXPECT_EQ(info(), "255/255/255/255/0");
    EXPECT_EQ(count(QStringLiteral("LINKXPT WHERE FirstLevel<>255 OR SecondLevel<>255")), 0);
    CloseWorkingDatabase();
}

} // namespace
} // namespace qmb::test
