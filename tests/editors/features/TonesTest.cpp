/*
 * Checks the tone rates window and the tone control window, both opened from the main window's
 * menu under several system types and formats. Test rows go straight into the database before a
 * window is opened, because the window loads them at that moment. The tests then change widgets,
 * call SaveData and read the rows again, which shows what was written rather than what was
 * displayed. The stored value 255 recurs as the mark for a disabled tone or phrase, for continuous
 * sound and for no repeat.
 */
#include "WindowFixture.h"

#include "editors/features/OptionSettings.h"
#include "editors/features/ui/frmInitTones.h"
#include "editors/features/ui/frmToneControl.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <string>
#include <tuple>

namespace qmb::test
{
namespace
{

class InitTones : public WindowFixture
{
  protected:
    // Writes raw values, including combinations the window itself would not save, so that loading
    // can be tested with them.
    void setRate(int id, int type, int on, int off) const
    {
        db.exec(QStringLiteral("UPDATE PROGRAMTONERATES SET Type=?, OnTime=?, OffTime=? WHERE ProgramToneRatesId=?"),
                {type, on, off, id});
    }
    // Joins the three columns into one text such as 1/30/40, so a single comparison covers the
    // row.
    std::string rate(int id) const
    {
        return col(QStringLiteral("SELECT Type || '/' || OnTime || '/' || OffTime FROM PROGRAMTONERATES "
                                  "WHERE ProgramToneRatesId=?"),
                   {id});
    }
    frmInitTones* openIt() { return open<frmInitTones>("mnuInitializeTones", "frmInitTones"); }
    /// An edit on the last tab, so that a save writes every row.
    static void touch(frmInitTones* w) { w->TimeOn[5]->setCurrentIndex(w->TimeOn[5]->currentIndex() == 3 ? 4 : 3); }
};

TEST_F(InitTones, ADisabledToneLoadsDisabledWhereTonesCanBeDisabled)
{
    openConfig(4, kVer5_08);
    setRate(1, 255, 30, 40);
    frmInitTones* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_EQ(w->cboTone[0]->currentText(), QStringLiteral("0 - Disabled"));
    for (QWidget* c : std::initializer_list<QWidget*>{w->ckContinuous[0], w->ckRepeating[0], w->TimeOn[0],
                                                      w->TimeOff[0], w->lblOn[0], w->lblOff[0]})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // The stored 30 and 40 are not shown for a disabled tone: both lists rest at 2.0, and saving
    // replaces all three values with 255.
    EXPECT_EQ(w->TimeOn[0]->currentText(), QStringLiteral("2.0"));
    EXPECT_EQ(w->TimeOff[0]->currentText(), QStringLiteral("2.0"));
    touch(w);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(rate(1), "255/255/255");
}

TEST_F(InitTones, ADisabledToneLoadsAsTheFirstToneWhereTonesCannotBeDisabled)
{
    openConfig(4, kVer4_01);
    setRate(1, 255, 30, 40);
    frmInitTones* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboTone[0]->currentText(), QStringLiteral("1 - 683 Hz"));
    // Times are stored in tenths of a second, so 30 shows as 3.0 and 40 as 4.0. Only the tone
    // falls back to 1; its times survive loading and saving.
    EXPECT_EQ(w->TimeOn[0]->currentText(), QStringLiteral("3.0"));
    EXPECT_TRUE(w->ckRepeating[0]->isChecked());
    EXPECT_EQ(w->TimeOff[0]->currentText(), QStringLiteral("4.0"));
    touch(w);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(rate(1), "1/30/40");
}

TEST_F(InitTones, ContinuousLoadsLockedAndSavesBothTimesAs255)
{
    openConfig(4, kVer5_08);
    // An on time of 255 means continuous and overrides the off time of 7, which is saved as 255.
    setRate(2, 5, 255, 7);
    setRate(3, 3, 12, 255); // no such tone on this system: the first entry
    setRate(4, 6, 0, 255);  // an on time of 0 shows as 0.1 s
    frmInitTones* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ckContinuous[1]->isChecked());
    EXPECT_FALSE(w->ckRepeating[1]->isChecked());
    EXPECT_FALSE(w->ckRepeating[1]->isEnabled());
    EXPECT_FALSE(w->TimeOn[1]->isEnabled());
    EXPECT_EQ(w->TimeOn[1]->currentText(), QStringLiteral("2.0"));
    EXPECT_EQ(w->cboTone[2]->currentText(), QStringLiteral("0 - Disabled"));
    EXPECT_EQ(w->TimeOn[3]->currentText(), QStringLiteral("0.1"));
    // An off time of 255 means that the tone does not repeat, so its list is locked at the resting
    // 2.0.
    EXPECT_FALSE(w->ckRepeating[3]->isChecked());
    EXPECT_FALSE(w->TimeOff[3]->isEnabled());
    EXPECT_EQ(w->TimeOff[3]->currentText(), QStringLiteral("2.0"));
    w->TimeOn[1]->setCurrentIndex(50); // hidden behind Continuous: not written
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(rate(2), "5/255/255");
    // Saving also writes the corrections made while loading: the unavailable tone 3 becomes
    // disabled, and the on time of 0 becomes 1 in row 4.
    EXPECT_EQ(rate(3), "255/255/255");
    EXPECT_EQ(rate(4), "6/1/255");
}

TEST_F(InitTones, ChimesHaveAFixedOnTimeAndMayStillRepeat)
{
    openConfig(1, kVer4_01);
    setRate(1, 1, 10, 255);
    frmInitTones* w = openIt();
    ASSERT_NE(w, nullptr);
    // Nine entries without a Disabled one, so here the tone number is the index plus 1.
    ASSERT_EQ(w->cboTone[0]->count(), 9);
    // Ticked first, so that choosing a chime has something to clear.
    w->ckContinuous[0]->setChecked(true);
    w->cboTone[0]->setCurrentIndex(8); // 9 - Dual Chime
    EXPECT_EQ(w->TimeOn[0]->currentText(), QStringLiteral("2.5"));
    EXPECT_FALSE(w->TimeOn[0]->isEnabled());
    EXPECT_FALSE(w->ckContinuous[0]->isChecked());
    EXPECT_FALSE(w->ckContinuous[0]->isEnabled());
    EXPECT_TRUE(w->ckRepeating[0]->isEnabled());
    for (int entry : {2, 3, 6, 7}) { // 3, 4, 7 and 8
        w->cboTone[0]->setCurrentIndex(entry);
        EXPECT_EQ(w->TimeOn[0]->currentText(), QStringLiteral("1.5")) << entry;
    }
    w->ckRepeating[0]->setChecked(true);
    // Entry 9 is 1.0 s, stored as 10. The loop ended on entry 7, which is tone 8 with its fixed
    // 1.5 s, hence 8/15/10.
    w->TimeOff[0]->setCurrentIndex(9);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(rate(1), "8/15/10");
}

TEST_F(InitTones, ContinuousClearsRepeatingAndGivesItBack)
{
    openConfig(4, kVer5_08);
    setRate(1, 6, 10, 20);
    frmInitTones* w = openIt();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ckRepeating[0]->isChecked());
    w->ckContinuous[0]->setChecked(true);
    EXPECT_FALSE(w->ckRepeating[0]->isChecked());
    EXPECT_FALSE(w->ckRepeating[0]->isEnabled());
    EXPECT_FALSE(w->TimeOff[0]->isEnabled());
    w->ckContinuous[0]->setChecked(false);
    EXPECT_TRUE(w->ckRepeating[0]->isEnabled());
    EXPECT_TRUE(w->TimeOn[0]->isEnabled());
    // Clearing Continuous unlocks Repeating but does not tick it again, so the off time stays
    // locked until the user does.
    EXPECT_FALSE(w->TimeOff[0]->isEnabled());
    w->ckRepeating[0]->setChecked(true);
    EXPECT_TRUE(w->TimeOff[0]->isEnabled());
}

TEST_F(InitTones, TheListsOfferTheSystemsTonesAndTimesUpTo25Point4)
{
    const QStringList times = ToneTimeEntries();
    // The entries stand for the stored values 1 to 254; 255 is missing because it is a mark and
    // not a time.
    ASSERT_EQ(times.size(), 254);
    EXPECT_EQ(times.first(), QStringLiteral("0.1"));
    EXPECT_EQ(times.at(kParkedTimePos), QStringLiteral("2.0"));
    EXPECT_EQ(times.last(), QStringLiteral("25.4"));
    openConfig(4, kVer5_08);
    // Tones 3, 4 and 8 are absent here, so a list index cannot be turned into a tone number by
    // adding 1.
    EXPECT_EQ(ToneListEntries(true).join(QLatin1Char(',')),
              QStringLiteral("0 - Disabled,1 - 683 Hz,2 - 512 Hz,5 - High/Low,6 - Warble,7 - Single Chime High,"
                             "9 - Dual Chime"));
    frmInitTones* w = openIt();
    ASSERT_NE(w, nullptr);
    w->SSTab1->setCurrentIndex(3);
    EXPECT_EQ(w->SSTab1->tabText(3), QStringLiteral("Time"));
    // isVisibleTo tells whether a frame would show if the window did, so exactly the frame of the
    // chosen tab must pass.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(w->Frame1[std::size_t(k)]->isVisibleTo(w), k == 3) << k;
}

class ToneControl : public WindowFixture
{
  protected:
    frmToneControl* openIt() { return open<frmToneControl>("mnuToneControl", "frmToneControl"); }
};

class ToneControlLists : public ToneControl, public ::testing::WithParamInterface<std::tuple<int, int, int>>
{
};

TEST_P(ToneControlLists, OfferThePhrasesOfTheSystem)
{
    // The parameters are the system type, the expected number of entries and the number of the
    // first phrase.
    const auto [type, entries, firstPhrase] = GetParam();
    openConfig(type, kVer5_08);
    frmToneControl* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboOneWay->count(), entries);
    EXPECT_EQ(w->cboHandsfree->count(), entries);
    EXPECT_EQ(w->cboOneWay->itemText(1), QStringLiteral("Single Chime"));
    EXPECT_EQ(w->cboHandsfree->itemText(1), QStringLiteral("Dual Chime"));
    // Entry 0 is Disabled and carries 255, entry 1 is the chime, which differs between the two
    // lists, and phrases begin at entry 2.
    EXPECT_EQ(w->cboOneWay->itemData(0).toInt(), 255);
    EXPECT_EQ(w->cboOneWay->itemData(2).toInt(), firstPhrase);
    EXPECT_TRUE(w->cboOneWay->itemText(2).startsWith(QStringLiteral("Phrase ") + QString::number(firstPhrase)));
}

// The 2 stands for the Disabled and chime entries ahead of the phrases. The lambda names the cases
// Type4 and Type5.
INSTANTIATE_TEST_SUITE_P(VoiceSystems, ToneControlLists,
                         ::testing::Values(std::make_tuple(4, 2 + 104, 24), std::make_tuple(5, 2 + 100, 128)),
                         [](const auto& info) { return "Type" + std::to_string(std::get<0>(info.param)); });

TEST_F(ToneControl, AStoredPhraseTheListLacksIsSavedAsDisabled)
{
    openConfig(4, kVer5_08);
    // The list for this system has no phrase 150, so Disabled is shown and a save overwrites the
    // 150 with 255; phrase 30 is found and kept.
    setMisc("OneWayPhrase", 150);
    setMisc("HandsfreePhrase", 30);
    frmToneControl* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboOneWay->currentText(), QStringLiteral("Disabled"));
    EXPECT_EQ(w->cboHandsfree->currentData().toInt(), 30);
    // Switching the tone off locks both lists but leaves their choices, so 30 is still saved.
    w->Pre_Tone->setChecked(false);
    EXPECT_FALSE(w->cboOneWay->isEnabled());
    EXPECT_FALSE(w->cboHandsfree->isEnabled());
    EXPECT_EQ(w->cboHandsfree->currentData().toInt(), 30);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(misc("OneWayPhrase").toInt(), 255);
    EXPECT_EQ(misc("HandsfreePhrase").toInt(), 30);
    EXPECT_EQ(misc("PreAnnounceTone").toInt(), 0);
}

TEST_F(ToneControl, WithoutVoiceTheAlertsAreHiddenAndLeftAlone)
{
    openConfig(1, kVer4_01);
    setMisc("OneWayPhrase", 77);
    frmToneControl* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->cboOneWay->isHidden());
    EXPECT_TRUE(w->lblHandsfree->isHidden());
    EXPECT_EQ(w->cboOneWay->count(), 0);
    // Changing another box gives the save something to write. The 77 must survive it: the hidden,
    // empty lists may not be saved as Disabled.
    w->ConfirmationTone->setChecked(!w->ConfirmationTone->isChecked());
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(misc("OneWayPhrase").toInt(), 77);
}

TEST_F(ToneControl, ClearingThePrivacyToneWarnsEachTime)
{
    openConfig(4, kVer5_08);
    setMisc("PrivacyTone", 0);
    frmToneControl* w = openIt();
    ASSERT_NE(w, nullptr);
    // Neither loading a cleared tone nor ticking it may warn; only going from ticked to cleared
    // does.
    EXPECT_TRUE(guard.messages.asked.empty());
    w->PrivacyTone->setChecked(true);
    EXPECT_TRUE(guard.messages.asked.empty());
    // The second round shows that the warning is not limited to once per window; ticking the box
    // again at the end of a round sets up the next clearing.
    for (int i = 1; i <= 2; ++i) {
        w->PrivacyTone->setChecked(false);
        ASSERT_EQ(int(guard.messages.asked.size()), i);
        EXPECT_EQ(guard.messages.asked.back().text,
                  QStringLiteral("Check with state and local laws before removing this tone."));
        EXPECT_EQ(guard.messages.asked.back().title, QStringLiteral("Check Laws"));
        w->PrivacyTone->setChecked(true);
    }
}

} // namespace
} // namespace qmb::test
