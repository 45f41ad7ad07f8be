/*
 * Drives the window that gives a station a graphics relay and checks the GRAPHICS row and the
 * card's monitor relay. Byte3 packs card slot * 16 + relay, plus 8 when the activate box is
 * checked. A station without an LED gets one on the relay's card in the same store, and a relay
 * used as the monitor relay is taken only after a question, so one OK can change two tables that
 * must succeed or fail together.
 */
#include "CardsFixture.h"

#include "editors/cards/GraphicsOutput.h"
#include "editors/cards/ui/GraphicsWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace qmb::test
{
namespace
{

class GraphicsRelay : public CardsFixture
{
  protected:
    void SetUp() override
    {
        openGraphicsCards();
        // 255 means that no relay is the monitor relay, so no question comes up unless a test sets
        // one.
        db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET Relay=255"));
    }
    int monitor() const { return db.scalar(QStringLiteral("SELECT Relay FROM INPUTCARDINFO WHERE CardNo=1")).toInt(); }
    // The card comes first, as the relay list is disabled while none is chosen. The box is clicked
    // only if it differs, since a click toggles it.
    void choose(frmGraphicsRelay& w, const char* card, int relay, bool activate)
    {
        w.cboCard->setCurrentIndex(w.cboCard->findText(QLatin1String(card)));
        w.cboRelay->setCurrentIndex(relay);
        if (w.chkActivate->isChecked() != activate)
            w.chkActivate->click();
    }
};

TEST_F(GraphicsRelay, TheRelayEncodesAndBringsTheHighestFreeLed)
{
    // LEDs 71 and 70 of slot 4 are taken, which leaves 69 as the highest free one.
    setGraphics(20, 4 * 16 + 7, 71);
    setGraphics(21, 4 * 16 + 7, 70);
    {
        frmGraphicsRelay w(2);
        EXPECT_FALSE(w.IsChanged());
        EXPECT_FALSE(w.cboRelay->isEnabled());
        choose(w, "4", 2, true);
        w.cmdOK->click();
    }
    // 74 is 4 * 16 + 2 + 8: slot 4, third relay, box checked.
    EXPECT_EQ(bytes(2), QStringLiteral("71/69/74"));
    // A station with an LED keeps it; relay 1 without the box is 64.
    setGraphics(3, 6 * 16 + 7, 5);
    {
        frmGraphicsRelay w(3);
        choose(w, "4", 0, false);
        w.cmdOK->click();
    }
    // The LED stays on slot 6 (103 = 6 * 16 + 7) although the relay is on slot 4.
    EXPECT_EQ(bytes(3), QStringLiteral("103/5/64"));
    // The stored relay shows again; "None" clears only the relay byte.
    frmGraphicsRelay w(2);
    EXPECT_EQ(w.cboCard->currentText(), QStringLiteral("4"));
    EXPECT_EQ(w.cboRelay->currentIndex(), 2);
    EXPECT_TRUE(w.chkActivate->isChecked());
    w.cboCard->setCurrentIndex(0);
    w.cmdOK->click();
    EXPECT_EQ(bytes(2), QStringLiteral("71/69/0"));
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(GraphicsRelay, TheMonitorRelayIsTakenOnlyAfterAsking)
{
    db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET Relay=2 WHERE CardNo=1"));
    frmGraphicsRelay w(2);
    choose(w, "4", 2, false);
    guard.messages.answers.push_back(MsgAnswer::No);
    w.cmdOK->click();
    EXPECT_EQ(bytes(2), QStringLiteral("7/0/0"));
    EXPECT_EQ(monitor(), 2);
    EXPECT_TRUE(w.IsChanged());
    guard.messages.answers.push_back(MsgAnswer::Yes);
    w.cmdOK->click();
    // Yes frees the monitor relay and stores 66 (4 * 16 + 2) with LED 71, as no LED of the card is
    // held.
    EXPECT_EQ(monitor(), 255);
    EXPECT_EQ(bytes(2), QStringLiteral("71/71/66"));
    EXPECT_EQ(guard.messages.asked.front().title, QStringLiteral("Relay in Use"));
}

TEST_F(GraphicsRelay, AFailedWriteUndoesTheMonitorChangeAndCancelWritesNothing)
{
    {
        frmGraphicsRelay w(2);
        choose(w, "6", 4, true);
        w.cmdCancel->click();
    }
    EXPECT_EQ(bytes(2), QStringLiteral("7/0/0"));
    guard.allowErrors();
    db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET Relay=2 WHERE CardNo=1"));
    // Refuses the update that brings the LED, so the change to the monitor relay has to be undone
    // with it.
    db.exec(QStringLiteral("CREATE TRIGGER stop_relay BEFORE UPDATE ON GRAPHICS WHEN NEW.Byte2 <> OLD.Byte2 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(StoreRelay(2, 4, 2, false, true));
    EXPECT_EQ(monitor(), 2);
    EXPECT_EQ(bytes(2), QStringLiteral("7/0/0"));
}

} // namespace
} // namespace qmb::test
