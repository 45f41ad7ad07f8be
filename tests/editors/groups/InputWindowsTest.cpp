/*
 * Drives the CPU input window and the forced-audio window through their widgets, then reads the
 * INPUTS and DEFTONES tables to see what was stored. A test prepares rows, opens a window, edits
 * its lists and leaves by Apply, OK, Cancel or close. Message boxes are answered and recorded by
 * guard, so an answer has to be queued before the step that asks for it. The shared config flag
 * DataChanged tells whether a store took place.
 */
#include "GroupFixture.h"

#include "core/StoreEdits.h"
#include "editors/groups/RelayRecords.h"
#include "editors/groups/ui/frmForceGroup.h"
#include "editors/groups/ui/frmInputs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace qmb::test
{
namespace
{

class InputWindows : public GroupFixture
{
  protected:
    template <class W> std::unique_ptr<W> open(Single version)
    {
        // The configuration must be open before the window is built, since the window's layout
        // depends on the version.
        openConfig(version);
        auto w = std::make_unique<W>();
        // The unique_ptr owns the window. With delete-on-close left on, closing would free it as
        // well, and the tests read its widgets after that.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    static void pick(QComboBox* c, const QString& startsWith)
    {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(startsWith)) {
                c->setCurrentIndex(i);
                return;
            }
        // A missing entry is recorded as a failure but does not stop the test, which goes on with
        // the old selection.
        ADD_FAILURE() << "no entry " << startsWith.toStdString();
    }
    std::string inputs() const
    {
        return col(QStringLiteral("SELECT Type || '/' || Byte1 || '/' || Byte2 || '/' || Byte3 || '/' || Byte4 "
                                  "FROM INPUTS ORDER BY InputNo"));
    }
};

TEST_F(InputWindows, PagesStoreTheForceAudioGroupBytes)
{
    db.exec(QStringLiteral("UPDATE INPUTS SET Type=11 WHERE InputNo=3")); // not offered without time groups
    // Both values lie outside the lists: 200 is past the last group, and 14 is binary 1110, whose
    // low three bits give 6.
    db.exec(QStringLiteral("UPDATE INPUTS SET Type=48, Byte1=5, Byte2=200, Byte3=14 WHERE InputNo=4"));
    auto w = open<frmInputs>(kVer5_08);
    EXPECT_TRUE(w->UseInputPages());
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_FALSE(w->cmdApply->isEnabled());
    EXPECT_EQ(w->cboValue[2]->currentText(), QStringLiteral("00 - Not Used"));
    EXPECT_EQ(w->cboValue[3]->currentText(), QStringLiteral("48 - Force Audio Group"));
    EXPECT_FALSE(w->cboAction[3]->isHidden()) << "a stored 48 opens with its lists shown";
    EXPECT_EQ(w->cboGroup[3]->currentIndex(), 0) << "a group beyond the list shows All Call";
    EXPECT_EQ(w->cboPriority[3]->currentIndex(), 0) << "low bits 6 match no priority";

    pick(w->cboValue[1], QStringLiteral("48 - "));
    EXPECT_FALSE(w->cboAction[1]->isHidden());
    w->cboAction[1]->setCurrentIndex(w->cboAction[1]->findData(5));
    w->cboGroup[1]->setCurrentIndex(3);
    pick(w->cboPriority[1], QStringLiteral("4 - "));
    pick(w->cboValue[0], QStringLiteral("01 - "));
    EXPECT_TRUE(w->cmdApply->isEnabled());
    w->cmdApply->click();
    EXPECT_FALSE(w->cmdApply->isEnabled());
    EXPECT_TRUE(Ctx().config.DataChanged);
    // Apply writes the rows as shown, not as found: input 3 loses its type 11 and becomes 255, and
    // input 4 has group 200 replaced by 0 and Byte3 14 by 1.
    EXPECT_EQ(inputs(), "1/0/0/0/0,48/5/3/4/0,255/0/0/0/0,48/5/0/1/0,255/0/0/0/0,255/0/0/0/0");
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(InputWindows, TimeGroupLayoutAndClosing)
{
    auto w = open<frmInputs>(kVer4_01);
    EXPECT_FALSE(w->UseInputPages());
    EXPECT_FALSE(w->frameStnd->isHidden());
    EXPECT_TRUE(w->SSTab1->isHidden());
    EXPECT_EQ(w->cboInputs[0]->findText(QStringLiteral("48 - Force Audio Group")), -1);
    EXPECT_NE(w->cboInputs[0]->findText(QStringLiteral("11 - Force Audio to Time Group 1")), -1);

    const std::string before = inputs();
    pick(w->cboInputs[2], QStringLiteral("11 - "));
    // Cancel at the prompt vetoes the close, so the window and its edit remain for the Cancel
    // button below.
    guard.messages.answers.push_back(MsgAnswer::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(guard.messages.texts(), QStringList{QStringLiteral("Accept changes to CPU Inputs?")});
    EXPECT_EQ(inputs(), before);
    w->cmdCancel->click();
    EXPECT_EQ(inputs(), before) << "Cancel stores nothing";
}

TEST_F(InputWindows, OkStoresWithoutAskingAndAFailedWriteKeepsTheWindow)
{
    auto w = open<frmInputs>(kVer4_01);
    guard.allowErrors();
    pick(w->cboInputs[0], QStringLiteral("02 - "));
    failWrites("INPUTS");
    w->cmdApply->click();
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_FALSE(Ctx().config.DataChanged);
    db.exec(QStringLiteral("DROP TRIGGER fail_INPUTS"));
    w->cmdOK->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(intOf(QStringLiteral("SELECT Type FROM INPUTS WHERE InputNo=1")), 2);
    // Still the one failure message from Apply, so OK asked nothing.
    EXPECT_EQ(guard.messages.asked.size(), 1u);
}

TEST_F(InputWindows, ForcedAudioStoresAllEightRows)
{
    db.exec(QStringLiteral("UPDATE DEFTONES SET Tone=24 WHERE ListNo=2"));
    auto w = open<frmForceGroup>(kVer4_01);
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_EQ(EntryNumber(w->cboAction[1]->currentText()), 24);
    EXPECT_EQ(w->cboAction[0]->currentIndex(), 0) << "tone 0 is not offered";
    w->cmdApply->click();
    EXPECT_FALSE(Ctx().config.DataChanged) << "Apply with no edit stores nothing";

    pick(w->cboAction[0], QStringLiteral("09 - "));
    w->cmdOk->click();
    EXPECT_TRUE(guard.messages.asked.empty());
    // The third list was never touched, yet OK stores the entry it shows, so the expected tone is
    // read from the list itself.
    const int first = EntryNumber(w->cboAction[2]->itemText(0));
    EXPECT_EQ(col(QStringLiteral("SELECT Tone || '/' || Duration FROM DEFTONES WHERE ListNo IN (1, 2, 3) "
                                 "ORDER BY ListNo")),
              "9/2,24/0," + std::to_string(first) + "/3");
    EXPECT_TRUE(Ctx().config.DataChanged);
}

} // namespace
} // namespace qmb::test
