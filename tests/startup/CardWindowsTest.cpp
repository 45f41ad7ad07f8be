// The card-slot dialog, the CPU-format window and the time-group mapping
// window, driven through their named controls.
#include "CardSetFixture.h"

#include "core/VersionInfo.h"
#include "startup/CardSlotSetup.h"
#include "startup/ui/frmBoardConfig.h"
#include "startup/ui/frmMapGroups.h"
#include "startup/ui/frmSelectCPU.h"
#include "support/FormatName.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace qmb::test
{
namespace
{

// Drives three startup windows as a user would, by setting combo boxes and sending clicks and
// keys, then checks the public result fields, the message boxes and the working database. Most
// setup goes through Ctx(): startNew sets the file version and slot letters before a dialog is
// built, because the dialog shows what it finds there. Message boxes and status texts are
// collected by the fixture's guard, so no window waits for a person. Results are read from the
// window object after it has closed, which is why the dialogs live on the stack.
template <class W> W* named(QWidget* parent, const QString& name)
{
    W* w = parent->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// Selects by the card type stored as item data, not by position, because the list of offered cards
// differs from slot to slot. A type that the slot does not offer fails here with the slot number.
void choose(QWidget* dlg, int slot, int cardType)
{
    auto* combo = named<QComboBox>(dlg, QStringLiteral("Combo1_%1").arg(slot));
    const int i = combo->findData(cardType);
    ASSERT_GE(i, 0) << "slot " << slot << " offers card type " << cardType;
    combo->setCurrentIndex(i);
}

class CardWindowsTest : public CardSetFixture
{
  protected:
    // Has to run before the dialog is constructed; the tests below then find the talkback card
    // preset in slot 1 and the other slots empty.
    void startNew(Single version)
    {
        Ctx().config.CurFileVersion = version;
        Ctx().config.SlotLetters = NewConfigurationSlotLetters(4);
    }
};

class NewThroughTheDialog : public CardWindowsTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(NewThroughTheDialog, OkFillsTheTemplateCopyForTheChosenCards)
{
    const Single version = GetParam();
    startNew(version);
    frmBoardConfig dlg;
    dlg.IsNewSystem = true;
    dlg.show();
    EXPECT_EQ(named<QComboBox>(&dlg, QStringLiteral("Combo1_1"))->currentText().toStdString(),
              "PX-103 - Talkback Station Card");
    EXPECT_EQ(named<QComboBox>(&dlg, QStringLiteral("Combo1_3"))->currentText().toStdString(), "Empty");
    // isHidden reports whether the control itself was hidden, regardless of the state of its
    // parents, so it also works for controls on a tab page that is not in front.
    EXPECT_TRUE(named<QCheckBox>(&dlg, QStringLiteral("chkDefault"))->isHidden());
    EXPECT_FALSE(named<QCheckBox>(&dlg, QStringLiteral("chkDefault"))->isChecked());

    choose(&dlg, 2, kCardOneWay);
    choose(&dlg, 5, kCardGraphIO);
    choose(&dlg, 21, kCardROM);
    QTest::mouseClick(named<QPushButton>(&dlg, QStringLiteral("cmdOK")), Qt::LeftButton);

    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.WasCanceled);
    // OK also resets the mode flag, so the same dialog object would not start in new mode again by
    // itself.
    EXPECT_FALSE(dlg.IsNewSystem);
    QStringList l;
    for (const QString& s : Ctx().config.SlotLetters)
        l << s;
    // One character for each of the 24 slots: 5, then 15 empty ones up to slot 20, then D in slot
    // 21 and three empty module positions.
    EXPECT_EQ(l.join(QString()).toStdString(), "AK--I" + std::string(15, '-') + "D---");
    EXPECT_EQ(guard.mainWindow.statusMessages.value(0).toStdString(), "Creating selected configuration...");
    // 15 station slots of 24 points each make 360 rows, including those of slots without a station
    // card.
    EXPECT_EQ(col(QStringLiteral("SELECT count(*) FROM DEFINEDARCH")), "360");
    EXPECT_EQ(col(QStringLiteral("SELECT CardID FROM CARDDATA ORDER BY Board LIMIT 5")), "A,K,-,-,I");
    // Slots 1, 2 and 5 give 1 + 2 + 16 = 19 in the last column, and slot 21 gives 16 in the first
    // byte.
    EXPECT_EQ(DumpTable(db, QStringLiteral("CARDSTATES")).toStdString(), "1|16|0|19");
    EXPECT_EQ(col(QStringLiteral("SELECT CardNo FROM INPUTCARDINFO WHERE CardSlot=5")), "1");
    EXPECT_EQ(col(QStringLiteral("SELECT DISTINCT AccessDN FROM DEFINEDARCH WHERE Board=1")), "102");
    const bool timeGroups = version < kVer5_0;
    // In formats before 5.0 each of the 15 boards starts with time group 1 filled; from 5.0 on no
    // board does.
    EXPECT_EQ(col(QStringLiteral("SELECT count(*) FROM EVENTDIST WHERE GroupNum=1 AND Byte1=255")),
              timeGroups ? "15" : "0");
    EXPECT_EQ(col(QStringLiteral("SELECT PortType FROM DEFAUX WHERE CardNo=1")), "1") << "the ROM card prints";
}

INSTANTIATE_TEST_SUITE_P(Formats, NewThroughTheDialog, ::testing::Values(kVer4_01, kVer5_08), ToolFormatName);

TEST_F(CardWindowsTest, TooManyRelayInterfaceCardsKeepTheDialogOpenAndChangeNothing)
{
    startNew(kVer5_08);
    const auto letters = Ctx().config.SlotLetters;
    const QString before = DumpDatabase(db);
    frmBoardConfig dlg;
    dlg.IsNewSystem = true;
    dlg.show();
    // Slots 3 to 8 make six cards, one above the limit of five.
    for (int slot = 3; slot <= 8; ++slot)
        choose(&dlg, slot, kCardGraphIO);
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);

    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text.toStdString(), "Max of 5 Universal Relay Interface Cards allowed.");
    EXPECT_EQ(guard.messages.asked[0].title.toStdString(), "Invalid Configuration");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.isEnabled());
    // The rejected choice stays in the combo box so that the user can correct it. The checks below
    // show that the limit is tested before letters or tables are written.
    EXPECT_EQ(dlg.Combo1(8)->currentData().toInt(), int(kCardGraphIO));
    EXPECT_EQ(Ctx().config.SlotLetters, letters);
    EXPECT_TRUE(DumpDatabase(db) == before);
}

TEST_F(CardWindowsTest, EscapeAndTheCloseBoxAreCancel)
{
    startNew(kVer5_08);
    const auto letters = Ctx().config.SlotLetters;
    const QString before = DumpDatabase(db);
    // Each pass builds a fresh dialog with a changed slot 4, so both ways out have something to
    // discard.
    for (bool escape : {true, false}) {
        frmBoardConfig dlg;
        dlg.IsNewSystem = true;
        dlg.show();
        choose(&dlg, 4, kCardStation);
        if (escape)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.close();
        EXPECT_FALSE(dlg.isVisible()) << escape;
        EXPECT_TRUE(dlg.WasCanceled) << escape;
        // Cancel clears the mode flag just as OK does.
        EXPECT_FALSE(dlg.IsNewSystem) << escape;
    }
    EXPECT_EQ(Ctx().config.SlotLetters, letters);
    EXPECT_TRUE(DumpDatabase(db) == before);
}

TEST_F(CardWindowsTest, ChangeModeOffersDefaultCodesAndFinalizeModeTrims)
{
    startNew(kVer5_08);
    {
        frmBoardConfig dlg;
        dlg.IsNewSystem = true;
        dlg.show();
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    }
    // Configuration > Cards: a station card fitted in slot 4 with default codes.
    {
        frmBoardConfig dlg;
        dlg.show();
        EXPECT_FALSE(dlg.chkDefault->isHidden());
        EXPECT_TRUE(dlg.chkDefault->isChecked());
        EXPECT_TRUE(dlg.chkOstrel->isHidden()) << "no system type of this build has the sign option";
        choose(&dlg, 4, kCardStation);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    }
    // Stations 73 and 96 are the first and last of slot 4 (3 * 24 + 1 and 4 * 24), and their
    // default codes are the station id plus 100.
    EXPECT_EQ(col(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE DArchID IN (73, 96) ORDER BY DArchID")),
              "173,196");
    EXPECT_TRUE(Ctx().config.DataChanged);

    // A file set whose slot 2 names a card the slot does not offer (the LCD letter).
    Ctx().config.SlotLetters[1] = QStringLiteral("B");
    // Station 30 lies in slot 2 (stations 25 to 48), so its code has to go once the slot is stored
    // as empty. Slot 4's code 173 is the counterpart that must stay.
    run(QStringLiteral("UPDATE DEFINEDARCH SET Arch='555' WHERE DArchID=30"));
    Ctx().config.DataChanged = false;
    guard.mainWindow.statusMessages.clear();
    frmBoardConfig dlg;
    dlg.IsOpenFiles = true;
    dlg.show();
    EXPECT_TRUE(dlg.chkDefault->isHidden());
    EXPECT_EQ(dlg.Combo1(2)->currentText().toStdString(), "Empty");
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(guard.mainWindow.statusMessages.value(0).toStdString(), "Finalizing settings for configuration...");
    EXPECT_EQ(Ctx().config.SlotLetters[1].toStdString(), "-");
    EXPECT_EQ(col(QStringLiteral("SELECT count(Arch) FROM DEFINEDARCH WHERE Board=1")), "0");
    EXPECT_EQ(col(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE DArchID=73")), "173");
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(CardWindowsTest, TheModuleTabShowsOnlyTheTypesModulePositions)
{
    startNew(kVer5_08);
    frmBoardConfig dlg;
    dlg.IsNewSystem = true;
    dlg.show();
    // Lets pending layout work finish before the size is taken; otherwise the comparison after the
    // page change could measure an unfinished window.
    QApplication::processEvents();
    const QSize opened = dlg.size();
    EXPECT_EQ(dlg.SSTab1->tabText(1).toStdString(), "Module Cards");
    EXPECT_TRUE(dlg.SSTab1->isTabVisible(1));
    dlg.SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(dlg.size(), opened) << "the dialog keeps its size from page to page";
    // This system type has two module positions, 21 and 22, so the combo boxes for 17 to 20 and
    // for 23 and 24 must be hidden.
    for (int slot = 17; slot <= 24; ++slot)
        EXPECT_EQ(dlg.Combo1(slot)->isHidden(), slot < 21 || slot > 22) << slot;
    EXPECT_EQ(dlg.Combo1(21)->count(), 3) << "Empty, the display driver card and the clock card";
    EXPECT_TRUE(dlg.chkDefault->isHidden());
}

TEST_F(CardWindowsTest, FormatWindowForNewOffersEveryFormatAndInsistsOnAChoice)
{
    frmSelectCPU w;
    w.show();
    EXPECT_TRUE(w.lblConvertMsg->isHidden());
    for (QRadioButton* o : {w.optLegacy, w.optEnhanced, w.optNTP}) {
        EXPECT_TRUE(o->isEnabled());
        EXPECT_FALSE(o->isChecked());
    }
    EXPECT_EQ(w.optLegacy->text().toStdString(), "R4.00+ : Legacy");
    EXPECT_EQ(w.optNTP->text().toStdString(), "R5.08+ : Enhanced with NTP");
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text.toStdString(), "Please select the desired CPU Version.");
    EXPECT_EQ(guard.messages.asked[0].title.toStdString(), "Version Required");
    EXPECT_TRUE(w.isVisible());
    w.optLegacy->setChecked(true);
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // The window returns the base version 4.0 of the chosen format, while the revision text made
    // from it reads 4.01.
    EXPECT_EQ(w.VersionSelected, kVer4_0);
    EXPECT_EQ(SetFileRevStr(4, w.VersionSelected).toStdString(), "(4.01)");
}

TEST_F(CardWindowsTest, FormatWindowForConversionOffersOnlyNewerFormats)
{
    frmSelectCPU w;
    w.ForConversion = true;
    w.VersionCurrent = kVer5_0;
    w.show();
    EXPECT_FALSE(w.lblConvertMsg->isHidden());
    EXPECT_FALSE(w.optLegacy->isEnabled());
    // The current format is disabled along with the older one, since converting to it would change
    // nothing. That leaves a single choice, which is why it is already checked.
    EXPECT_FALSE(w.optEnhanced->isEnabled());
    EXPECT_TRUE(w.optNTP->isEnabled());
    EXPECT_TRUE(w.optNTP->isChecked());
    EXPECT_EQ(w.optEnhanced->text().toStdString(), "R5.00+ : Enhanced - ( Current Format )");
    QTest::keyClick(&w, Qt::Key_Escape);
    // Escape must yield 0 even though a format was checked, so a caller can tell that nothing was
    // confirmed.
    EXPECT_EQ(w.VersionSelected, 0.0f);
}

TEST_F(CardWindowsTest, MappingWindowSuggestsFreeGroupsAndRefusesDuplicates)
{
    run(QStringLiteral("INSERT INTO GROUPS (Board, GroupNum, Byte1) VALUES (0, 1, 255), (0, 15, 1)"));
    frmMapGroups w;
    w.SetSysType(4);
    w.show();
    // Suggestions are a run of eight free groups. Starting at 11 would give 11 to 18 and run into
    // group 15, which is in use, so the run starts at 21 and ends at 28.
    EXPECT_EQ(w.cboGroup[1]->currentText().toStdString(), "Audio Group 21");
    EXPECT_EQ(w.cboGroup[8]->currentText().toStdString(), "Audio Group 28");
    EXPECT_EQ(w.cboGroup[1]->itemText(14).toStdString(), "Audio Group 15 - ( In Use )");
    // The station choice matters when the target group already has members, so it stays disabled
    // for a free group such as 21.
    EXPECT_FALSE(w.cboStations[1]->isEnabled());

    // List positions count from 0, so index 14 is group 15.
    w.cboGroup[2]->setCurrentIndex(14); // audio group 15, in use
    EXPECT_TRUE(w.cboStations[2]->isEnabled());
    w.cboStations[2]->setCurrentIndex(2);
    w.cboGroup[3]->setCurrentIndex(20); // 21 again
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title.toStdString(), "Duplicate Mapping");
    EXPECT_TRUE(w.isVisible());
    // WasCanceled is true until an OK succeeds, and the refused OK hands out no mapping: group 1
    // still reads 0 although its box shows 21.
    EXPECT_TRUE(w.WasCanceled);
    EXPECT_EQ(w.GroupMapNum(1), 0);

    w.cboGroup[3]->setCurrentIndex(22); // 23
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.WasCanceled);
    EXPECT_EQ(w.GroupMapNum(1), 21);
    EXPECT_EQ(w.GroupMapNum(2), 15);
    EXPECT_EQ(w.GroupMapType(2), int(kMapMerged));
    EXPECT_EQ(w.GroupMapNum(3), 23);
    EXPECT_EQ(w.GroupMapType(3), int(kMapUseTimeGroup));
    // Mappings are numbered 1 to 8; an index on either side of that range reads as 0.
    EXPECT_EQ(w.GroupMapNum(0), 0);
    EXPECT_EQ(w.GroupMapNum(9), 0);
}

TEST_F(CardWindowsTest, MappingWindowClosedReadsAsCancelled)
{
    frmMapGroups w;
    w.SetSysType(4);
    w.show();
    // No group was added as in use here, so the first suggestion is 11 and not 21.
    EXPECT_EQ(w.cboGroup[1]->currentText().toStdString(), "Audio Group 11");
    w.close();
    EXPECT_TRUE(w.WasCanceled);
    // The suggestion on screen does not count as a result until OK accepts it.
    EXPECT_EQ(w.GroupMapNum(1), 0);
}

} // namespace
} // namespace qmb::test
