// The link card tab of the configuration window and the link card mapping
// window, on a system type whose catalogue has link cards.
#include "core/Capabilities.h"
#include "core/StoreEdits.h"
#include "editors/cards/LinkCards.h"
#include "editors/cards/ui/CardScreens.h"
#include "editors/cards/ui/LinkWindows.h"
#include "editors/stations/StationFixture.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "support/ModalDriver.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace qmb::test
{
namespace
{

// Tab indices count from 0, so the tab of slot n has index n - 1: slot 5 is index 4.
constexpr int kTab5 = 4, kTab7 = 6, kTab9 = 8;

/// Station cards in slots 1, 3 and 6, a graphics card in slot 2, link cards
/// in slots 5, 7 and 9.
class LinkFixture : public StationFixture
{
  protected:
    void SetUp() override
    {
        InitSysOptions(1);
        useCatalogue(1);
        const SlotLetterTable t = letters({{1, "A"}, {2, "E"}, {3, "A"}, {5, "H"}, {6, "A"}, {7, "H"}, {9, "H"}});
        DefaultNewFile(t, 1, kVer2_1);
        ConfigState& cfg = Ctx().config;
        cfg.CurSystemType = 1;
        cfg.CurFileVersion = kVer2_1;
        // The letters in memory have to match the table the new file was made from, so the same
        // table is copied here.
        for (int i = 0; i < 24; ++i)
            cfg.SlotLetters[std::size_t(i)] = t[std::size_t(i)];
        // Cleared last, so that a test which later finds the flag set knows that its own edit set
        // it.
        cfg.DataChanged = false;
    }
    // Joins the link row into one string. Slots are stored counting from 0 and 255 means no card,
    // so primary 5 with A on 7 and B on 9 reads "4/6/8/255/32". The last number is 0 without a
    // primary, 24 with one secondary card and 32 with two.
    std::string info() const
    {
        return col(QStringLiteral("SELECT Board1Links || '/' || Board2Links || '/' || Board3Links || '/' || "
                                  "Board4Links || '/' || NoAnalogPaths FROM LINKINFO"));
    }
    // FirstLevel is the port on the primary, 0 for P2 and 1 for P3. SecondLevel is the port on a
    // secondary card, or 255 when the station is on the primary itself. With B on P3, "1/18" is B
    // - P4, "0/255" is P - P2 and "255/255" is the CPU.
    std::string route(int slot) const
    {
        return col(QStringLiteral("SELECT FirstLevel || '/' || SecondLevel FROM LINKXPT WHERE BoardNo=?"), {slot - 1});
    }
    void setRoute(int slot, int first, int second) const
    {
        db.exec(QStringLiteral("UPDATE LINKXPT SET FirstLevel=?, SecondLevel=? WHERE BoardNo=?"),
                {first, second, slot - 1});
    }
    // Reduces the entries to their leading slot numbers, with 0 for the entry that means no card.
    // The order is kept, because the tests check it too.
    static QStringList items(const QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << QString::number(LeadingNumber(c->itemText(i)));
        return l;
    }
    // Finds the entry by slot number, since the lists lose and regain entries and an index would
    // shift. A missing slot is recorded as a failure but does not stop the test.
    static void choose(QComboBox* c, int slot)
    {
        for (int i = 0; i < c->count(); ++i)
            if (LeadingNumber(c->itemText(i)) == slot) {
                c->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no entry " << slot;
    }
};

class LinkScreenTest : public LinkFixture
{
  protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        InstallCardScreens();
        w = std::make_unique<frmSystemConfig>();
        // The unique_ptr owns the window, so Qt must not delete it a second time on close.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->SSTab1->setCurrentIndex(kTab5);
        frame = w->findChild<QGroupBox*>(QStringLiteral("frameLinkCard"));
        primary = w->findChild<QComboBox*>(QStringLiteral("cboPrimaryLinks"));
        a = w->findChild<QComboBox*>(QStringLiteral("cboSecondaryLinkA"));
        b = w->findChild<QComboBox*>(QStringLiteral("cboSecondaryLinkB"));
        c = w->findChild<QComboBox*>(QStringLiteral("cboSecondaryLinkC"));
        mapping = w->findChild<QPushButton*>(QStringLiteral("cmdMapping"));
        label = w->findChild<QLabel*>(QStringLiteral("lblSecondaryLink"));
        // findChild returns null for an unknown name. A fatal failure in SetUp keeps the test body
        // from running, so the tests can use these pointers unchecked.
        ASSERT_TRUE(frame && primary && a && b && c && mapping && label);
    }
    void TearDown() override { w.reset(); }
    // True only when all five widgets are shown, so a false result proves no more than one hidden
    // widget; the tests check the mapping button separately. isHidden reads the widget's own flag
    // and is not affected by a parent that is not visible.
    bool secondaryShown() const
    {
        return !a->isHidden() && !b->isHidden() && !c->isHidden() && !label->isHidden() && !mapping->isHidden() &&
               a->isEnabled();
    }
    // Owns the widgets that the pointers below refer to, so those pointers are invalid once
    // TearDown has run.
    std::unique_ptr<frmSystemConfig> w;
    QGroupBox* frame = nullptr;
    QComboBox *primary = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    QPushButton* mapping = nullptr;
    QLabel* label = nullptr;
};

using L = QStringList;

// A card chosen in one list disappears from the other secondary lists, while the primary list goes
// on offering all three link cards.
TEST_F(LinkScreenTest, EachPickKeepsEveryCardInOneRole)
{
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(frame->title(), QStringLiteral("Card 5"));
    EXPECT_EQ(primary->itemText(1), QStringLiteral("5 - Card Location"));
    EXPECT_EQ(items(primary), (L{"0", "5", "7", "9"}));
    EXPECT_EQ(primary->currentIndex(), 0);
    EXPECT_FALSE(secondaryShown());
    EXPECT_TRUE(mapping->isHidden());
    EXPECT_FALSE(w->InfoChanged());

    choose(primary, 5);
    EXPECT_TRUE(secondaryShown());
    EXPECT_TRUE(w->State().LinkChanged);
    for (QComboBox* list : {a, b, c})
        EXPECT_EQ(items(list), (L{"0", "7", "9"}));

    choose(a, 7);
    // A keeps 7 in its own list because it is the current entry there; only B and C lose it.
    EXPECT_EQ(items(a), (L{"0", "7", "9"}));
    EXPECT_EQ(items(b), (L{"0", "9"}));
    EXPECT_EQ(items(c), (L{"0", "9"}));
    EXPECT_EQ(items(primary), (L{"0", "5", "7", "9"}));

    // 7 becomes the primary: list A lets it go and 5 comes back to every list.
    choose(primary, 7);
    EXPECT_EQ(a->currentIndex(), 0);
    // A card that becomes free is appended, not sorted in, so 5 now stands after 9.
    EXPECT_EQ(items(a), (L{"0", "9", "5"}));
    EXPECT_EQ(items(b), (L{"0", "9", "5"}));
    EXPECT_EQ(items(c), (L{"0", "9", "5"}));

    choose(b, 9);
    EXPECT_EQ(items(a), (L{"0", "5"}));
    EXPECT_EQ(items(c), (L{"0", "5"}));
    // Giving up B offers 9 again to A and C.
    choose(b, 0);
    EXPECT_EQ(items(a), (L{"0", "5", "9"}));
    EXPECT_EQ(items(c), (L{"0", "5", "9"}));

    // No primary hides the secondary lists, which keep their choices.
    choose(a, 9);
    choose(primary, 0);
    EXPECT_FALSE(secondaryShown());
    EXPECT_TRUE(mapping->isHidden());
    choose(primary, 5);
    EXPECT_TRUE(secondaryShown());
    EXPECT_EQ(a->currentText(), QStringLiteral("9 - Card Location"));
}

// Follows one choice through saving, reloading, the tabs of the other link cards and finally its
// removal.
TEST_F(LinkScreenTest, SavingStoresTheChoiceAndOtherTabsPointToThePrimary)
{
    choose(primary, 5);
    choose(a, 7);
    choose(b, 9);
    // Moving to another tab saves the edited one first, so no explicit save is needed here.
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(info(), "4/6/8/255/32");
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_FALSE(w->InfoChanged());

    // The primary's tab shows the stored choice without marking a change.
    w->SSTab1->setCurrentIndex(kTab5);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(primary->currentText(), QStringLiteral("5 - Card Location"));
    EXPECT_EQ(a->currentText(), QStringLiteral("7 - Card Location"));
    EXPECT_EQ(b->currentText(), QStringLiteral("9 - Card Location"));
    EXPECT_EQ(c->currentIndex(), 0);
    // With 5 as primary, 7 in A and 9 in B, no card is left for C.
    EXPECT_EQ(items(c), (L{"0"}));
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_FALSE(w->State().LinkChanged);
    // Picking the entry already chosen marks nothing.
    a->setCurrentIndex(a->currentIndex());
    EXPECT_FALSE(w->InfoChanged());

    // Another link card's tab points to the primary.
    for (int tab : {kTab7, kTab9}) {
        w->SSTab1->setCurrentIndex(tab);
        EXPECT_TRUE(frame->isHidden());
        EXPECT_FALSE(w->frameTxt->isHidden());
        EXPECT_EQ(w->Label7->text(), QStringLiteral("To program select card 5"));
    }

    // No primary gives up every link and every route.
    setRoute(1, 0, 1);
    // The change has to be made on the primary's tab, since the tabs of 7 and 9 hide the frame
    // while 5 is the primary.
    w->SSTab1->setCurrentIndex(kTab5);
    choose(primary, 0);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(info(), "255/255/255/255/0");
    // The route set above was 0/1; without a primary the station falls back to the CPU.
    EXPECT_EQ(route(1), "255/255");
    w->SSTab1->setCurrentIndex(kTab7);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(frame->title(), QStringLiteral("Card 7"));
}

// When the save fails, the tab change is undone and the edit stays marked, so the user can try
// again. The stored row keeps its values and one message appears.
TEST_F(LinkScreenTest, AFailedSaveKeepsTheEditOnTheTab)
{
    guard.allowErrors();
    failWrites("LINKINFO");
    choose(primary, 7);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->SSTab1->currentIndex(), kTab5);
    EXPECT_TRUE(w->State().LinkChanged);
    EXPECT_EQ(primary->currentText(), QStringLiteral("7 - Card Location"));
    EXPECT_EQ(info(), "255/255/255/255/0");
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});
}

TEST_F(LinkScreenTest, MappingSavesFirstAndShowsTheNewCards)
{
    // Written behind the window's back. The window picks up the new row by leaving the tab and
    // coming back, which saves nothing because no edit is pending.
    db.exec(QStringLiteral("UPDATE LINKINFO SET Board1Links=4, Board2Links=6, Board3Links=8, NoAnalogPaths=32"));
    setRoute(1, 1, 17); // through B
    setRoute(3, 0, 2);  // through A
    w->SSTab1->setCurrentIndex(0);
    w->SSTab1->setCurrentIndex(kTab5);
    ASSERT_EQ(b->currentText(), QStringLiteral("9 - Card Location"));
    // Left unsaved on purpose: the mapping window must already see B as gone.
    choose(b, 0);
    ModalDriver driver;
    QStringList offered, grid;
    // The step has to be registered and the driver started before the click, because the click
    // does not return until the modal window closes. The lists are copied while that window is
    // still open.
    driver.then(QStringLiteral("frmLinkMapping"), [&](QWidget* d) {
        auto* m = static_cast<frmLinkMapping*>(d);
        offered = m->LinkChoices;
        for (int r = 0; r < 3; ++r)
            grid << m->grdMapping->item(r, 1)->text();
        ClickButton(d, "cmdOK");
    });
    driver.start();
    mapping->click();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(info(), "4/6/255/255/24");
    // A occupies P2 of the primary, which leaves P3 and P4 there plus the three ports of A.
    EXPECT_EQ(offered, (L{"CPU", "P - P3", "P - P4", "A - P2", "A - P3", "A - P4"}));
    // Slot 1 was routed through B and drops to the CPU. Slot 2 has no stations, and slot 3 keeps
    // 0/2, which is A - P4.
    EXPECT_EQ(grid, (L{"CPU", "-----", "A - P4"}));
    EXPECT_FALSE(w->InfoChanged());
}

// Opens the mapping window directly on a stored choice, without the configuration window.
class LinkMappingTest : public LinkFixture
{
  protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // Primary 5, B on slot 9.
        db.exec(QStringLiteral("UPDATE LINKINFO SET Board1Links=4, Board3Links=8, NoAnalogPaths=24"));
        // Names P3 of the primary, the port B now occupies, so the window can show this route but
        // not offer it.
        setRoute(1, 1, 255);
        setRoute(3, 1, 16);
        setRoute(6, 0, 48); // names a card that does not exist
    }
    // Opens the list of a row with a cell click and picks a text. The text must differ from the
    // current entry, because an unchanged index emits no signal and the list would stay open. The
    // ASSERT lines leave only this helper, not the calling test.
    static void pick(frmLinkMapping& m, int slot, const QString& text)
    {
        QTableWidgetItem* cell = m.grdMapping->item(slot - 1, 1);
        emit m.grdMapping->cellClicked(slot - 1, 1);
        QComboBox* list = m.cboCardList[std::size_t(slot - 1)];
        ASSERT_FALSE(list->isHidden());
        ASSERT_EQ(list->geometry(), m.grdMapping->visualItemRect(cell));
        list->setCurrentIndex(list->findText(text));
        EXPECT_TRUE(list->isHidden());
    }
};

TEST_F(LinkMappingTest, TheGridShowsTheRoutesAndPickingStoresThemOnOk)
{
    {
        frmLinkMapping m;
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Link Card Mapping with Visual"));
        // B occupies P3 of the primary, so only P2 and P4 are offered there.
        EXPECT_EQ(m.LinkChoices, (L{"CPU", "P - P2", "P - P4", "B - P2", "B - P3", "B - P4"}));
        const QStringList cards{"PX-101", "PX-114", "PX-101", "No Card", "PX-119", "PX-101", "PX-119"};
        const QStringList routes{"P - P3", "-----", "B - P2", "-----", "-----", "", "-----"};
        for (int r = 0; r < 7; ++r) {
            EXPECT_EQ(m.grdMapping->item(r, 0)->text(), cards[r]) << r;
            EXPECT_EQ(m.grdMapping->item(r, 1)->text(), routes[r]) << r;
        }
        // A stored route the list does not offer opens with no entry chosen.
        EXPECT_EQ(m.cboCardList[0]->currentIndex(), -1);
        EXPECT_EQ(m.cboCardList[2]->currentText(), QStringLiteral("B - P2"));
        // Rows without stations open no list.
        emit m.grdMapping->cellClicked(1, 1);
        EXPECT_TRUE(m.cboCardList[1]->isHidden());
        // The picture: B's labels and the feed labels of the free ports.
        EXPECT_EQ(m.lblPri->text(), QStringLiteral("Primary Link Card 5"));
        // The flags stand for A, B and C; only B has a card.
        EXPECT_EQ(m.Picture().present, (std::array<bool, 3>{false, true, false}));
        // A route left over from an older choice is shown after the card.
        EXPECT_EQ(m.lblPrimeB->text(), QStringLiteral("Link Card 9, (1)"));
        EXPECT_EQ(m.lblB[0]->text(), QStringLiteral("(3) "));
        EXPECT_TRUE(m.Shape2[0]->isHidden());
        EXPECT_FALSE(m.Shape2[1]->isHidden());
        EXPECT_TRUE(m.lblSec[8]->isHidden());
        EXPECT_FALSE(m.IsChanged());

        pick(m, 3, QStringLiteral("B - P4"));
        pick(m, 1, QStringLiteral("P - P2"));
        EXPECT_TRUE(m.IsChanged());
        // Station card 3 has moved from B's first port to its third, which empties the first
        // label.
        EXPECT_EQ(m.lblB[2]->text(), QStringLiteral("(3) "));
        EXPECT_EQ(m.lblB[0]->text(), QString());
        // There is no card A, so P2 is free and its label shows the station card routed straight
        // to it.
        EXPECT_EQ(m.lblPrimeA->text(), QStringLiteral("(1) "));
        m.cmdOK->click();
    }
    // 1 is port P3 of the primary, where B sits, and 18 is B's third port, counted from 16.
    EXPECT_EQ(route(3), "1/18");
    EXPECT_EQ(route(1), "0/255");
    EXPECT_EQ(route(6), "0/48") << "a text that names no route is not written";
    EXPECT_TRUE(Ctx().config.DataChanged);
}

// Closing an untouched window or cancelling an edited one stores nothing, but closing an edited
// one stores it like OK.
TEST_F(LinkMappingTest, CancelAndAnUntouchedWindowWriteNothing)
{
    const std::string before = col(QStringLiteral("SELECT FirstLevel || '/' || SecondLevel FROM LINKXPT"));
    {
        frmLinkMapping m;
        m.show();
        m.close();
    }
    {
        frmLinkMapping m;
        pick(m, 3, QStringLiteral("B - P4"));
        m.cmdCancel->click();
    }
    EXPECT_EQ(col(QStringLiteral("SELECT FirstLevel || '/' || SecondLevel FROM LINKXPT")), before);
    EXPECT_FALSE(Ctx().config.DataChanged);
    // Set by the cancelled window, so a caller can tell a cancel from a normal close.
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    {
        frmLinkMapping m;
        m.show();
        pick(m, 6, QStringLiteral("CPU"));
        m.close(); // the close box stores every station row
    }
    EXPECT_EQ(route(6), "255/255");
    // The old route of slot 1 is not in the list, but its text still names a route, so it survives
    // the save unchanged.
    EXPECT_EQ(route(1), "1/255");
    EXPECT_TRUE(Ctx().config.DataChanged);
}

} // namespace
} // namespace qmb::test
