/*
 * Drives the window that gives a station its graphics output and checks the GRAPHICS row it
 * leaves. Byte1 packs card slot * 16 + ring * 4 + connect, Byte2 holds the LED counted from 0, and
 * Byte3, the relay, is left alone. Each test starts with every output cleared to 7/0/0, makes its
 * choices in the lists and clicks OK or Cancel; answers to questions must be queued before the
 * click.
 */
#include "CardsFixture.h"

#include "editors/cards/ui/GraphicsWindows.h"

#include <QComboBox>
#include <QPushButton>

namespace qmb::test
{
namespace
{

class GraphicsOut : public CardsFixture
{
  protected:
    void SetUp() override { openGraphicsCards(); }
    void answer(MsgAnswer a) { guard.messages.answers.push_back(a); }
};

TEST_F(GraphicsOut, OpeningMakesNoEditAndTheChoicesEncode)
{
    // 7 is slot 0, ring 1 and connect 3 (0 * 16 + 1 * 4 + 3), which the lists show below; 74 is a
    // relay that must survive both edits.
    setGraphics(3, 7, 0, 74);
    {
        frmGraphicsOut w(3);
        EXPECT_FALSE(w.IsChanged());
        EXPECT_EQ(w.cboCard->currentText(), QStringLiteral("None"));
        EXPECT_FALSE(w.cboLED->isEnabled());
        EXPECT_EQ(w.cboRing->currentIndex(), 1);
        EXPECT_EQ(w.cboConnect->currentIndex(), 3);
        w.cboCard->setCurrentIndex(w.cboCard->findText(QStringLiteral("6")));
        w.cboLED->setCurrentIndex(9);
        w.cboRing->setCurrentIndex(2);
        w.cboConnect->setCurrentIndex(3);
        w.cmdOK->click();
    }
    EXPECT_EQ(bytes(3), QStringLiteral("107/9/74")); // 6 * 16 + 2 * 4 + 3
    EXPECT_TRUE(Ctx().config.DataChanged);

    frmGraphicsOut again(3);
    EXPECT_EQ(again.cboCard->currentText(), QStringLiteral("6"));
    EXPECT_EQ(again.cboLED->currentIndex(), 9);
    EXPECT_EQ(again.cboRing->currentIndex(), 2);
    again.cboCard->setCurrentIndex(0);
    again.cmdOK->click();
    // Giving up the card also resets the LED and the ring: ring 2 would have left 11, not 7.
    EXPECT_EQ(bytes(3), QStringLiteral("7/0/74")); // the relay stays
}

TEST_F(GraphicsOut, OutputInUseAsksBeforeTakingTheLed)
{
    setGraphics(8, 4 * 16 + 3, 20);
    // The question names this station number, not the row's own number 8.
    setField(8, "DArchStn", 5);
    frmGraphicsOut w(2);
    w.cboCard->setCurrentIndex(w.cboCard->findText(QStringLiteral("4")));
    w.cboLED->setCurrentIndex(20);
    answer(MsgAnswer::No);
    w.cmdOK->click();
    EXPECT_EQ(
        guard.messages.texts(),
        QStringList{QStringLiteral(
            "This output is already programmed by Station 5.  Do you want to remove the output from Station 5?")});
    // After No both rows are as before and the edit stays open, so OK can be clicked again.
    EXPECT_EQ(bytes(2), QStringLiteral("7/0/0"));
    EXPECT_EQ(bytes(8), QStringLiteral("67/20/0"));
    EXPECT_TRUE(w.IsChanged());
    EXPECT_TRUE(Ctx().config.UnloadCancelled);

    answer(MsgAnswer::Yes);
    w.cmdOK->click();
    // The former holder goes back to the cleared state, so the LED has one owner.
    EXPECT_EQ(bytes(8), QStringLiteral("7/0/0"));
    EXPECT_EQ(bytes(2), QStringLiteral("71/20/0"));
    EXPECT_FALSE(w.IsChanged());
}

TEST_F(GraphicsOut, CancelWritesNothingAndAFailedWriteKeepsTheEdit)
{
    {
        frmGraphicsOut w(2);
        w.cboCard->setCurrentIndex(1);
        w.cmdCancel->click();
    }
    EXPECT_EQ(bytes(2), QStringLiteral("7/0/0"));
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_FALSE(Ctx().config.DataChanged);

    guard.allowErrors();
    // Station 9 holds the first LED of slot 4, the one wanted below. The trigger refuses the row
    // of station 2, whose GraphicsNo is 1.
    setGraphics(9, 4 * 16 + 7, 0);
    db.exec(QStringLiteral("CREATE TRIGGER stop_out BEFORE UPDATE ON GRAPHICS WHEN NEW.GraphicsNo=1 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    frmGraphicsOut w(2);
    w.cboCard->setCurrentIndex(1);
    answer(MsgAnswer::Yes);
    w.cmdOK->click();
    EXPECT_TRUE(w.IsChanged());
    EXPECT_EQ(bytes(9), QStringLiteral("71/0/0")); // the holder keeps its LED
    EXPECT_FALSE(Ctx().config.DataChanged);
}

} // namespace
} // namespace qmb::test
