/*
 * Covers programming LEDs for a run of stations and the report of stations without one. The
 * sequence window takes a card, a first LED and a From and To station, then hands out consecutive
 * LEDs through AssignLedOutputs or, with None as the card, clears the range through
 * ClearLedOutputs. Both work on the GRAPHICS rows, where Byte1 holds the card slot * 16 plus the
 * ring and connect bits and Byte2 the LED counted from 0. The report reads the same rows.
 */
#include "CardsFixture.h"

#include "editors/cards/LedOutputs.h"
#include "editors/cards/ui/LedWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace qmb::test
{
namespace
{

class LedPrograms : public CardsFixture
{
  protected:
    void SetUp() override { openGraphicsCards(); }
    // The station number users see, which messages and lists show in place of the record id.
    int number(int id) const
    {
        return db.scalar(QStringLiteral("SELECT DArchStn FROM DEFINEDARCH WHERE DArchID=?"), {id}).toInt();
    }
    QStringList texts() const { return guard.messages.texts(); }
    void answer(MsgAnswer a) { guard.messages.answers.push_back(a); }
};

// Checks what the lists offer, then that a reversed range is refused without a write.
TEST_F(LedPrograms, TheWindowListsGraphicsCardsAndStations)
{
    frmLEDSeq w;
    QStringList cards;
    for (int i = 0; i < w.cboGraphics->count(); ++i)
        cards << w.cboGraphics->itemText(i);
    EXPECT_EQ(cards, (QStringList{"None", "4", "6"}));
    // The texts count from 1 while the index, which is what gets stored, counts from 0.
    EXPECT_EQ(w.cboLED->count(), 72);
    EXPECT_EQ(w.cboLED->itemText(71), QStringLiteral("72"));
    ASSERT_GT(w.cboFrom->count(), 5);
    // Each entry carries the record id as its data and shows the station number as its text.
    EXPECT_EQ(w.cboFrom->itemData(0).toInt(), 1);
    EXPECT_EQ(w.cboFrom->itemText(0).toInt(), number(1));
    EXPECT_EQ(w.lblGraphics->text(), QStringLiteral("PX-116 Card:"));

    // Choosing a From station moves the To list with it; a To before it is refused.
    w.cboFrom->setCurrentIndex(3);
    EXPECT_EQ(w.cboTo->currentIndex(), 3);
    EXPECT_EQ(w.lblFStation->text(), QStringLiteral("Card: 1  Point: 4"));
    w.cboTo->setCurrentIndex(2);
    w.cboGraphics->setCurrentIndex(1);
    w.cmdProgram->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("The From Station must come before the To Station.")});
    EXPECT_EQ(bytes(3, 2), QStringLiteral("7/0"));
    EXPECT_EQ(bytes(4, 2), QStringLiteral("7/0"));
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(Ctx().config.DataChanged);
}

// Five stations are asked for but the card has three LEDs left from index 69, so stations 1 to 3
// get 69, 70 and 71 and the other two keep none.
TEST_F(LedPrograms, ARunStopsAtTheCardsLastLed)
{
    setGraphics(30, 4 * 16 + 5, 70); // LED "71" of the card, held outside the range
    setGraphics(40, 6 * 16 + 7, 69); // the same LED on another card stays
    frmLEDSeq w;
    w.cboGraphics->setCurrentIndex(1);
    w.cboLED->setCurrentIndex(69);
    w.cboFrom->setCurrentIndex(0);
    w.cboTo->setCurrentIndex(4);
    answer(MsgAnswer::Yes);
    w.cmdProgram->click();
    EXPECT_EQ(bytes(1, 2), QStringLiteral("71/69"));
    EXPECT_EQ(bytes(2, 2), QStringLiteral("71/70"));
    EXPECT_EQ(bytes(3, 2), QStringLiteral("71/71"));
    EXPECT_EQ(bytes(4, 2), QStringLiteral("7/0"));
    EXPECT_EQ(bytes(5, 2), QStringLiteral("7/0"));
    // The holder outside the range loses its LED to station 2; a holder on slot 6 is not affected,
    // since slot and LED count together.
    EXPECT_EQ(bytes(30, 2), QStringLiteral("7/0"));
    EXPECT_EQ(bytes(40, 2), QStringLiteral("103/69"));
    // First the question whether to clear LEDs, then the report naming the last station
    // programmed.
    ASSERT_EQ(guard.messages.asked.size(), 2u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Clear LEDS"));
    EXPECT_EQ(guard.messages.asked[1].text,
              QStringLiteral("Incomplete Programming.  Stopped after Station %1.").arg(number(3)));
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(LedPrograms, NoneClearsAndNoWritesNothing)
{
    setGraphics(1, 71, 5);
    setGraphics(2, 71, 6);
    frmLEDSeq w;
    w.cboGraphics->setCurrentIndex(1);
    // From is still at the first station, so the range is stations 1 and 2.
    w.cboTo->setCurrentIndex(1);
    answer(MsgAnswer::No);
    w.cmdProgram->click();
    EXPECT_EQ(bytes(1, 2), QStringLiteral("71/5"));
    EXPECT_FALSE(Ctx().config.DataChanged);

    // With None as the card the same button clears the range instead of programming it.
    w.cboGraphics->setCurrentIndex(0);
    w.cmdProgram->click();
    EXPECT_EQ(bytes(1, 2), QStringLiteral("7/0"));
    EXPECT_EQ(bytes(2, 2), QStringLiteral("7/0"));
    EXPECT_EQ(texts().last(), QStringLiteral("LED programming completed for selected stations."));
    EXPECT_TRUE(Ctx().config.DataChanged);
}

// Programming and clearing are each one unit: a refusal part way through the range must bring back
// the rows already written.
TEST_F(LedPrograms, AFailedWriteLeavesEveryRowAsItWas)
{
    guard.allowErrors();
    // GraphicsNo 2 is station 3, so stations 1 and 2 come before the refusal.
    db.exec(QStringLiteral("CREATE TRIGGER stop_led BEFORE UPDATE ON GRAPHICS WHEN NEW.GraphicsNo=2 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Starts at -1, so that the 0 below shows the call itself reports no station programmed.
    int programmed = -1;
    EXPECT_FALSE(AssignLedOutputs({1, 2, 3, 4}, 4, 0, programmed));
    EXPECT_EQ(programmed, 0);
    EXPECT_EQ(bytes(1, 2), QStringLiteral("7/0"));
    EXPECT_EQ(bytes(2, 2), QStringLiteral("7/0"));
    setGraphics(1, 71, 1);
    EXPECT_FALSE(ClearLedOutputs({1, 2, 3}));
    EXPECT_EQ(bytes(1, 2), QStringLiteral("71/1"));

    frmLEDSeq w;
    w.cboGraphics->setCurrentIndex(1);
    w.cboTo->setCurrentIndex(3);
    answer(MsgAnswer::Yes);
    w.cmdProgram->click();
    // Just the question was shown; a failed run does not claim completion.
    EXPECT_EQ(texts(), QStringList{guard.messages.asked[0].text});
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(LedPrograms, UnassignedLedsReport)
{
    // Every station of the station cards holds an LED: the headings say so.
    db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=71, Byte2=GraphicsNo % 72"));
    {
        frmUnassignLEDS w;
        EXPECT_EQ(w.lstStations->count(), 0);
        EXPECT_EQ(w.Label1->text(), QStringLiteral("All stations have been assigned a LED."));
        EXPECT_EQ(w.Label2->text(), QString());
    }
    // Records run on from card to card: slot 1 has 24 points, so 24 + 12 is point 12 of slot 2.
    setGraphics(5, 7, 0);       // slot 1, point 5
    // 3 has slot 0 like 7 but other ring bits, so the report must go by the slot and not compare
    // with 7.
    setGraphics(24 + 12, 3, 0); // slot 2 (12 points), point 12, no card slot
    setGraphics(24 + 14, 7, 0); // beyond the stations of the 12-point card
    setField(5, "DArchStn", 12);
    setField(36, "DArchStn", 0);
    frmUnassignLEDS w;
    QStringList lines;
    for (int i = 0; i < w.lstStations->count(); ++i)
        lines << w.lstStations->item(i)->text();
    // Station numbers are padded to three digits, and a station whose number is 0 shows dashes.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("012      Card: 01   Point: 5"),
                                  QStringLiteral("---      Card: 02   Point: 12")}));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("The following stations have not been"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("assigned a LED:"));
}

} // namespace
} // namespace qmb::test
