/*
 * Decides which file sets this build may open or send to a controller, and fills the display-name
 * tables that depend on system type and CPU format. The read and send rules both start from the
 * build's own type, and the send rule adds a comparison of version bands. Access levels go into
 * the caller's list, while tone and input names are written into the shared configuration in
 * Ctx(). Input names also pass through a one-entry cache, so they must depend on nothing but type
 * and version.
 */
#include "core/VersionInfo.h"

#include "core/Capabilities.h"
#include "core/State.h"

#include <array>
#include <type_traits>

namespace qmb {

namespace {

// The build's own type; before start-up has filled the identity this is the
// type the program is built for.
int BuildSysType()
{
    const int t = Ctx().build.ToolSysType;
    return t != 0 ? t : kToolSysType;
}

enum class Band { None, Legacy, Enhanced, NetworkTime };

// The type-4 CPU format a version belongs to; below 4.0 is no format at all.
Band CpuBand(Single v)
{
    // Tested from the highest threshold down, so the first match is the right band: 5.07 is
    // Enhanced, 4.99 is Legacy, 3.15 is None.
    if (v >= kVer5_08) return Band::NetworkTime;
    if (v >= kVer5_0) return Band::Enhanced;
    if (v >= kVer4_0) return Band::Legacy;
    return Band::None;
}

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

QString SetFileRevStr(int sysType, Single version)
{
    switch (sysType) {
    case 3: return QStringLiteral("(3.15)");
    case 4:
        if (version >= kVer5_08) return QStringLiteral("(5.08)");
        if (version >= kVer5_0) return QStringLiteral("(5.00)");
        return QStringLiteral("(4.01)");
    case 6: return QStringLiteral("(1.05)");
    default: return QStringLiteral("(1.00)");
    }
}

Single GetFirstFileVers(int sysType, bool enhanced, bool withNetworkTime)
{
    switch (sysType) {
    case 1:
    case 5:
    case 6: return 1.0f;
    case 3: return 2.0f;
    case 4:
        // Network time outranks the enhanced flag, so with both set the answer is 5.08; the other
        // types ignore both flags.
        if (withNetworkTime) return kVer5_08;
        if (enhanced) return kVer5_0;
        return kVer4_0;
    default: return 0.0f;
    }
}

bool ProperVersionForRead(int sysType, Single version)
{
    if (sysType == 0) return false;
    switch (BuildSysType()) {
    case 1: return sysType == 1;
    case 3: return sysType == 3 || sysType == 1;
    case 4:
        if (sysType == 4 || sysType == 1) return true;
        // A type 4 build also opens type 3 sets, but only below 3.20: 3.15 passes, 3.20 does not.
        if (sysType == 3) return version < kVer3_20;
        return false;
    case 5: return sysType == 5;
    case 6: return sysType == 6;
    default: return false;
    }
}

bool ProperVersionForSend(int fileSysType, Single fileVersion, int ctrlSysType, Single ctrlVersion)
{
    if (fileSysType == 0 || ctrlSysType == 0) return false;
    const int tool = BuildSysType();
    // Sending is stricter than reading: a type 4 build may open a type 1 set, but it sends only
    // sets of its own type.
    if (fileSysType != tool) return false;
    if (SysEnhanced(fileSysType, fileVersion) != SysEnhanced(ctrlSysType, ctrlVersion)) return false;
    if (fileSysType != ctrlSysType) return false;
    if (tool != 4) return true;
    // The controller runs exactly one CPU format; a set of another format
    // would be misread by it.
    const Band f = CpuBand(fileVersion);
    // Equal bands are enough, not equal versions: 5.00 and 5.07 share one, 5.07 and 5.08 do not.
    // Two versions below 4.0 would also compare equal, as None, so the first test refuses them.
    return f != Band::None && f == CpuBand(ctrlVersion);
}

bool ToolHasHelpFile()
{
    const BuildIdentity& b = Ctx().build;
    return !b.ToolManualLink.isEmpty() || !b.ToolPDFName.isEmpty() || !b.ToolChmName.isEmpty()
        || !b.ToolHlpName.isEmpty();
}

void GetSysAccessLevels(int sysType, QStringList& levels)
{
    levels.clear();
    // The list needs all seven entries before the assignments below, since indexing a QStringList
    // does not make it grow.
    for (int i = 0; i < kNumAccessLevels; ++i) levels << QString();
    levels[0] = QStringLiteral("0 - Normal Only");
    levels[2] = QStringLiteral("2 - Normal / Emergency");
    levels[3] = QStringLiteral("3 - Urgent / Emergency");
    levels[5] = QStringLiteral("5 - Emergency Only");
    levels[6] = QStringLiteral("6 - Ignore");
    // A level the type lacks keeps its place as an empty name, so that index and level code stay
    // equal.
    levels[1] = SysHasSecurity(sysType) ? QStringLiteral("1 - Security") : QString();
    levels[4] = sysType == 5 ? QString() : QStringLiteral("4 - Overhead Ring");
}

QStringList GetSysAccessLevels(int sysType)
{
    QStringList levels;
    GetSysAccessLevels(sysType, levels);
    return levels;
}

void SetToneNames(int sysType, Single version)
{
    auto& t = Ctx().config.ToneNames;
    const int n = SysNumAuxUsed(sysType);
    const bool enhanced = SysEnhanced(sysType, version);
    t[0] = QString();
    t[1] = enhanced ? QStringLiteral("01 - 683 Hz") : QStringLiteral("01 - 600 Hz");
    t[2] = enhanced ? QStringLiteral("02 - 512 Hz") : QStringLiteral("02 - 650 Hz");
    t[3] = enhanced ? QString() : QStringLiteral("03 - 700 Hz");
    t[4] = enhanced ? QString() : QStringLiteral("04 - 1250 Hz");
    t[5] = QStringLiteral("05 - High/Low");
    t[6] = QStringLiteral("06 - Warble");
    t[7] = QStringLiteral("07 - Single Chime High");
    t[8] = enhanced ? QString() : QStringLiteral("08 - Single Chime Low");
    t[9] = QStringLiteral("09 - Dual Chime");
    t[10] = n >= 1 ? QStringLiteral("10 - Aux Source 1") : QString();
    t[11] = n >= 2 ? QStringLiteral("11 - Aux Source 2") : QString();
    t[12] = n >= 3 ? QStringLiteral("12 - Aux Source 3") : QString();
}

namespace
{

/// The input names of the pair they were last made for: a pair's names are
/// the same every time (an opening asks for them more than once).
struct MadeInputNames {
    bool made = false;
    int sysType = 0;
    Single version = 0;
    std::array<QString, kNumInputNames> names;
};

MadeInputNames& madeInputNames()
{
    static MadeInputNames made;
    return made;
}

} // namespace

void SetInputNames(int sysType, Single version)
{
    auto& in = Ctx().config.InputNames;
    static_assert(std::is_same_v<std::remove_reference_t<decltype(in)>, std::array<QString, kNumInputNames>>);
    MadeInputNames& made = madeInputNames();
    if (made.made && made.sysType == sysType && made.version == version) {
        in = made.names;
        return;
    }
    // Names left from the previous type must go first, because the conditional entries below are
    // written only where the code exists.
    in.fill(QString());

    in[0] = QStringLiteral("00 - Not Used");
    in[1] = QStringLiteral("01 - Fire");
    in[2] = QStringLiteral("02 - Tornado");
    in[3] = QStringLiteral("03 - Time");
    in[4] = QStringLiteral("04 - All Clear");
    if (SysHasMicInput(sysType, version)) in[5] = QStringLiteral("05 - Microphone");
    in[6] = QStringLiteral("06 - Night Ring");
    in[7] = QStringLiteral("07 - Door");
    in[8] = QStringLiteral("08 - Set System Time");
    if (SysHasCrisisInput(sysType, version)) in[9] = QStringLiteral("09 - Crisis Mode");
    in[10] = QStringLiteral("10 - Night Mode");

    if (SysHasTimeGroups(sysType, version)) {
        // Group g takes code 10 + g, so the eight groups fill 11 to 18; without time groups those
        // stay empty and code 48 is used.
        for (int g = 1; g <= 8; ++g)
            in[10 + g] = QStringLiteral("%1 - Force Audio to Time Group %2").arg(TwoDigits(10 + g)).arg(g);
    } else {
        in[48] = QStringLiteral("48 - Force Audio Group");
    }

    in[19] = QStringLiteral("19 - Holiday Mode");

    if (sysType == 1) {
        in[28] = QStringLiteral("28 - Phone Music Off");
    } else {
        const int n = SysNumAuxUsed(sysType);
        if (n >= 1) {
            in[28] = QStringLiteral("28 - Aux Sources Off");
            in[29] = QStringLiteral("29 - Music Group 1");
        }
        if (n >= 2) in[30] = QStringLiteral("30 - Music Group 2");
        if (n >= 3) in[31] = QStringLiteral("31 - Music Group 3");
    }

    const int s = SysNumSchedules(sysType, version);
    if (s > 0) {
        const int base = SysHasExtScheds(sysType, version) ? 32 : 20;
        for (int i = 1; i <= s; ++i) {
            // Schedules count from 1, so schedule 3 gets code 22 from base 20, or 34 from base 32.
            const int code = base + i - 1;
            // From base 32 the table's last index, 49, is reached at schedule 18; a nineteenth
            // would write past the array.
            if (code >= kNumInputNames) break;
            in[code] = QStringLiteral("%1 - Force Schedule %2").arg(TwoDigits(code)).arg(i);
        }
    }

    if (SysHasClearAdminInput(sysType, version)) in[49] = QStringLiteral("49 - Clear Admin Call Queue");

    // Kept as a copy, so later changes to the configuration's table do not reach the cache.
    made.names = in;
    made.sysType = sysType;
    made.version = version;
    made.made = true;
}

} // namespace qmb
