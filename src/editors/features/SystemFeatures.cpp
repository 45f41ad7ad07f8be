/*
 * Translates between the System Features controls and the stored MISC, FILETYPE and
 * clock-correction values. FeatureCaps::FromConfig captures what the open system offers, and both
 * LoadFeatureValues and StoreFeatureValues take those caps to decide which settings they touch.
 * Most lists hold a 0-based position that differs from the stored value by a fixed minimum, so
 * each subtraction on loading has a matching addition on storing. Both directions must therefore
 * be changed together.
 */
#include "editors/features/SystemFeatures.h"

#include "core/Capabilities.h"
#include "core/EventCodes.h"
#include "core/State.h"
#include "core/Utility.h"
#include "editors/features/FeatureTables.h"

#include <algorithm>

namespace qmb
{

FeatureCaps FeatureCaps::FromConfig()
{
    const ConfigState& c = Ctx().config;
    FeatureCaps caps;
    caps.auxCount = SysNumAuxUsed(c.CurSystemType);
    caps.hasPhones = PhonesExist(c.SlotLetters);
    caps.hasPhoneSpeakers = PhoneSpeakerExist(c.SlotLetters);
    caps.enhanced = SysEnhanced(c.CurSystemType, c.CurFileVersion);
    caps.hasUtilCmds = SysHasAdminUtilCmds(c.CurSystemType, c.CurFileVersion);
    caps.hasHookswitch = SysHasAdminHookswitch(c.CurSystemType);
    caps.noModules = SysNumModulesUsed(c.CurSystemType) == 0;
    caps.numAdmins = SysNumAdminsUsed(c.CurSystemType);
    return caps;
}

std::array<bool, 5> VisibleFeatureTabs(const FeatureCaps& caps)
{
    // The clocks tab depends only on the system having no modules. An enhanced system loses the
    // station phone and CO port tabs, and the admin tab goes too unless hookswitch or utility
    // commands give it something to show.
    std::array<bool, 5> v{true, true, true, true, caps.noModules};
    if (caps.enhanced) {
        v[kTabStationPhone] = false;
        v[kTabCOPort] = false;
        if (!caps.hasHookswitch && !caps.hasUtilCmds)
            v[kTabAdmin] = false;
    }
    return v;
}

QStringList InitDelayTexts(const QLocale& locale)
{
    QStringList l;
    // Counts in tenths of a second to stay in integers: 2 gives "0.2 sec", 10 gives "1 sec"
    // without a decimal part, and 30 gives "3 sec", 15 entries in all.
    for (int i = 2; i <= 30; i += 2) {
        QString t = QString::number(i / 10);
        if (i % 10)
            t += locale.decimalPoint() + QString::number(i % 10);
        l << t + QStringLiteral(" sec");
    }
    return l;
}

QStringList InterDigitDelayTexts()
{
    return {QStringLiteral("0 ms"),   QStringLiteral("40 ms"),  QStringLiteral("80 ms"), QStringLiteral("120 ms"),
            QStringLiteral("200 ms"), QStringLiteral("400 ms"), QStringLiteral("800 ms")};
}

QStringList ClockTimingTexts()
{
    return {QStringLiteral("1 hour"), QStringLiteral("30 minutes"), QStringLiteral("10 minutes"),
            QStringLiteral("1 minute : ( recommended )"), QStringLiteral("1 second")};
}

// Entry for entry the same order as ClockTimingTexts, so a list position indexes both; position 2
// is "10 minutes" and 600 seconds.
const std::array<int, 5>& ClockTimingSeconds()
{
    static const std::array<int, 5> s{3600, 1800, 600, 60, 1};
    return s;
}

namespace
{

/// A stored value as a list position, or the fallback when it lies outside the list.
int positionOr(int pos, int count, int fallback)
{
    return pos >= 0 && pos < count ? pos : fallback;
}

} // namespace

// Settings the caps rule out keep the defaults of FeatureValues. The fallback given to positionOr
// matters for a later save: 0 selects the first entry, which is then written, while -1 leaves the
// list without a selection, so for the off-hook, busy and ringback times StoreFeatureValues leaves
// the stored value alone.
FeatureValues LoadFeatureValues(const FeatureCaps& caps)
{
    FeatureValues v;
    const MiscRow m = ReadMisc();
    v.password = m.FeaturePassword;
    // The stored delay counts from 1 and the list from 0: a stored 3 is position 2, shown as "0.6
    // sec". A stored 0 becomes -1 and falls back to the first entry.
    v.initDelayPos = positionOr(m.VoiceAnnounceInitDelay - 1, kInitDelayMax, 0);
    v.interDelayPos = positionOr(m.VoiceAnnounceInterDelay, kInterDelayMax + 1, 0);
    v.thruSpeaker = m.SLRingThrough;
    if (caps.hasHookswitch)
        v.hookswitchPos = positionOr(m.AdminHookswitch, 2, 0);
    if (caps.hasPhones)
        v.offhookPos = positionOr(m.OffhookTimeout - kOffhookMin, kOffhookMax - kOffhookMin + 1, -1);
    if (caps.hasPhoneSpeakers)
        v.firstDigitPos = m.FirstDigitStar ? 1 : 0;
    if (caps.hasUtilCmds) {
        v.normAllCall = m.AllowNormAllCall;
        v.emergAllCall = m.AllowEmergAllCall;
        v.crossPointReset = m.AllowCrossPointReset;
    }

    const FileTypeBytes row2 = ReadFileType(2);
    v.messageWait = row2[0] != 0;
    v.callsBusyPos = positionOr(row2[3], 2, 0);
    // One bit per auxiliary source, lowest first: a mask of 0x05 ticks the first and third.
    for (int i = 0; i < 3; ++i)
        v.aux[std::size_t(i)] = (row2[2] & (1 << i)) != 0;

    if (caps.hasPhones) {
        const FileTypeBytes row1 = ReadFileType(1);
        // One byte holds both the switch and the choice: kByteOff means no transfer, any other
        // value is the 0-based admin position.
        v.timeoutXfer = row1[0] != kByteOff;
        v.ringAdminPos = v.timeoutXfer ? positionOr(row1[0], caps.numAdmins, -1) : -1;
        const int values = kCoTimeoutMax - kCoTimeoutMin + 1;
        v.busyTimeout = !CoTimeoutOff(row1[1]);
        // When the time-out is off the position stays -1, so the off marker is never taken for a
        // time.
        v.busyPos = v.busyTimeout ? positionOr(row1[1] - kCoTimeoutMin, values, -1) : -1;
        v.ringbackTimeout = !CoTimeoutOff(row1[2]);
        v.ringbackPos = v.ringbackTimeout ? positionOr(row1[2] - kCoTimeoutMin, values, -1) : -1;
    }

    if (caps.noModules) {
        if (const auto c = ReadClockCorrection()) {
            v.clockRow = true;
            v.clockEnable = c->enabled;
            // The list offers a handful of intervals; any other shows its first.
            const auto& s = ClockTimingSeconds();
            v.clockInterval = std::find(s.begin(), s.end(), c->interval) != s.end() ? c->interval : s[0];
        }
    }
    return v;
}

bool FeaturePasswordValid(const QString& text)
{
    return text.size() == 4 && AllDigits(text);
}

// Collects the MISC fields first, then writes the two FILETYPE rows and the clock correction one
// after another; no transaction is opened here. A field that is not added to its list, or an
// optional left empty, is not part of the write.
void StoreFeatureValues(const FeatureCaps& caps, const FeatureValues& v)
{
    MiscFields misc;
    if (v.initDelayPos >= 0)
        misc.push_back({"VoiceAnnounceInitDelay", v.initDelayPos + 1});
    if (v.interDelayPos >= 0)
        misc.push_back({"VoiceAnnounceInterDelay", v.interDelayPos});
    if (caps.hasHookswitch && v.hookswitchPos >= 0)
        misc.push_back({"AdminHookswitch", v.hookswitchPos});
    // An enhanced system has ring-through forced to 0 whatever the control says, and its feature
    // password is left out of the write.
    if (caps.enhanced) {
        misc.push_back({"SLRingThrough", 0});
    } else {
        misc.push_back({"FeaturePassword", v.password});
        misc.push_back({"SLRingThrough", v.thruSpeaker ? 1 : 0});
    }
    if (caps.hasPhones && v.offhookPos >= 0)
        misc.push_back({"OffhookTimeout", v.offhookPos + kOffhookMin});
    if (caps.hasPhoneSpeakers && v.firstDigitPos >= 0)
        misc.push_back({"FirstDigitStar", v.firstDigitPos != 0 ? 1 : 0});
    if (caps.hasUtilCmds) {
        misc.push_back({"AllowNormAllCall", v.normAllCall ? 1 : 0});
        misc.push_back({"AllowEmergAllCall", v.emergAllCall ? 1 : 0});
        misc.push_back({"AllowCrossPointReset", v.crossPointReset ? 1 : 0});
    }
    WriteMisc(misc);

    // Element 1 is never filled here, and elements 0 and 3 only where the system is not enhanced.
    std::array<std::optional<int>, 4> row2;
    if (!caps.enhanced) {
        row2[0] = v.messageWait ? 1 : 0;
        if (v.callsBusyPos >= 0)
            row2[3] = v.callsBusyPos;
    }
    row2[2] = AuxSourceMask(v.aux, caps.auxCount);
    WriteFileType(2, row2);

    if (caps.hasPhones) {
        std::array<std::optional<int>, 4> row1;
        // With transfer on but no admin selected, -1 is raised to 0, the first admin, because a
        // negative position is no valid byte value.
        row1[0] = v.timeoutXfer ? std::max(v.ringAdminPos, 0) : kByteOff;
        // Three outcomes: unticked stores the off marker, ticked with a selection stores the time,
        // and ticked without a selection leaves the element empty.
        if (!v.busyTimeout)
            row1[1] = kByteOff;
        else if (v.busyPos >= 0)
            row1[1] = v.busyPos + kCoTimeoutMin;
        if (!v.ringbackTimeout)
            row1[2] = kByteOff;
        else if (v.ringbackPos >= 0)
            row1[2] = v.ringbackPos + kCoTimeoutMin;
        // Element 3 of this row stays empty because it holds the SMDR print byte, which StoreSmdr
        // writes.
        WriteFileType(1, row1);
    }

    if (caps.noModules)
        WriteClockCorrection({v.clockEnable, v.clockInterval});
}

} // namespace qmb
