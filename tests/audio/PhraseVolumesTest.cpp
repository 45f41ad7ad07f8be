// Phrase Volumes: the offsets' stored bytes, what Apply writes, the close
// question after a store that failed, and Defaults.
#include "audio/VoiceVolumes.h"
#include "audio/ui/frmVoiceVolumes.h"
#include "core/Capabilities.h"
#include "core/State.h"
#include "startup/DefaultRows.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace qmb;
using qmb::test::ColumnText;

namespace
{

// Each test starts from default rows with the odd cases planted: phrase 24 has a description, 25
// and 26 hold the bytes at the two ends of the offset range, and PhoneVolume lies above what its
// slider can show.
class PhraseVolumesTest : public ::testing::Test
{
  protected:
    // The members below are built before this body runs, so the default rows and the UPDATEs land
    // in the scratch databases.
    PhraseVolumesTest()
    {
        InitSysOptions(4);
        DefaultVoiceChip();
        DefaultVoiceVolumes();
        db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='Fire Drill' WHERE PhraseID=24"));
        db.exec(QStringLiteral("UPDATE VOICEVOLUMES SET Offset=? WHERE PhraseID=?"), {127, 25});
        db.exec(QStringLiteral("UPDATE VOICEVOLUMES SET Offset=? WHERE PhraseID=?"), {128, 26});
        // 300 is out of range on purpose: the window opens that slider at 128, and 128 is also
        // what a later store of the master volumes writes back.
        db.exec(QStringLiteral("UPDATE MISC SET SpeakerVolume=200, PhoneVolume=300"));
    }

    // The window has to be shown, because isVisible() on a child such as the offset slider is
    // false as long as its window is hidden.
    std::unique_ptr<frmVoiceVolumes> open()
    {
        auto w = std::make_unique<frmVoiceVolumes>();
        w->show();
        return w;
    }
    // item() gives null for a cell that holds no item, so ask only for rows the grid lists. Row 0
    // is phrase 24.
    QString cell(frmVoiceVolumes& w, int row, int column) const { return w.grdVolumes->item(row, column)->text(); }
    // Gives the raw bytes of phrases 24 to 26, not the signed offsets: a fresh fixture reads
    // "0,127,128", where 128 stands for -128.
    std::string offsets() const
    {
        return ColumnText(db, QStringLiteral("SELECT Offset FROM VOICEVOLUMES WHERE PhraseID IN (24, 25, 26) "
                                             "ORDER BY PhraseID"))
            .toStdString();
    }
    std::string misc() const
    {
        return ColumnText(db, QStringLiteral("SELECT SpeakerVolume||'/'||PhoneVolume FROM MISC")).toStdString();
    }
    /// Moves the offset slider of a grid row as the user would.
    void setOffset(frmVoiceVolumes& w, int row, int value)
    {
        // The slider belongs to the current row, so the row is selected before the value is set.
        w.grdVolumes->setCurrentCell(row, 1);
        // A failed ASSERT leaves only this helper; the calling test goes on with the offset
        // unmoved.
        ASSERT_TRUE(w.SliderOffset->isVisible());
        // QSlider signals a change only when the value differs, so a test has to pass an offset
        // other than the one the row already has.
        w.SliderOffset->setValue(value);
    }

    // The order matters: db is taken from ConfigDb() only after the scratch databases are in
    // place, and is let go before them.
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
    Db db = ConfigDb();
};

} // namespace

TEST(PhraseVolumeBytes, OffsetsAndTheirStoredBytes)
{
    // An offset is kept in one byte as two's complement: a negative one is stored as offset + 256,
    // so -1 becomes 255 and -128 becomes 128, and a byte from 128 up reads back as byte - 256. The
    // cases cover zero, both signs and both ends.
    const struct {
        int offset;
        int byte;
        const char* text;
    } cases[] = {{0, 0, "0"}, {5, 5, "+5"}, {127, 127, "+127"}, {-1, 255, "-1"}, {-128, 128, "-128"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.byte, ByteFromOffset(c.offset));
        EXPECT_EQ(c.offset, OffsetFromByte(c.byte));
        EXPECT_EQ(c.text, OffsetText(c.offset).toStdString());
    }
    // Outside -128 to 127 the result is 0 and not a wrapped byte. Wrapping would store 200 as a
    // byte that reads back as -56, and -129 as one that reads back as +127.
    EXPECT_EQ(0, ByteFromOffset(200));
    EXPECT_EQ(0, ByteFromOffset(-129));
}

TEST_F(PhraseVolumesTest, TheGridListsPhrasesWithBothRowsAndTheirOffsets)
{
    // Breaks the pairing from both sides: phrase 27 loses its volume row, and 0 gains a phrase
    // row, so that 0 has to be kept out by its number.
    db.exec(QStringLiteral("DELETE FROM VOICEVOLUMES WHERE PhraseID=27"));
    db.exec(QStringLiteral("INSERT INTO VOICECHIP (PhraseID) VALUES (0)"));
    auto w = open();
    EXPECT_EQ(103, w->grdVolumes->rowCount()) << "27 has no volume row, 0 to 23 no phrase, 0 is never shown";
    EXPECT_EQ("24 - Fire Drill", cell(*w, 0, 0).toStdString());
    // A phrase without a description still gets its number and the dash.
    EXPECT_EQ("25 - ", cell(*w, 1, 0).toStdString());
    EXPECT_EQ("0|+127|-128", (cell(*w, 0, 1) + "|" + cell(*w, 1, 1) + "|" + cell(*w, 2, 1)).toStdString());
    EXPECT_EQ(200, w->SliderSpeaker->value());
    EXPECT_EQ(128, w->SliderPhone->value()) << "a stored value out of range opens at 128";
    // Showing 128 in place of the stored 300 is not counted as a change, so merely opening the
    // window offers nothing to save.
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_FALSE(w->cmdApply->isEnabled());
    EXPECT_TRUE(w->AskSave());
}

TEST_F(PhraseVolumesTest, ApplyWritesOnlyWhatMoved)
{
    // The window reads the rows here. The UPDATEs that follow change the database behind its back,
    // so any row Apply writes shows by losing the planted value.
    auto w = open();
    // A master volume alone: MISC only.
    db.exec(QStringLiteral("UPDATE VOICEVOLUMES SET Offset=9 WHERE PhraseID=24"));
    w->SliderSpeaker->setValue(10);
    EXPECT_TRUE(w->MainChanged());
    EXPECT_TRUE(w->cmdApply->isEnabled());
    EXPECT_TRUE(guard.mainWindow.savePossible);
    w->cmdApply->click();
    // Both master volumes are written from the sliders although only one moved, so the phone's
    // stored 300 becomes 128.
    EXPECT_EQ("10/128", misc());
    EXPECT_EQ("9,127,128", offsets()) << "the offsets were not written";
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_TRUE(Ctx().config.DataChanged);

    // Offsets alone: every listed row, not MISC.
    db.exec(QStringLiteral("UPDATE MISC SET SpeakerVolume=1"));
    setOffset(*w, 2, 127);
    EXPECT_EQ("+127", cell(*w, 2, 1).toStdString());
    setOffset(*w, 1, -128);
    EXPECT_TRUE(w->OffsetsChanged());
    EXPECT_FALSE(w->MainChanged());
    w->cmdApply->click();
    // Row 1 is phrase 25, now -128 and stored as 128; row 2 is phrase 26, now +127.
    EXPECT_EQ("0,128,127", offsets()) << "the grid's 0 is written over the 9 too";
    EXPECT_EQ("1/128", misc());
    EXPECT_FALSE(w->SliderOffset->isVisible());
}

TEST_F(PhraseVolumesTest, AStoreThatFindsNoMiscRowAsksBeforeClosing)
{
    // An UPDATE that matches no row is no SQL error, yet the window must treat it as a failed
    // store, or the user's volumes would be lost unnoticed.
    db.exec(QStringLiteral("DELETE FROM MISC"));
    auto w = open();
    EXPECT_EQ(128, w->SliderSpeaker->value());
    w->SliderPhone->setValue(90);

    // Close, save (Yes), the store fails: keep the window (No).
    guard.messages.answers = {MsgAnswer::Yes, MsgAnswer::No};
    // close() gives false when the window refuses. The first answer goes to the question about
    // saving, the second to the question about discarding.
    EXPECT_FALSE(w->close());
    // Fatal, because asked[1] is read next.
    ASSERT_EQ(2u, guard.messages.asked.size());
    EXPECT_EQ("Data Error", guard.messages.asked[1].title.toStdString());
    EXPECT_EQ("Phrase Volumes could not be completely saved.  Do you want to discard any unsaved changes and "
              "continue to close?",
              guard.messages.asked[1].text.toStdString());
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_TRUE(Ctx().config.UnloadCancelled);

    // The same, discarding this time.
    guard.messages.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->InfoChanged());
}

TEST_F(PhraseVolumesTest, AFailedWriteRollsEveryRowBack)
{
    auto w = open();
    setOffset(*w, 0, 4);
    w->SliderPhone->setValue(50);
    // Only the MISC update is refused; the offset row could be written on its own.
    db.exec(QStringLiteral("CREATE TRIGGER noPhone BEFORE UPDATE ON MISC BEGIN SELECT RAISE(ABORT, 'no'); END"));
    guard.allowErrors();
    EXPECT_FALSE(w->SaveData());
    // Phrase 24 still holds 0 and not 4: offsets and master volumes are stored together or not at
    // all.
    EXPECT_EQ("0,127,128", offsets());
    EXPECT_TRUE(w->InfoChanged());
}

TEST_F(PhraseVolumesTest, DefaultsMarkOnlyWhatTheyChange)
{
    // Puts every row at its default, offset 0 and volumes 128, so that the first press of Defaults
    // has nothing to move.
    db.exec(QStringLiteral("UPDATE VOICEVOLUMES SET Offset=0"));
    db.exec(QStringLiteral("UPDATE MISC SET SpeakerVolume=128, PhoneVolume=128"));
    auto w = open();
    w->findChild<QPushButton*>(QStringLiteral("cmdDefaults"))->click();
    EXPECT_FALSE(w->InfoChanged()) << "everything already held its default";

    setOffset(*w, 3, -7);
    w->SliderPhone->setValue(3);
    // Saving clears the change marks, so the marks seen after the second press can come only from
    // Defaults.
    w->SaveData();
    ASSERT_FALSE(w->InfoChanged());
    w->findChild<QPushButton*>(QStringLiteral("cmdDefaults"))->click();
    EXPECT_TRUE(w->OffsetsChanged());
    EXPECT_TRUE(w->MainChanged());
    EXPECT_EQ("0", cell(*w, 3, 1).toStdString());
    EXPECT_EQ(128, w->SliderPhone->value());

    // Cancel drops the changes without a question.
    w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_TRUE(guard.messages.asked.empty());
    // 3 is the value saved above; the 128 that Defaults put on the slider was never stored.
    EXPECT_EQ("3", ColumnText(db, QStringLiteral("SELECT PhoneVolume FROM MISC")).toStdString());
}
