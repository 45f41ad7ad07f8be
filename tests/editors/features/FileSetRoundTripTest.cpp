// The system-wide options edited on a new configuration (system features,
// emergency paging, the queue time-out, the system ID, the tone choices and
// the programmable tone cadences) travel with the file set: saved, closed,
// opened again as File > Open does, the same values come back and the opened
// configuration counts as unchanged.
#include "FeatureFixture.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/StoreEdits.h"
#include "editors/features/FeatureTables.h"
#include "editors/features/OptionSettings.h"
#include "editors/features/SystemFeatures.h"
#include "support/FileSetRoundTrip.h"

namespace qmb::test
{
namespace
{

// The test parameter is the CPU format that the configuration is made in.
class OptionFileSet : public FileSetRoundTrip<FeatureFixture>
{
  protected:
    // Runs one store step through StoreEdits, as a single edit, and passes on whether it
    // succeeded, so that a test can stop at the first step that fails.
    static bool store(const std::function<void()>& step) { return StoreEdits({"OptionFileSet", "store"}, step); }
};

// Compares field by field so that a failure names the value that was lost. A field added to
// FeatureValues is not checked until it gets a line here.
void expectSameFeatures(const FeatureValues& a, const FeatureValues& b)
{
    EXPECT_EQ(a.password, b.password);
    EXPECT_EQ(a.initDelayPos, b.initDelayPos);
    EXPECT_EQ(a.interDelayPos, b.interDelayPos);
    EXPECT_EQ(a.thruSpeaker, b.thruSpeaker);
    EXPECT_EQ(a.hookswitchPos, b.hookswitchPos);
    EXPECT_EQ(a.offhookPos, b.offhookPos);
    EXPECT_EQ(a.firstDigitPos, b.firstDigitPos);
    EXPECT_EQ(a.normAllCall, b.normAllCall);
    EXPECT_EQ(a.emergAllCall, b.emergAllCall);
    EXPECT_EQ(a.crossPointReset, b.crossPointReset);
    EXPECT_EQ(a.messageWait, b.messageWait);
    EXPECT_EQ(a.callsBusyPos, b.callsBusyPos);
    EXPECT_EQ(a.aux, b.aux);
    EXPECT_EQ(a.timeoutXfer, b.timeoutXfer);
    EXPECT_EQ(a.ringAdminPos, b.ringAdminPos);
    EXPECT_EQ(a.busyTimeout, b.busyTimeout);
    EXPECT_EQ(a.busyPos, b.busyPos);
    EXPECT_EQ(a.ringbackTimeout, b.ringbackTimeout);
    EXPECT_EQ(a.ringbackPos, b.ringbackPos);
    EXPECT_EQ(a.clockRow, b.clockRow);
    EXPECT_EQ(a.clockEnable, b.clockEnable);
    EXPECT_EQ(a.clockInterval, b.clockInterval);
}

TEST_P(OptionFileSet, OptionsComeBackFromTheSet)
{
    const Single version = GetParam();
    newThroughCardSlots(letters({{1, "A"}, {2, "N"}, {3, "K"}, {21, "D"}}), version);
    const int sysType = Ctx().config.CurSystemType;
    const bool enhanced = SysEnhanced(sysType, version);
    // The system ID below contains letters and a space, which a system that is not enhanced
    // refuses, so the test stops here if the slots or the format give such a system.
    ASSERT_TRUE(enhanced);

    // System features: every list and box the system shows moved off its default.
    const FeatureCaps caps = FeatureCaps::FromConfig();
    FeatureValues features = LoadFeatureValues(caps);
    features.initDelayPos = 6;
    features.interDelayPos = 3;
    // Flips between positions 0 and 1, so the value differs from the loaded one whatever that was.
    features.hookswitchPos = features.hookswitchPos == 0 ? 1 : 0;
    features.aux = {true, false, true};
    features.timeoutXfer = !features.timeoutXfer;
    features.ringAdminPos = 1;
    features.busyTimeout = true;
    features.busyPos = 12;
    features.ringbackTimeout = true;
    features.ringbackPos = 40;
    features.normAllCall = true;
    features.crossPointReset = true;
    ASSERT_TRUE(store([&] { StoreFeatureValues(caps, features); }));
    // The baseline is what the database gives back, not the struct handed to the store. The
    // comparison after reopening then measures what the file set did and nothing else.
    const FeatureValues featuresStored = LoadFeatureValues(caps);
    EXPECT_EQ(featuresStored.initDelayPos, 6);
    EXPECT_EQ(featuresStored.aux, (std::array<bool, 3>{true, false, true}));

    // Emergency paging to audio group 5 with a time-out of 01:30.
    const int numAdmins = SysNumAdminsUsed(sysType);
    const int numGroups = SysNumAudioGroups(sysType);
    EmergencyValues emergency;
    // Takes the second admin where there is one, so that the stored choice is not simply the
    // first; with a single admin, position 0 is the valid one.
    emergency.adminPos = numAdmins > 1 ? 1 : 0;
    emergency.transfer = true;
    // Positions count from 0, so 4 stands for group 5.
    emergency.groupPos = 4;
    emergency.pageTimeout = true;
    emergency.hours = QStringLiteral("01");
    emergency.minutes = QStringLiteral("30");
    ASSERT_TRUE(store([&] { StoreEmergency(numAdmins, emergency); }));
    // The two texts are stored as one number of seconds: 1 * 3600 + 30 * 60 = 5400.
    EXPECT_EQ(ReadMisc().EmerXFer2PageTimeOut, 5400);

    // This takes a list position, not the time-out itself: position 41 is stored as 42, which the
    // MISC row read further down confirms.
    ASSERT_TRUE(store([] { StoreQueueTimeout(41); }));

    // "NORTH 7" has seven characters and is filled up to eight with a space, so the round trip
    // also shows whether a trailing space survives.
    const QString id = CompleteSystemId(QStringLiteral("NORTH 7"), enhanced);
    ASSERT_EQ(CheckSystemId(id, enhanced), SystemIdCheck::Ok);
    ASSERT_TRUE(store([&] { StoreSystemInfo(enhanced, 0, id); }));

    // Tone control, the alert phrases where the system has voice.
    const bool voice = SysHasVoice(sysType);
    ASSERT_TRUE(voice);
    const std::vector<AlertEntry> phrases = AlertPhraseEntries(sysType, version);
    ToneControlValues tones;
    tones.privacy = false;
    tones.confirmation = true;
    tones.preAnnounce = true;
    // The phrase is picked by index, so the list must be long enough; 255 is stored if it is not.
    tones.oneWay = voice && phrases.size() > 3 ? phrases[3].value : 255;
    tones.handsfree = voice && phrases.size() > 7 ? phrases[7].value : 255;
    ASSERT_TRUE(store([&] { StoreToneControl(tones, voice); }));

    // Two cadences: a repeating tone and a continuous one.
    std::vector<ToneRate> rates = ReadToneRates();
    // The edits below index entries 1 and 4, so the count is checked before they are touched.
    ASSERT_EQ(rates.size(), std::size_t(kNumProgramTones));
    rates[1].type = 6;
    rates[1].onTime = 15;
    rates[1].offTime = 30;
    rates[4].type = 2;
    rates[4].onTime = 255;
    rates[4].offTime = 255;
    // Both cadences are written in one step, so they succeed or fail as one edit.
    ASSERT_TRUE(store([&] {
        WriteToneRate(rates[1]);
        WriteToneRate(rates[4]);
    }));
    // Read after the last store, this row is the baseline for the MISC fields. EmerTimeOut still
    // being 42 shows that storing the system ID and the tone choices did not disturb the queue
    // time-out.
    const MiscRow misc = ReadMisc();
    EXPECT_EQ(misc.OneWayPhrase, tones.oneWay);
    EXPECT_EQ(misc.HandsfreePhrase, tones.handsfree);
    EXPECT_EQ(misc.EmerTimeOut, 42);

    // A fatal failure inside a helper ends just the helper; this macro ends the test too, so
    // nothing below compares against a set that was not reopened.
    ASSERT_NO_FATAL_FAILURE(saveCloseReopen());

    // The capabilities are worked out again from the reopened configuration instead of reusing
    // caps, so a system type or version that came back wrong shows up here as well.
    expectSameFeatures(LoadFeatureValues(FeatureCaps::FromConfig()), featuresStored);
    // Starts from fresh values, so nothing checked below can have come from the struct that was
    // stored.
    const EmergencyValues emergencyBack = LoadEmergency(numAdmins, numGroups, EmergencyValues{});
    EXPECT_EQ(emergencyBack.adminPos, emergency.adminPos);
    EXPECT_TRUE(emergencyBack.transfer);
    EXPECT_EQ(emergencyBack.groupPos, 4);
    EXPECT_TRUE(emergencyBack.pageTimeout);
    EXPECT_EQ(emergencyBack.hours, QStringLiteral("01"));
    EXPECT_EQ(emergencyBack.minutes, QStringLiteral("30"));
    EXPECT_EQ(LoadQueueTimeoutPos(), 41);

    const MiscRow back = ReadMisc();
    EXPECT_EQ(back.SystemID, id);
    EXPECT_EQ(back.SystemType, misc.SystemType);
    EXPECT_EQ(back.PrivacyTone, false);
    EXPECT_EQ(back.ConfTone, true);
    EXPECT_EQ(back.PreAnnounceTone, true);
    EXPECT_EQ(back.OneWayPhrase, misc.OneWayPhrase);
    EXPECT_EQ(back.HandsfreePhrase, misc.HandsfreePhrase);
    EXPECT_EQ(back.EmerAdmin, misc.EmerAdmin);
    EXPECT_EQ(back.EmerXferPG, misc.EmerXferPG);
    EXPECT_EQ(back.EmerXFer2Paging, misc.EmerXFer2Paging);

    const std::vector<ToneRate> ratesBack = ReadToneRates();
    ASSERT_EQ(ratesBack.size(), rates.size());
    // Goes through the whole list, not just entries 1 and 4, so a cadence that moved to another
    // row or was overwritten is noticed too.
    for (std::size_t i = 0; i < rates.size(); ++i) {
        EXPECT_EQ(ratesBack[i].type, rates[i].type) << i;
        EXPECT_EQ(ratesBack[i].onTime, rates[i].onTime) << i;
        EXPECT_EQ(ratesBack[i].offTime, rates[i].offTime) << i;
    }
    expectNoQuestionsAndClose();
}

// Both formats must give an enhanced system with voice for these slots, or the assertions in the
// test stop it.
INSTANTIATE_TEST_SUITE_P(ToolFormats, OptionFileSet, ::testing::Values(kVer4_01, kVer5_08), ToolFormatName);

} // namespace
} // namespace qmb::test
