// A station's day and night call inputs: the voice phrase inputs of the
// general I/O cards offered, the choice stored in CBINPUTMAPS.
#include "CardsFixture.h"

#include "core/StoreEdits.h"
#include "editors/cards/CallInputs.h"
#include "editors/cards/ui/CardScreens.h"
#include "editors/cards/ui/GraphicsWindows.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "startup/VoiceChipImage.h"
#include "support/ModalDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace qmb::test
{
namespace
{

// Entries as the day and night lists show them, with slot and input padded to two digits.
// ParseCallInputText reads both numbers back out of this text, so a change of format has to suit
// the parser as well.
const QString kPlay = QStringLiteral("Card: 05  Input: 07 - ( Play Phrase 30 - Fire Drill )");
const QString kCancelAll = QStringLiteral("Card: 06  Input: 02 - ( Cancel All Phrases )");
const QString kCancelOne = QStringLiteral("Card: 06  Input: 03 - ( Cancel Phrase 40 )");

// Five voice or other inputs are set up on two general I/O cards, of which three may be offered;
// the tests pick them by their place in the list.
class GraphicsInput : public CardsFixture
{
  protected:
    void SetUp() override
    {
        // General I/O cards in slots 5 (card 1) and 6 (card 2).
        openConfig(kVer5_08, letters({{1, "A"}, {2, "A"}, {3, "K"}, {5, "I"}, {6, "I"}}));
        // Input rows are keyed by card number, while the texts and CBINPUTMAPS speak of slots, so
        // the tie between the two is fixed here.
        db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot=5 WHERE CardNo=1"));
        db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot=6 WHERE CardNo=2"));
        db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='Fire Drill' WHERE PhraseID=30"));
        db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='' WHERE PhraseID=40"));
        // Row ids run through the cards 72 inputs at a time: (card - 1) * 72 + input, so 72 + 2 is
        // input 2 of card 2. The fourth value tells the voice inputs apart: a play count, or 96,
        // 97 and 98 as noted on each line.
        setRow(7, {1, 30, 0, 3, 0, 0});       // slot 5 input 7: plays phrase 30 three times
        setRow(9, {1, 31, 0, 98, 0, 0});      // plays while the input is active: not offered
        setRow(10, {32, 0, 0, 0, 0, 0});      // another kind: not offered
        setRow(72 + 2, {1, 0, 0, 97, 0, 0});  // slot 6 input 2: cancels every phrase
        setRow(72 + 3, {1, 40, 0, 96, 0, 0}); // slot 6 input 3: cancels phrase 40
        // Cleared last, so that a set flag in a test comes from the window and not from this
        // setup.
        Ctx().config.DataChanged = false;
    }
    // Gives day slot, day input, night slot and night input, with the inputs stored less one. Slot
    // 5 input 7 for the day and nothing for the night reads 5/6/0/0; a slot of 0 stands for None.
    QString map(int station) const
    {
        return QString::fromStdString(
            col(QStringLiteral("SELECT Byte1High || '/' || Byte2 || '/' || Byte1Low || '/' || Byte3 FROM CBINPUTMAPS "
                               "WHERE StationID=?"),
                {station}));
    }
    static QStringList items(QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
};

// Three windows are opened in turn on station 1: the first stores a day input, the second adds a
// night input through the close box, the third sets both back to None.
TEST_F(GraphicsInput, OffersTheVoiceInputsAndStoresTheChoice)
{
    // The offered texts include the phrase description, so the lookup is checked before a window
    // builds its lists.
    ASSERT_EQ(GetVChipPhraseDesc(30), QStringLiteral("Fire Drill"));
    ASSERT_EQ(map(1), QStringLiteral("0/0/0/0"));
    {
        frmGraphicsInput w(1);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("PX-116 Input"));
        EXPECT_EQ(w.lblMsg->text(), QStringLiteral("PX-116 inputs programmed for 'Control Voice Chip Phrase' may be "
                                                   "activated automatically when a call is initiated from this "
                                                   "station."));
        // The order counts, since the tests choose by index: None, then by slot and input. Phrase
        // 40 has an empty description, so its text ends after the number without a dash.
        const QStringList offered{QStringLiteral("None"), kPlay, kCancelAll, kCancelOne};
        EXPECT_EQ(items(w.cboInputDay), offered);
        EXPECT_EQ(items(w.cboInputNight), offered);
        EXPECT_EQ(w.cboInputDay->currentText(), QStringLiteral("None"));
        EXPECT_FALSE(w.IsChanged());
        w.cboInputDay->setCurrentIndex(1);
        EXPECT_TRUE(w.IsChanged());
        // The main window offers saving as soon as the choice changes, before OK has stored
        // anything.
        EXPECT_TRUE(guard.mainWindow.savePossible);
        w.cmdOK->click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(map(1), QStringLiteral("5/6/0/0"));
    EXPECT_TRUE(Ctx().config.DataChanged);
    {
        frmGraphicsInput w(1);
        EXPECT_EQ(w.cboInputDay->currentText(), kPlay);
        EXPECT_EQ(w.cboInputNight->currentText(), QStringLiteral("None"));
        // Shown first, so that the hidden state checked below is the result of closing.
        w.show();
        w.cboInputNight->setCurrentIndex(3);
        w.close(); // the close box stores like OK
        EXPECT_FALSE(w.isVisible());
    }
    // The day half keeps 5/6 while slot 6 input 3 is added as 6/2.
    EXPECT_EQ(map(1), QStringLiteral("5/6/6/2"));
    {
        frmGraphicsInput w(1);
        w.cboInputDay->setCurrentIndex(0);
        w.cboInputNight->setCurrentIndex(0);
        w.cmdOK->click();
    }
    EXPECT_EQ(map(1), QStringLiteral("0/0/0/0"));
    EXPECT_TRUE(guard.messages.asked.empty());
}

// Stored inputs that are not on offer show a text of their own, and OK stores neither half while
// one of them remains.
TEST_F(GraphicsInput, AnInputNoLongerOfferedIsRefusedUntilChanged)
{
    // Slot 3 holds a one-way card now; slot 5's input 9 plays while active.
    db.exec(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=3, Byte2=9, Byte1Low=5, Byte3=8 WHERE StationID=2"));
    frmGraphicsInput w(2);
    EXPECT_EQ(w.cboInputDay->currentText(), QStringLiteral("Invalid Input Assigned"));
    EXPECT_EQ(w.cboInputNight->currentText(), QStringLiteral("Invalid Input Assigned"));
    EXPECT_FALSE(w.IsChanged());
    w.show();
    // Only the night input is corrected, so the day input is the one the message names.
    w.cboInputNight->setCurrentIndex(1);
    w.cmdOK->click();
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text,
              QStringLiteral("An invalid input is currently assigned to the Input Day feature."));
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Invalid Input"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.IsChanged());
    // Tells whoever asked the window to close that it stayed open.
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_EQ(map(2), QStringLiteral("3/9/5/8"));
    w.cboInputDay->setCurrentIndex(0);
    w.cmdOK->click();
    EXPECT_FALSE(w.isVisible());
    // The night choice made before the refusal is still in the window and is stored now: slot 5
    // input 7 as 5/6.
    EXPECT_EQ(map(2), QStringLiteral("0/0/5/6"));
}

// Three ways to end without a stored choice: Cancel, a station that has no row to update, and a
// write the database refuses.
TEST_F(GraphicsInput, CancelAStationWithoutARowAndAFailedWriteStoreNothing)
{
    {
        frmGraphicsInput w(1);
        w.cboInputDay->setCurrentIndex(2);
        w.cmdCancel->click();
    }
    EXPECT_EQ(map(1), QStringLiteral("0/0/0/0"));
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_FALSE(Ctx().config.DataChanged);

    // Without a row the edit cannot be stored and nothing is said.
    db.exec(QStringLiteral("DELETE FROM CBINPUTMAPS WHERE StationID=3"));
    {
        frmGraphicsInput w(3);
        w.show();
        EXPECT_EQ(w.cboInputDay->currentText(), QStringLiteral("None"));
        w.cboInputDay->setCurrentIndex(1);
        w.cmdOK->click();
        // OK leaves the window open because nothing was stored; Cancel is then the way out.
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(guard.messages.asked.empty());
        w.cmdCancel->click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(count(QStringLiteral("CBINPUTMAPS WHERE StationID=3")), 0);

    guard.allowErrors();
    failWrites("CBINPUTMAPS");
    // Unlike the missing row above, a refused write does put up a message.
    EXPECT_FALSE(StoreCallInputMap(1, {5, 7}, {}));
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});
    EXPECT_EQ(map(1), QStringLiteral("0/0/0/0"));
}

// The window has just the text of the chosen entry to go by when it stores, so texts that name no
// input must give 0 for both numbers, which is stored as None.
TEST_F(GraphicsInput, TextsCarryTheSlotAndInputWhereSavingReadsThem)
{
    const struct {
        QString text;
        int card, input;
    } cases[] = {
        {kPlay, 5, 7},
        {QStringLiteral("Card: 15  Input: 72 - ( Cancel All Phrases )"), 15, 72},
        {QStringLiteral("Invalid Input Assigned"), 0, 0},
        {QStringLiteral("None"), 0, 0},
        {QString(), 0, 0},
    };
    for (const auto& c : cases) {
        const CallInputPick p = ParseCallInputText(c.text);
        EXPECT_EQ(p.card, c.card) << c.text.toStdString();
        EXPECT_EQ(p.input, c.input) << c.text.toStdString();
    }
    // The arguments are slot, input, play count and phrase; the description is looked up from the
    // phrase number.
    EXPECT_EQ(CallInputText(5, 7, 3, 30), kPlay);
    // Nothing is offered on a system without voice.
    EXPECT_EQ(OfferedCallInputs(4).size(), 3u);
    EXPECT_TRUE(OfferedCallInputs(1).empty());
}

// Runs the whole path from the station screen: button, modal window, choice, stored row.
TEST_F(GraphicsInput, TheStationScreensInputButtonOpensTheWindow)
{
    // Has to come before the click, as it connects the screen's button with the window.
    InstallGraphicsWindows();
    frmSystemConfig config;
    config.show();
    // The scroll bar selects the station, here station 4, whose row is checked at the end.
    config.HScroll1->setValue(4);
    ASSERT_FALSE(config.cmdGraphicsInput->isHidden());
    ASSERT_TRUE(config.cmdGraphicsInput->isEnabled());
    ModalDriver driver;
    // The step is queued before the click because the click does not return until the modal window
    // is closed. The cast relies on the window name given here.
    driver.then(QStringLiteral("frmGraphicsInput"), [](QWidget* d) {
        auto* w = static_cast<frmGraphicsInput*>(d);
        w->cboInputDay->setCurrentIndex(3);
        ClickButton(d, "cmdOK");
    });
    driver.start();
    config.cmdGraphicsInput->click();
    EXPECT_TRUE(driver.done());
    // Entry 3 is slot 6 input 3, stored with the input less one.
    EXPECT_EQ(map(4), QStringLiteral("6/2/0/0"));
}

} // namespace
} // namespace qmb::test
