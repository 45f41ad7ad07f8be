/*
 * Drives the real configuration window to check what the card tabs show, when they save and how
 * they react to a refusal or a question. A test prepares rows first, then opens the window, finds
 * controls by object name and changes them as a user would. Leaving a tab, stepping to another
 * input or calling SaveData stores the edits, and the result is compared with both the controls
 * and the database. Answers to message boxes are queued before the action that asks, because the
 * question comes up inside that call.
 */
#include "CardsFixture.h"

#include "core/Stations.h"
#include "editors/cards/GioInputs.h"
#include "editors/cards/ModuleCards.h"
#include "editors/cards/ui/CardScreens.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "support/FormatName.h"
#include "support/WrappedWords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

namespace qmb::test
{
namespace
{

// Tab positions count from zero, so slot 4 is tab 3.
constexpr int kGioTab = 3;    // slot 4, card 1
constexpr int kRomTab = 20;   // module 1
constexpr int kClockTab = 21; // module 2

// Adds window handling to the cards fixture. The screens are installed before any window is
// opened, since the window has to find them when it builds its tabs.
class CardScreens : public CardsFixture
{
  protected:
    void SetUp() override
    {
        InstallCardScreens();
        openCards();
    }
    std::unique_ptr<frmSystemConfig> open()
    {
        // The unique_ptr owns the window. With WA_DeleteOnClose left on, close() would have Qt
        // delete it as well, and it would be freed twice.
        auto w = std::make_unique<frmSystemConfig>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    template <class T> static T* find(frmSystemConfig& w, const char* name)
    {
        // findChild matches the type as well as the object name and gives null when either
        // differs; the expectation then reports which name was asked for.
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Selects by the full text, so a test also notices when an entry is missing or worded
    // differently. It returns void because ASSERT_GE can only be used in such a function, and a
    // failed assertion leaves just this helper, not the test.
    static void choose(QComboBox* c, const QString& text)
    {
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
};

TEST_F(CardScreens, InputsAreShownOneAtATimeAndStoredOnStepping)
{
    setRow(2, {96, 0, 9, 0, 0, 0}); // direct station selection of station 10
    auto w = open();
    w->SSTab1->setCurrentIndex(kGioTab);
    auto* frameGIO = find<QGroupBox>(*w, "frameGIO");
    EXPECT_FALSE(frameGIO->isHidden());
    EXPECT_EQ(frameGIO->title(), QStringLiteral("Card 4"));
    auto* kind = find<QComboBox>(*w, "cboInputType");
    auto* scroll = find<QScrollBar>(*w, "HScroll2");
    EXPECT_EQ(kind->currentText(), QStringLiteral("0 - Input Not Used"));
    EXPECT_FALSE(find<QGroupBox>(*w, "frameGIOType0")->isHidden());
    EXPECT_FALSE(w->InfoChanged()) << "loading marks nothing";

    choose(kind, QStringLiteral("4 - Page Input"));
    EXPECT_FALSE(find<QGroupBox>(*w, "frameGIOType4")->isHidden());
    EXPECT_TRUE(find<QGroupBox>(*w, "frameGIOType0")->isHidden());
    find<QComboBox>(*w, "cboGIO4Admin")->setCurrentIndex(2);
    find<QComboBox>(*w, "cboGIO4Audio")->setCurrentIndex(5);
    EXPECT_TRUE(w->InfoChanged());
    // Stepping to input 2 is what stores input 1: audio group 5 is doubled to 10, admin 2 follows,
    // and the untouched priority adds nothing to 128. DataChanged belongs to the configuration and
    // stays set, while the window's own edit mark is cleared.
    QTest::keyClick(kind, Qt::Key_PageDown);
    EXPECT_EQ(scroll->value(), 2);
    EXPECT_EQ(row(1), (InputRow{128, 10, 2, 0, 0, 0}));
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_EQ(find<QLabel>(*w, "lblInputNumber")->text(), QStringLiteral("Input 2"));
    EXPECT_EQ(kind->currentText(), QStringLiteral("3 - Direct Station Selection"));
    EXPECT_EQ(find<QComboBox>(*w, "cboGIO3ArchNo")->currentText(), GetArchNum(10));
    EXPECT_EQ(find<QLabel>(*w, "lblGIO3Board")->text(), QStringLiteral("Card: 1  Point: 10"));

    // A refused input holds the window on it with its edits.
    find<QComboBox>(*w, "cboGIO3ArchNo")->setCurrentIndex(-1);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(guard.messages.texts(), QStringList{QStringLiteral("Arch number is required.")});
    EXPECT_EQ(w->SSTab1->currentIndex(), kGioTab);
    EXPECT_EQ(scroll->value(), 2);
    EXPECT_TRUE(w->State().GIOChanged);
    EXPECT_EQ(row(2), (InputRow{96, 0, 9, 0, 0, 0}));

    // Coming back from another tab starts at input 1.
    choose(kind, QStringLiteral("0 - Input Not Used"));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(row(2), (InputRow{}));
    w->SSTab1->setCurrentIndex(kGioTab);
    EXPECT_EQ(scroll->value(), 1);
    EXPECT_EQ(kind->currentText(), QStringLiteral("4 - Page Input"));
}

TEST_F(CardScreens, TheFirstStationOfTheListShowsItsCardAndPoint)
{
    const std::vector<QString> codes = StationCodes();
    ASSERT_FALSE(codes.empty());
    const QString first = codes.front();
    // The row holds the station number less one. The second byte stays 0, which is right for
    // stations up to 256.
    const int id = GetArchPort(first);
    ASSERT_GT(id, 0);
    setRow(1, {96, 0, id - 1, 0, 0, 0}); // direct station selection of the list's first station
    auto w = open();
    w->SSTab1->setCurrentIndex(kGioTab);
    // Entry 0 is a special case in Qt: filling an empty combo box already selects it, and setting
    // the same index again emits no change signal. A label updated by that signal alone would stay
    // blank.
    ASSERT_EQ(find<QComboBox>(*w, "cboGIO3ArchNo")->itemText(0), first);
    EXPECT_EQ(find<QComboBox>(*w, "cboGIO3ArchNo")->currentText(), first);
    EXPECT_EQ(find<QLabel>(*w, "lblGIO3Board")->text(), StationPlaceText(first));
    EXPECT_FALSE(find<QLabel>(*w, "lblGIO3Board")->text().isEmpty());
    EXPECT_FALSE(w->InfoChanged()) << "a fill marks nothing";
}

TEST_F(CardScreens, VoiceInputControls)
{
    // The longest interval allowed, 3 * 256 + 231 = 999 seconds, with priority 5 as 160, shown as
    // 16:39.
    setRow(1, {1, 30, 2, 5, 160 + 3, 231});
    auto w = open();
    w->SSTab1->setCurrentIndex(kGioTab);
    auto* min = find<QLineEdit>(*w, "txtGIO8Min");
    auto* sec = find<QLineEdit>(*w, "txtGIO8Sec");
    auto* plays = find<QComboBox>(*w, "cboGIO8NumPlays");
    EXPECT_EQ(find<QComboBox>(*w, "cboInputType")->currentText(), QStringLiteral("8 - Control Voice Chip Phrase"));
    EXPECT_EQ(min->text() + ":" + sec->text(), QStringLiteral("16:39"));
    EXPECT_EQ(plays->currentText(), QStringLiteral("5"));
    EXPECT_EQ(find<QComboBox>(*w, "cboGIO8Priority")->currentText(),
              QStringLiteral("5 - Emergency / Override Priority"));
    EXPECT_FALSE(w->InfoChanged());

    // The correction shows only after both parts are zero, so the minutes go first and the seconds
    // complete the 00:00 that turns into 00:01.
    min->setText(QStringLiteral("00"));
    sec->setText(QStringLiteral("00"));
    EXPECT_EQ(sec->text(), QStringLiteral("01")) << "the interval never stays at 00:00";
    EXPECT_TRUE(w->InfoChanged());

    // The number of plays decides which controls are visible: cancelling all phrases hides the
    // phrase and the interval, cancelling one keeps the phrase but hides the group, and continuous
    // play brings the interval back.
    choose(plays, QStringLiteral("Cancel All Phrases"));
    EXPECT_TRUE(find<QComboBox>(*w, "cboGIO8Phrase")->isHidden());
    EXPECT_TRUE(min->isHidden());
    choose(plays, QStringLiteral("Cancel Specified Phrase"));
    EXPECT_FALSE(find<QComboBox>(*w, "cboGIO8Phrase")->isHidden());
    EXPECT_TRUE(find<QComboBox>(*w, "cboGIO8Group")->isHidden());
    choose(plays, QStringLiteral("Continuous"));
    EXPECT_FALSE(min->isHidden());

    // With the seconds at 01 this makes 17:01, or 1021 seconds, above the limit of 999.
    min->setText(QStringLiteral("17"));
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(guard.messages.texts().last(),
              QStringLiteral("The Interval that has been specified for this input is invalid."));
    min->setText(QStringLiteral("16"));
    sec->setText(QStringLiteral("39"));
    EXPECT_TRUE(w->SaveData());
    // Phrase 30, group 2 and priority 5 survived being hidden on the way; only the plays changed,
    // from 5 to 99.
    EXPECT_EQ(row(1), (InputRow{1, 30, 2, 99, 160 + 3, 231}));
}

TEST_F(CardScreens, MonitorRelayAsksBeforeTakingAStationsRelay)
{
    // 66 is slot 4 * 16 + relay 2, so station 9 already uses the relay that the card is about to
    // claim.
    setGraphics(9, 7, 0, 4 * 16 + 2);
    auto w = open();
    w->SSTab1->setCurrentIndex(kGioTab);
    auto* box = find<QCheckBox>(*w, "chkMonitorpress");
    auto* relay = find<QComboBox>(*w, "cboMonGraphRelay");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(relay->isEnabled());
    box->setChecked(true);
    EXPECT_TRUE(relay->isEnabled());
    relay->setCurrentIndex(2);
    // Queued before the tab change because leaving the tab starts the save, which asks at once. No
    // drops the edit instead of keeping it pending, unlike a refused input.
    guard.messages.answers = {MsgAnswer::No};
    w->SSTab1->setCurrentIndex(0);
    ASSERT_EQ(guard.messages.asked.size(), 1u) << guard.messages.texts().join("|").toStdString();
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Relay in Use"));
    EXPECT_EQ(guard.messages.asked[0].defaultButton, 1);
    EXPECT_EQ(w->SSTab1->currentIndex(), kGioTab) << "the question brought the card's tab back";
    EXPECT_FALSE(w->InfoChanged()) << "No is no failure";
    EXPECT_EQ(ReadMonitorRelay(4), 255);
    EXPECT_EQ(graphics(9, "Byte3").toInt(), 66);

    // This second attempt to leave succeeds without a question, and coming back loads the box from
    // the stored state, which is still no relay.
    w->SSTab1->setCurrentIndex(0);
    w->SSTab1->setCurrentIndex(kGioTab);
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    relay->setCurrentIndex(2);
    // With Yes the save both stores relay 2 for the card and clears it from station 9.
    guard.messages.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w->SaveData());
    EXPECT_EQ(ReadMonitorRelay(4), 2);
    EXPECT_EQ(graphics(9, "Byte3").toInt(), 0);
}

TEST_F(CardScreens, RomCardPortUse)
{
    // Starts the module without a port use, so that both option frames are hidden at first and the
    // choices below have to reveal them.
    db.exec(QStringLiteral("UPDATE DEFAUX SET PortType=0 WHERE CardNo=1"));
    auto w = open();
    w->SSTab1->setCurrentIndex(kRomTab);
    auto* port = find<QComboBox>(*w, "cboROMPort");
    EXPECT_FALSE(find<QGroupBox>(*w, "frameROM")->isHidden());
    EXPECT_EQ(port->count(), 3);
    EXPECT_TRUE(find<QGroupBox>(*w, "frameROM1")->isHidden());
    EXPECT_TRUE(find<QGroupBox>(*w, "frameROM2")->isHidden());
    choose(port, QStringLiteral("2 - Print to Large Display"));
    EXPECT_FALSE(find<QGroupBox>(*w, "frameROM2")->isHidden());
    // Choosing all admins is stored as 15, which gives the port type 15 * 16 + 2 = 242.
    choose(find<QComboBox>(*w, "cboROM2Admin"), QStringLiteral("All Admins"));
    EXPECT_TRUE(w->SaveData()) << guard.messages.texts().join("|").toStdString();
    EXPECT_EQ(module(1, "PortType").toInt(), 242);

    choose(port, QStringLiteral("1 - Print SMDR Information"));
    EXPECT_FALSE(find<QGroupBox>(*w, "frameROM1")->isHidden());
    EXPECT_TRUE(find<QCheckBox>(*w, "chkROMHardware")->isChecked());
    // Emergency is the bit worth 2, so unticking it alone takes the options from 31 to 29.
    find<QCheckBox>(*w, "chkROMEmergency")->setChecked(false);
    EXPECT_TRUE(w->SaveData());
    EXPECT_EQ(module(1, "PortType").toInt(), 1);
    EXPECT_EQ(byte4(), 31 - 2);

    // The clock card's port now cannot print as well.
    w->SSTab1->setCurrentIndex(kClockTab);
    EXPECT_EQ(find<QComboBox>(*w, "cboSMDRPort")->count(), 1);
}

// A clock's description wraps between words only, however narrow its label:
// squeezed to every width from its longest word's to its whole text's, the
// label never breaks a word such as "12-hour" after its hyphen.
TEST_F(CardScreens, ClockDescriptionsBreakOnlyBetweenWords)
{
    auto w = open();
    w->SSTab1->setCurrentIndex(kClockTab);
    auto* clock = find<QComboBox>(*w, "cboBCDClock1");
    auto* desc = find<QLabel>(*w, "lblClock1Desc");
    // Stops here when either control is missing, because the loop below uses both pointers many
    // times.
    ASSERT_TRUE(clock && desc);
    ASSERT_GT(clock->count(), 0);
    ASSERT_TRUE(desc->wordWrap());
    int withInnerHyphens = 0;
    for (int i = 0; i < clock->count(); ++i) {
        clock->setCurrentIndex(i);
        const QString text = desc->text();
        ASSERT_FALSE(text.isEmpty()) << i;
        // Drawn as plain text, as the check below lays it out.
        ASSERT_TRUE(desc->textFormat() == Qt::PlainText ||
                    (desc->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
            << i;
        // Adds 1 for a text in which a hyphen stands directly between two non-space characters.
        // \x{2011} is the non-breaking hyphen, so the text is counted whichever of the two it
        // uses.
        withInnerHyphens += text.contains(QRegularExpression(QStringLiteral("\\S[-\\x{2011}]\\S")));
        const QFontMetrics metrics(desc->font());
        // Below the width of its longest word a text could not be kept whole at all, so the widths
        // tested start just above it and end where the text fits on one line.
        int longestWord = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
        // The text at each width the label could give it, laid out as the
        // label draws it (the label itself is not resized: the window's
        // layout would give it its own width back, and each resize costs a
        // layout of the window).
        for (int width = longestWord + 1; width <= metrics.horizontalAdvance(text) + 1; ++width) {
            // Gives back the word that was split, or an empty string when the lines break between
            // words only; the word goes into the failure message.
            const QString broken = WordBrokenAtWidth(text, desc->font(), width);
            ASSERT_TRUE(broken.isEmpty()) << "at a width of " << width << ": \"" << broken.toStdString() << '"';
        }
    }
    // The descriptions hold words joined by a hyphen, which the check met.
    EXPECT_GT(withInnerHyphens, 0);
    EXPECT_TRUE(w->close());
}

// Runs the clock card test once for each revision passed as parameter. Its SetUp replaces the one
// in CardScreens instead of calling it, so it has to install the screens itself before opening the
// cards of that revision.
class ClockCard : public CardScreens, public ::testing::WithParamInterface<Single>
{
  protected:
    void SetUp() override
    {
        InstallCardScreens();
        openCards(GetParam());
    }
};

TEST_P(ClockCard, DigitalInAndTheTimeServer)
{
    {
        // Type 24 appears as list position 23 and type 0 as nothing selected. Direction 1 is
        // Digital Out, so the loaded card does not yet conflict with the server.
        db.exec(QStringLiteral("UPDATE DEFAUX SET AClockType=24, BClockType=0, BCDDir=1 WHERE CardNo=2"));
        db.exec(QStringLiteral("UPDATE TIMESERVER SET ServerIP1='10.1.2.3'"));
        guard.messages.asked.clear();
        auto w = open();
        w->SSTab1->setCurrentIndex(kClockTab);
        auto* clock1 = find<QComboBox>(*w, "cboBCDClock1");
        EXPECT_EQ(clock1->currentIndex(), 23);
        EXPECT_EQ(find<QLabel>(*w, "lblClock1Desc")->text(), QStringLiteral("Digital Clock (24 Hour Correction)"));
        EXPECT_EQ(find<QComboBox>(*w, "cboBCDClock2")->currentIndex(), -1);
        EXPECT_EQ(find<QLabel>(*w, "lblClock2Desc")->text(), QString());
        auto* dir = find<QComboBox>(*w, "cboBCDDir");
        EXPECT_EQ(dir->currentText(), QStringLiteral("Digital Out"));
        EXPECT_FALSE(w->InfoChanged());

        choose(dir, QStringLiteral("Digital In"));
        // Cancel keeps the user on the tab with the edit pending and the stored direction at 1, so
        // the same edit can be saved again below.
        guard.messages.answers = {MsgAnswer::Cancel};
        w->SSTab1->setCurrentIndex(0);
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Disable Time Server"));
        EXPECT_EQ(w->SSTab1->currentIndex(), kClockTab);
        EXPECT_TRUE(w->State().SERChanged);
        EXPECT_EQ(module(2, "BCDDir").toInt(), 1);

        // No counts as a successful save: the time server stays, and the combo box has to be set
        // back to Digital Out to match what is stored.
        guard.messages.answers = {MsgAnswer::No};
        EXPECT_TRUE(w->SaveData());
        EXPECT_EQ(module(2, "BCDDir").toInt(), 1);
        EXPECT_EQ(dir->currentText(), QStringLiteral("Digital Out"));

        // The direction must be chosen again because No has just put it back. Yes stores Digital
        // In and switches the time server off, leaving the clock types as they were.
        choose(dir, QStringLiteral("Digital In"));
        guard.messages.answers = {MsgAnswer::Yes};
        EXPECT_TRUE(w->SaveData());
        EXPECT_EQ(module(2, "BCDDir").toInt(), 0);
        EXPECT_FALSE(TimeServerActive());
        EXPECT_EQ(module(2, "AClockType").toInt(), 24);
        EXPECT_EQ(module(2, "BClockType").toInt(), 0);
        EXPECT_TRUE(w->close());
    }
}

// Both revisions must behave alike here. ToolFormatName supplies the part of the test name that
// tells the two runs apart.
INSTANTIATE_TEST_SUITE_P(Revisions, ClockCard, ::testing::Values(kVer4_01, kVer5_08), ToolFormatName);

} // namespace
} // namespace qmb::test
