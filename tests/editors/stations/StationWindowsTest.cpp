/*
 * Operates the station windows the way a user does, with keys, tabs, lists and buttons, and
 * compares what they show with what reaches the database. Much of it concerns the moment of
 * storing: a change of tab or point, SaveData and closing each store pending edits first, and a
 * refusal keeps the window where it was with its edit still pending. Modal dialogs are answered by
 * a ModalDriver, which must be started before the action that opens them. Later fixtures switch to
 * other system types for the card description and the phone window.
 */
#include "StationFixture.h"

#include "core/StoreEdits.h"
#include "core/ui/frmConflicts.h"
#include "editors/stations/ui/frmStationGroups.h"
#include "editors/stations/ui/frmStationPh.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "support/ModalDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace qmb::test
{
namespace
{

class StationWindows : public StationFixture
{
  protected:
    void SetUp() override { openConfig(); }
    std::unique_ptr<frmSystemConfig> open()
    {
        auto w = std::make_unique<frmSystemConfig>();
        // The unique_ptr owns the window, so Qt must not delete it as well when a test closes it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    // Replaces the text by key presses rather than setText, so the box's own filtering of keys
    // takes part. The selection makes the first accepted key overwrite the old text.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

TEST_F(StationWindows, OpensOnTheFirstStation)
{
    auto w = open();
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->BoardNo->text(), QStringLiteral("Card: 1  Point: 1"));
    EXPECT_EQ(w->archno->text(), QStringLiteral("101"));
    EXPECT_EQ(w->lblStationNo->text(), QStringLiteral("Station: 1"));
    EXPECT_EQ(w->OverallStation(), 1);
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_TRUE(w->SSTab1->tab(15)->isHidden());
    EXPECT_FALSE(w->SSTab1->tab(22)->isEnabled());
    EXPECT_EQ(w->cboAccessDay->currentText(), QStringLiteral("2 - Normal / Emergency"));
    // Takes the expected value from the same capability function, so the check follows the rule
    // for type 4 and does not fix a result.
    EXPECT_EQ(w->frameCardDesc->isHidden(), !SysUsesStnOrder(4));
    EXPECT_FALSE(w->cmdGraphicsOutput->isEnabled()) << "graphics windows are not installed";
}

TEST_F(StationWindows, FillingTheListsOffersNoSaveButAChoiceInOneDoes)
{
    auto w = open();
    EXPECT_FALSE(guard.mainWindow.savePossible) << "opening the window is not an edit";
    EXPECT_FALSE(w->InfoChanged());
    ASSERT_GT(w->cboAccessDay->count(), 1);
    // Picks an index other than the current one, because setting the same index again sends no
    // change signal and would not count as an edit.
    w->cboAccessDay->setCurrentIndex(w->cboAccessDay->currentIndex() == 0 ? 1 : 0);
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_TRUE(guard.mainWindow.savePossible);
}

TEST_F(StationWindows, StoredLevelsAndRescueFlagShow)
{
    // The rows are changed before the window opens, so it meets them as stored data. 0x35 is day
    // level 3 and night level 5.
    setField(2, "AccessDN", 0x35);
    setField(3, "VectoredDay1", 0xC0);
    setField(3, "DArchStn", -1);
    auto w = open();
    w->HScroll1->setValue(2);
    EXPECT_EQ(w->cboAccessDay->currentData().toInt(), 3);
    EXPECT_EQ(w->cboAccessNight->currentData().toInt(), 5);
    EXPECT_FALSE(w->cboAdminDay->isHidden());
    w->HScroll1->setValue(3);
    EXPECT_EQ(w->lblArchMsg->text(), QStringLiteral("Area of Rescue Station"));
    EXPECT_FALSE(w->cboAccessDay->isEnabled());
    EXPECT_EQ(w->lblStationNo->text(), QString());
    // Disabling the list only stops the user; code can still change the index, and the admin list
    // has to follow.
    w->cboAccessDay->setCurrentIndex(w->cboAccessDay->findData(6));
    EXPECT_TRUE(w->cboAdminDay->isHidden()) << "level 6 calls no admin station";
}

TEST_F(StationWindows, PageKeysStepAndStore)
{
    auto w = open();
    type(w->archno, QStringLiteral("7a"));
    EXPECT_EQ(w->archno->text(), QStringLiteral("7a")) << "enhanced: A is taken";
    // The whole text is selected again, so 5 replaces it and the x and the exclamation mark are
    // refused one by one.
    type(w->archno, QStringLiteral("5x!"));
    EXPECT_EQ(w->archno->text(), QStringLiteral("5")) << "other keys are dropped";
    // Page Down stores the station being left before it loads the next one, so station 1 has its
    // new code by the time 102 is shown.
    QTest::keyClick(w->archno, Qt::Key_PageDown);
    EXPECT_EQ(w->HScroll1->value(), 2);
    EXPECT_EQ(field(1, "Arch").toString(), QStringLiteral("5"));
    EXPECT_EQ(w->archno->text(), QStringLiteral("102"));
    EXPECT_TRUE(Ctx().config.DataChanged);

    // The first key goes from 2 back to 1 and the second has nowhere to go.
    QTest::keyClick(w->archno, Qt::Key_PageUp);
    QTest::keyClick(w->archno, Qt::Key_PageUp);
    EXPECT_EQ(w->HScroll1->value(), 1) << "nothing moves at the first point";
    w->HScroll1->setValue(24);
    QTest::keyClick(w->archno, Qt::Key_PageDown);
    EXPECT_EQ(w->HScroll1->value(), 24);
    w->HScroll1->setFocus();
    // The key could act twice, once in the scroll bar and once in the window, which would end at
    // 22.
    QTest::keyClick(w->HScroll1, Qt::Key_PageUp);
    EXPECT_EQ(w->HScroll1->value(), 23) << "the scroll bar pages itself, once";
}

TEST_F(StationWindows, AnAdminClashHoldsTheWindowOnItsStation)
{
    auto w = open();
    type(w->archno, QStringLiteral("9"));
    ModalDriver driver;
    driver.then(QStringLiteral("frmAdminConflicts"), [](QWidget* d) { ClickButton(d, "cmdOK"); });
    driver.start();
    // Changing the tab stores the station first, and that opens the clash dialog; the call returns
    // only after the driver has pressed OK. The refusal then puts the tab index back to 0.
    w->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->archno->text(), QStringLiteral("101"));
    // The window still counts as changed although the old code is back in the box. The next tab
    // change saves 101 without a clash and clears the flag.
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_EQ(field(1, "Arch").toString(), QStringLiteral("101"));
    // Stepping after the refusal reloads and moves on.
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_FALSE(w->InfoChanged());
}

/// A card screen that records its saves and answers as told.
class RecordingScreen : public ConfigScreen
{
  public:
    RecordingScreen(frmSystemConfig& w, QWidget* parent, QStringList* log)
        : w_(w), frame_(new QWidget(parent)), log_(log)
    {
    }
    QWidget* Frame() override { return frame_; }
    void Show(bool) override { *log_ << QStringLiteral("show"); }
    // Clears the changed flag as well as logging, so that Changed answers false after a successful
    // save.
    bool Save() override
    {
        *log_ << QStringLiteral("save");
        w_.State().SERChanged = false;
        return true;
    }
    // Reads the flag from the window's shared state, which lets a test mark the screen as changed
    // from outside.
    bool Changed() const override { return w_.State().SERChanged; }

  private:
    frmSystemConfig& w_;
    QWidget* frame_;
    QStringList* log_;
};

TEST_F(StationWindows, SaveDataStopsAtTheFirstRefusal)
{
    QStringList log;
    // Registered before the window is opened, so that the window takes its clock screen from this
    // factory.
    RegisterConfigScreen(ConfigScreenKind::Clock,
                         [&log](frmSystemConfig& w, QWidget* p) { return new RecordingScreen(w, p, &log); });
    auto w = open();
    w->State().SERChanged = true;
    type(w->archno, QStringLiteral("9"));
    ModalDriver driver;
    driver.then(QStringLiteral("frmAdminConflicts"), [](QWidget* d) { ClickButton(d, "cmdOK"); });
    driver.start();
    EXPECT_FALSE(w->SaveData());
    EXPECT_TRUE(log.isEmpty()) << "the clock screen is not stored after a refused station";
    // The refusal has put 101 back in the box, so this second call gets past the station and goes
    // on to the clock screen.
    EXPECT_TRUE(w->SaveData());
    EXPECT_EQ(log, QStringList{QStringLiteral("save")});
    // Takes the factory out again. It refers to the local log, which is gone once this test ends.
    RegisterConfigScreen(ConfigScreenKind::Clock, {});
}

TEST_F(StationWindows, AFailedStoreKeepsTheWindowOpen)
{
    guard.allowErrors();
    auto w = open();
    type(w->archno, QStringLiteral("55"));
    failWrites("DEFINEDARCH");
    // Cleared beforehand, so that the true seen below must come from the refused close.
    Ctx().config.UnloadCancelled = false;
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});
    // Each attempt to leave tries the store again: closing, the tab and the scroll bar make three
    // attempts and so three messages.
    w->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0) << "the tab stays";
    w->HScroll1->setValue(3);
    EXPECT_EQ(w->HScroll1->value(), 1) << "the point stays";
    EXPECT_EQ(w->archno->text(), QStringLiteral("55")) << "with its edits";
    EXPECT_EQ(guard.messages.asked.size(), 3u) << "one message per refused store";
    // Lifts the block on the table, after which the edit still held by the window is stored by
    // closing it.
    db.exec(QStringLiteral("DROP TRIGGER fail_DEFINEDARCH"));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(field(1, "Arch").toString(), QStringLiteral("55"));
}

TEST_F(StationWindows, RefreshKeepsThePointAndReloads)
{
    auto w = open();
    w->HScroll1->setValue(5);
    // Changes the row behind the window's back; only a reload from the database can show 888.
    setField(5, "Arch", QStringLiteral("888"));
    w->RefreshForm();
    EXPECT_EQ(w->HScroll1->value(), 5);
    EXPECT_EQ(w->archno->text(), QStringLiteral("888"));
    EXPECT_EQ(w->OverallStation(), 5);
    w->SSTab1->setCurrentIndex(21); // a module slot
    // A module slot has no station of its own, so 1 is given instead of the earlier 5.
    EXPECT_EQ(w->OverallStation(), 1);
    w->SSTab1->setCurrentIndex(5); // an empty slot
    EXPECT_EQ(w->Label7->text(), QStringLiteral("Card not defined."));
    EXPECT_TRUE(w->frameCardDesc->isHidden());
}

TEST_F(StationWindows, GroupWindowSetsOnlyThisPointsBit)
{
    db.exec(QStringLiteral("UPDATE GROUPS SET Byte3=0 WHERE Board=0"));
    {
        frmStationGroups dlg(GroupKind::Audio);
        dlg.SetCurrBoard(0);
        dlg.SetCurrStation(24);
        // Loading comes after the board and point are set, since these decide which bit is shown
        // in the list. Boards count from 0 and points from 1.
        dlg.Form_Load();
        ASSERT_EQ(dlg.List1->count(), 72);
        dlg.cmdAll->click();
        dlg.cmdCancel->click();
    }
    EXPECT_EQ(count(QStringLiteral("GROUPS WHERE Board=0 AND Byte3<>0")), 0) << "Cancel writes nothing";
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_FALSE(Ctx().config.DataChanged);
    {
        frmStationGroups dlg(GroupKind::Audio);
        dlg.SetCurrBoard(0);
        dlg.SetCurrStation(24);
        dlg.Form_Load();
        dlg.cmdAll->click();
        dlg.cmdOk->click();
    }
    // Point 24 is bit 7 of the third byte, so all 72 groups hold 128 and no other bit.
    EXPECT_EQ(count(QStringLiteral("GROUPS WHERE Board=0 AND Byte3=128")), 72);
    EXPECT_TRUE(Ctx().config.DataChanged);
    {
        frmStationGroups dlg(GroupKind::Time);
        dlg.SetCurrBoard(0);
        dlg.SetCurrStation(1);
        dlg.Form_Load();
        ASSERT_EQ(dlg.List1->count(), 8);
        // Flips whatever mark is stored, so the test does not depend on the default schedule and
        // there is always a change to write.
        dlg.List1->item(0)->setCheckState(dlg.List1->item(0)->checkState() == Qt::Checked ? Qt::Unchecked
                                                                                          : Qt::Checked);
        const bool now = dlg.List1->item(0)->checkState() == Qt::Checked;
        dlg.close(); // the close box stores without asking
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT Byte1 & 1 FROM EVENTDIST WHERE Board=0 ORDER BY EventDist LIMIT 1"))
                      .toInt(),
                  now ? 1 : 0);
    }
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(StationWindows, PhoneWindowPacksItsColumns)
{
    // The day byte 0x60 has dialling off with boxes 1 and 2 set; the night byte 0xE0 is the same
    // with dialling on.
    setField(1, "SLDataDay", 0x60);
    setField(1, "SLDataNight", 0xE0);
    setField(1, "VectoredDay1", 0xF0);
    setField(1, "VectoredNight1", 0xF0);
    frmStationPh dlg;
    dlg.SetStationID(1);
    dlg.FormLoad();
    EXPECT_FALSE(dlg.ckDay[0]->isChecked());
    EXPECT_TRUE(dlg.ckDay[1]->isHidden());
    EXPECT_TRUE(dlg.ckDay[1]->isChecked()) << "checked underneath";
    EXPECT_FALSE(dlg.InfoChanged);
    dlg.ckNight[0]->setChecked(false);
    dlg.ckDay[6]->setChecked(true);
    dlg.cboHuntDay->setCurrentIndex(3);
    dlg.cmdOk->click();
    EXPECT_EQ(field(1, "SLDataNight").toInt(), 0x60);
    // The day byte keeps bits 7, 6 and 0 of 0xF0, which is 0xC0; box 6 adds 0x08 and hunt 3 adds
    // 0x06. The night byte keeps only bits 7 and 0 and has nothing added, so it becomes 0x80.
    EXPECT_EQ(field(1, "VectoredDay1").toInt(), 0xCE);
    EXPECT_EQ(field(1, "VectoredNight1").toInt(), 0x80);
}

TEST(ConflictDialogs, ListInStationOrderAndEnterAnswersNo)
{
    frmStnConflicts dlg;
    std::vector<ArchConflict> list = {
        {1, 300, QStringLiteral("3001")}, {2, 5, QStringLiteral("51")}, {3, 41, QStringLiteral("411")}};
    dlg.InitConflicts(list, 3);
    ASSERT_EQ(dlg.lstConflict->count(), 3);
    // The list is sorted by station number, not in the order given, and numbers are padded to
    // three places so that they line up.
    EXPECT_EQ(dlg.lstConflict->item(0)->text(), QStringLiteral("  5\t51"));
    EXPECT_EQ(dlg.lstConflict->item(1)->text(), QStringLiteral(" 41\t411"));
    EXPECT_EQ(dlg.lstConflict->item(2)->text(), QStringLiteral("300\t3001"));
    // A count of 0 empties the list even though the vector still has three entries.
    dlg.InitConflicts(list, 0);
    EXPECT_EQ(dlg.lstConflict->count(), 0);

    dlg.InitConflicts(list, 3);
    dlg.ConflictResp = true;
    // Runs once exec has started its event loop, so the key reaches the dialog while it is open.
    QTimer::singleShot(0, [&] { QTest::keyClick(dlg.lstConflict, Qt::Key_Return); });
    // The result 5 is used only by this fallback, so the check on exec can tell it from a normal
    // answer. With the dialog as context the timer goes when the dialog does.
    QTimer::singleShot(3000, &dlg, [&] { dlg.done(5); }); // a key that went astray must not hang the test
    dlg.ConflictResp = false;
    EXPECT_NE(dlg.exec(), 5);
    EXPECT_FALSE(dlg.ConflictResp);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
} // namespace qmb::test

namespace qmb::test
{
namespace
{

/// The card description exists only where stations are numbered in order (type 5).
class CardDescription : public StationWindows
{
  protected:
    void SetUp() override
    {
        StationWindows::SetUp();
        // The catalogue is changed before the letters are looked up, because they come from the
        // catalogue in use. Every slot is emptied first, then the first two get the same card, so
        // tabs 0 and 1 have a description and tab 5 has none.
        useCatalogue(5);
        ConfigState& cfg = Ctx().config;
        cfg.CurSystemType = 5;
        cfg.SlotLetters.fill(CardCatalog().GetLetterFromType(0));
        cfg.SlotLetters[0] = CardCatalog().GetLetterFromType(2);
        cfg.SlotLetters[1] = cfg.SlotLetters[0];
    }
    // Boards count from 0 here, so the first tab is board 0.
    QString stored(int board) const
    {
        return db.scalar(QStringLiteral("SELECT Description FROM CARDDATA WHERE Board=?"), {board}).toString();
    }
};

TEST_F(CardDescription, IsStoredCleanedOnTabChange)
{
    ASSERT_TRUE(SysUsesStnOrder(5));
    auto w = open();
    EXPECT_FALSE(w->frameCardDesc->isHidden());
    w->txtCardDesc->setText(QStringLiteral("  Main   Hall  "));
    EXPECT_TRUE(w->InfoChanged());
    // Leaving the tab stores the description, with outer spaces removed and inner runs reduced to
    // one.
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(stored(0), QStringLiteral("Main Hall"));
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_TRUE(w->txtCardDesc->text().isEmpty()) << "slot 2 has no description";
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->txtCardDesc->text(), QStringLiteral("Main Hall"));
    w->SSTab1->setCurrentIndex(5);
    EXPECT_TRUE(w->frameCardDesc->isHidden()) << "an empty slot shows no description";
}

TEST_F(CardDescription, AFailedStoreHoldsTheTab)
{
    guard.allowErrors();
    auto w = open();
    failWrites("CARDDATA");
    w->txtCardDesc->setText(QStringLiteral("Gym"));
    // The failed write must undo the tab change and leave the typed text in place, so nothing is
    // lost.
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->txtCardDesc->text(), QStringLiteral("Gym"));
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});
}

} // namespace
} // namespace qmb::test

namespace qmb::test
{
namespace
{

/// Phone cards exist only in another type's catalogue; the phone window is
/// reached there from the station screen.
class PhoneCardStation : public StationFixture
{
  protected:
    void SetUp() override
    {
        // The options and catalogue of type 1 must be in force before the slot letters are made
        // and the new file is filled from them.
        InitSysOptions(1);
        useCatalogue(1);
        SlotLetterTable t = letters({{1, "F"}});
        DefaultNewFile(t, 1, kVer2_1);
        ConfigState& cfg = Ctx().config;
        cfg.CurSystemType = 1;
        cfg.CurFileVersion = kVer2_1;
        // Makes the slots of the open configuration match the table that the database was filled
        // from.
        for (int i = 0; i < 24; ++i)
            cfg.SlotLetters[std::size_t(i)] = t[std::size_t(i)];
        // Cleared after the setup, so that the flag seen at the end of the test comes from the
        // phone window.
        cfg.DataChanged = false;
    }
};

TEST_F(PhoneCardStation, ThePhoneButtonOpensThePhoneWindow)
{
    frmSystemConfig w;
    w.show();
    ASSERT_FALSE(w.cmdStationPhone->isHidden());
    ASSERT_TRUE(w.cmdStationPhone->isEnabled());
    EXPECT_TRUE(w.txtCallerID->isHidden()) << "not enhanced";
    // The phone window must open for the point shown, so the changes are looked for in row 3.
    w.HScroll1->setValue(3);
    ModalDriver driver;
    driver.then(QStringLiteral("frmStationPh"), [](QWidget* d) {
        auto* ph = static_cast<frmStationPh*>(d);
        // Switching dialling off stores 0x60 for the day. For the night, box 6 and hunt 3 give
        // 0x08 + 0x06 = 0x0E, and the check masks out the bits that the window keeps.
        ph->ckDay[0]->setChecked(false);
        ph->ckNight[6]->setChecked(true);
        ph->cboHuntNight->setCurrentIndex(3);
        ClickButton(d, "cmdOk");
    });
    driver.start();
    w.cmdStationPhone->click();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(field(3, "SLDataDay").toInt(), 0x60);
    EXPECT_EQ(field(3, "VectoredNight1").toInt() & 0x0E, 0x0E);
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_FALSE(w.InfoChanged()) << "the station windows store for themselves";
}

} // namespace
} // namespace qmb::test
