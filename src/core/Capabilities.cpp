/*
 * Answers what a controller of a given system type and version offers: features, limits, file
 * names and link settings. Apart from InitSysOptions, which fills the shared build identity, the
 * functions keep no state and depend only on their arguments. Direct rules test the type and
 * version themselves; derived rules further down call them, so changing one direct rule can shift
 * several answers. Rules written as exclusions say yes to a type they do not name, while those
 * written as lists say no.
 */
#include "core/Capabilities.h"

#include "core/Paths.h"
#include "core/State.h"

#include <algorithm>

namespace qmb {

namespace {

// Type 4 divides its CPU formats into three bands; every test is a float
// comparison against the float constants, so "(5.08)" lands in the top band.
bool Type4From5_0(int sysType, Single version) { return sysType == 4 && version >= kVer5_0; }

// Keeps a count within the bound of the matching kMax constant, so it cannot exceed that limit
// when a rule is raised. The bound must not be negative, since std::clamp is undefined when its
// upper limit lies below the lower one.
int ClampCount(int n, int bound) { return std::clamp(n, 0, bound); }

} // namespace

void InitSysOptions(int buildSysType)
{
    BuildIdentity& b = Ctx().build;
    // Looked up only by the builds whose manuals are files of their own.
    const auto appFolder = [] { return InstallFolder(); };
    // Starts from an empty identity, because each case sets only some of the strings; without this
    // a second call with another type would keep, say, the help file names of type 1.
    b = BuildIdentity{};
    switch (buildSysType) {
    case 1:
        b.ToolShortName = QStringLiteral("QMB");
        b.ToolKind = QStringLiteral("Programming Tool");
        b.ToolTitle = QStringLiteral("Quorel QMB PC Programming Tool");
        b.ToolReleaseDate = QStringLiteral("03/14/2011");
        b.ToolHlpName = appFolder() + QStringLiteral("QMBManual.hlp");
        b.ToolChmName = appFolder() + QStringLiteral("QMBManual.chm");
        b.ToolLongName = QStringLiteral("QMB Communications System");
        b.ToolVersion = QStringLiteral("3.17");
        break;
    case 3:
        b.ToolShortName = QStringLiteral("Threadle");
        b.ToolKind = QStringLiteral("Programming Tool");
        b.ToolTitle = QStringLiteral("Quorel Threadle PC Programming Tool");
        b.ToolReleaseDate = QStringLiteral("03/14/2011");
        b.ToolPDFName = appFolder() + QStringLiteral("THInstallationManual.pdf");
        b.ToolVersion = QStringLiteral("3.17");
        break;
    case 5:
        b.ToolShortName = QStringLiteral("K-4410");
        b.ToolKind = QStringLiteral("System Programmmer");
        b.ToolTitle = QStringLiteral("K-4410 System Programmer");
        b.ToolReleaseDate = QStringLiteral("09/02/2016");
        b.ToolVersion = QStringLiteral("1.06");
        break;
    case 6:
        b.ToolShortName = QStringLiteral("ORV");
        b.ToolKind = QStringLiteral("Programmmer");
        b.ToolTitle = QStringLiteral("Quorel ORV Programmer");
        b.ToolReleaseDate = QStringLiteral("05/21/2018");
        b.ToolVersion = QStringLiteral("1.07");
        break;
    default: // 4, the build this program is
        b.ToolShortName = QStringLiteral("Tessaly");
        b.ToolKind = QStringLiteral("Programmmer"); // three m, as the product has always spelt it
        b.ToolTitle = QStringLiteral("Tessaly LX System Programmer");
        b.ToolReleaseDate = QStringLiteral("12/14/2026");
        // The manual ships with the program, in the install folder.
        b.ToolManualLink = QStringLiteral("manual/index.html");
        b.ToolVersion = QStringLiteral("5.08");
        // An unlisted type, such as 0 or 2, also lands here; it is rewritten to 4 so that
        // ToolSysType below agrees with the strings just set.
        buildSysType = 4;
        break;
    }
    // Has to follow the switch, since the short name chosen there is inserted into the text.
    b.ToolCopyright = QStringLiteral("Copyright (c) 2026 the %1 developers. All rights reserved.").arg(b.ToolShortName);
    b.ToolSysType = buildSysType;
}

// --- Direct rules --------------------------------------------------------------

bool SysEnhanced(int sysType, Single /*version*/) { return sysType != 0 && sysType != 1; }

bool SysAllowsDST1987(int sysType, Single version)
{
    if (sysType == 3) return true;
    // Type 4 loses this rule at kVer5_08, the same boundary at which SysTimeServerType moves it
    // from 2 to 3.
    if (sysType == 4) return version < kVer5_08;
    return false;
}

bool SysAllowsDST2007(int sysType, Single /*version*/) { return !(sysType == 0 || sysType == 1 || sysType == 2); }

bool SysHasAdminUtilCmds(int sysType, Single /*version*/) { return sysType == 5; }

bool SysHasAuxSeparate(int sysType, Single version)
{
    switch (sysType) {
    case 0:
    case 1:
    case 2: return false;
    case 3: return version >= kVer2_1;
    // Types 4 and up get true whatever their version; only type 3 depends on it.
    default: return true;
    }
}

bool SysHasClearAdminInput(int sysType, Single /*version*/) { return sysType == 5; }

bool SysHasClearSchedCommand(int sysType, Single version)
{
    return Type4From5_0(sysType, version) || sysType == 5 || sysType == 6;
}

// An exclusion: types 0 to 4 and 6 all answer true, and so would a new type until it is named
// here.
bool SysHasCrisisInput(int sysType, Single /*version*/) { return sysType != 5; }

bool SysHasDisableTones(int sysType, Single version)
{
    return Type4From5_0(sysType, version) || sysType == 5 || sysType == 6;
}

bool SysHasFollowGroups(int sysType, Single version)
{
    return Type4From5_0(sysType, version) || sysType == 5 || sysType == 6;
}

bool SysHasMicInput(int sysType, Single /*version*/) { return sysType != 5; }

// The message-sign network is not offered by this build for any controller.
bool SysHasOstrel(int /*sysType*/, Single /*version*/) { return false; }

bool SysHasRelayCommands(int sysType, Single version)
{
    return Type4From5_0(sysType, version) || sysType == 5 || sysType == 6;
}

bool SysHasTimeGroups(int sysType, Single version)
{
    bool has = true;
    // A type-4 configuration without a version (0 or less) has no time
    // groups either: it is treated as extended.
    if (sysType == 4 && !(version > 0.0f && version < kVer5_0)) has = false;
    // Types 5 and 6 have none at any version. SysHasExtScheds is the exact opposite of this
    // result, so a change here also alters the schedule limits.
    if (sysType == 5 || sysType == 6) has = false;
    return has;
}

bool SysNeedsAllStndFiles(int sysType, Single /*version*/) { return sysType != 5 && sysType != 6; }

bool SysShowsSystemID(int sysType, Single version)
{
    // Type 6 is left out, unlike in the rules above that pair type 4 from kVer5_0 with both 5 and
    // 6.
    return sysType == 1 || Type4From5_0(sysType, version) || sysType == 5;
}

QString SysTagToUse(int sysType, Single version)
{
    switch (sysType) {
    case 4: return version >= kVer5_0 ? QStringLiteral("TYSystemExt") : QStringLiteral("TYSystem");
    case 5: return QStringLiteral("4410System");
    case 6: return QStringLiteral("QuorelORV");
    // Types 0 to 3 share this tag, as does any type not listed above.
    default: return QStringLiteral("7629");
    }
}

int SysTimeServerType(int sysType, Single version)
{
    switch (sysType) {
    case 1: return 1;
    case 3: return 2;
    // Type 4 at version 5.08 gives 3, and an earlier one gives 2; SysTimeServerAllowed accepts
    // both.
    case 4: return version >= kVer5_08 ? 3 : 2;
    case 5:
    case 6: return 3;
    default: return 0;
    }
}

int SysBaudRate(int sysType) { return sysType == 1 ? 2400 : 9600; }

QString SysDefVoiceFileName(int sysType)
{
    return sysType == 5 ? QStringLiteral("K4410-Phrases.vci") : QStringLiteral("FemaleVoiceR0200.vci");
}

// The rules in this group depend on the type alone, so they hold for every version of a
// controller.
bool SysHasAdminEmergRing(int sysType) { return sysType == 5; }
bool SysHasAdminHookswitch(int sysType) { return sysType == 3 || sysType == 4 || sysType == 5; }
bool SysHasAudioFileCache(int sysType) { return sysType == 5; }
bool SysHasAuxCommands(int sysType) { return sysType != 0 && sysType != 1; }
bool SysHasCBInputMaps(int sysType) { return sysType == 4 || sysType == 5 || sysType == 6; }
bool SysHasClockRelay(int sysType) { return sysType == 5; }
bool SysHasEventPriority(int sysType) { return sysType == 4 || sysType == 5 || sysType == 6; }
bool SysHasExtInputs(int sysType) { return sysType == 4 || sysType == 5 || sysType == 6; }
bool SysHasExtMessages(int sysType) { return sysType == 5; }
bool SysHasSaveE2Command(int sysType) { return sysType != 0 && sysType != 1; }
bool SysHasSecurity(int sysType) { return sysType != 5 && sysType != 6; }
bool SysHasVoice(int sysType) { return sysType == 4 || sysType == 5 || sysType == 6; }

// Type 1 gets 0 in place of a port number; the other types share one port.
int SysNetworkPort(int sysType) { return sysType == 1 ? 0 : 10005; }

int SysNumAdminsUsed(int sysType)
{
    const int n = (sysType == 5 || sysType == 6) ? 2 : 4;
    return ClampCount(n, kMaxAdmins);
}

int SysNumAudioGroups(int sysType)
{
    const int n = (sysType == 5 || sysType == 6) ? 24 : 72;
    return ClampCount(n, kMaxAudioGroups);
}

int SysNumAuxUsed(int sysType)
{
    // Three is the starting value for types not singled out below, including type 0.
    int n = 3;
    if (sysType == 5) n = 1;
    else if (sysType == 6) n = 2;
    return ClampCount(n, kMaxAuxSources);
}

int SysNumInputs(int sysType) { return ClampCount(sysType == 6 ? 3 : 6, kMaxInputs); }

int SysNumModulesUsed(int sysType)
{
    int n = 0;
    switch (sysType) {
    case 1: n = 4; break;
    case 3:
    case 4: n = 2; break;
    case 6: n = 1; break;
    // Type 5 falls here and has no modules, which also makes SysHasFixedModules false for it.
    default: n = 0; break;
    }
    return ClampCount(n, kMaxModules);
}

int SysNumRelays(int sysType) { return ClampCount((sysType == 5 || sysType == 6) ? 4 : 8, kMaxRelays); }

int SysNumStnCardsUsed(int sysType)
{
    int n = 15;
    if (sysType == 5) n = 6;
    else if (sysType == 6) n = 2;
    return ClampCount(n, kMaxStnCards);
}

bool SysShowsCardID(int sysType) { return sysType != 6; }
bool SysShowsGraphicsID(int sysType) { return !(sysType == 0 || sysType == 1 || sysType == 6); }
bool SysUsesExtPasswords(int sysType) { return sysType == 5; }
bool SysUsesFTPTransfers(int sysType) { return sysType == 5; }
bool SysUsesStnOrder(int sysType) { return sysType == 5; }

// --- Derived rules: built on the queries above, so a change there carries through.

bool SysAllowsCPUBasedDST(int sysType, Single version)
{
    // The result is false only for types 0, 1 and 2, which neither of the two rules admits.
    if (SysAllowsDST2007(sysType, version)) return true;
    return SysAllowsDST1987(sysType, version);
}

bool SysHasExtScheds(int sysType, Single version) { return !SysHasTimeGroups(sysType, version); }

// Type 4 at version 5.08 has no time groups, so it gets 16; with a positive version below kVer5_0
// it has them and gets 8.
int SysMaxSchedules(int sysType, Single version) { return SysHasExtScheds(sysType, version) ? 16 : 8; }

int SysNumSchedules(int sysType, Single version)
{
    const int m = SysMaxSchedules(sysType, version);
    // Only type 4 uses its full maximum. Types 5 and 6 have a maximum of 16 but are held to 8
    // here, so the two functions are not interchangeable.
    if (sysType == 4) return m;
    return std::min(8, m);
}

bool SysHasSchedGrouping(int sysType, Single version)
{
    // Extended schedules alone are not enough: type 5 has them without grouping, and so does type
    // 4 with version 0, which fails the kVer5_0 test.
    return SysHasExtScheds(sysType, version) && (Type4From5_0(sysType, version) || sysType == 6);
}

bool SysAllowsVCIPhrases(int sysType, Single /*version*/)
{
    // Of the three types with voice, 4 and 6 pass here and 5 passes in SysHasVoiceRAFiles, so no
    // type answers true to both.
    return SysHasVoice(sysType) && (sysType == 4 || sysType == 6);
}

bool SysHasVoiceRAFiles(int sysType, Single /*version*/) { return SysHasVoice(sysType) && sysType == 5; }

bool SysHasVoiceVolumes(int sysType, Single version)
{
    return SysHasVoice(sysType) && (Type4From5_0(sysType, version) || sysType == 6);
}

bool SysUsesExtVoiceFile(int sysType, Single version)
{
    // Differs from SysHasVoiceVolumes only in type 5, which uses the extended file but has no
    // volumes.
    return SysHasVoice(sysType) && (Type4From5_0(sysType, version) || sysType == 5 || sysType == 6);
}

bool SysHasFixedModules(int sysType) { return SysNumModulesUsed(sysType) > 0 && sysType == 6; }

std::array<long, 4> SysFixedModulesList(int sysType)
{
    constexpr long kClockCardType = 15;
    std::array<long, 4> list{0, 0, 0, 0};
    // Type 6 has one fixed module, giving {15, 0, 0, 0}; the other types get four zeros.
    if (SysHasFixedModules(sysType) && 0 < SysNumModulesUsed(sysType) && sysType == 6) list[0] = kClockCardType;
    return list;
}

int SysHuntGroupStyle(int sysType)
{
    const int n = SysNumAdminsUsed(sysType);
    if (n <= 1) return 0;
    // Types 5 and 6 both use two admins, so the type has to separate them: 5 gives 0 and 6 gives
    // 1. Types with four admins go on to 2, provided kMaxAdmins does not cut the count.
    if (n == 2) return sysType == 5 ? 0 : 1;
    return 2;
}

int SysNumAuxDefaultOn(int sysType)
{
    const int n = SysNumAuxUsed(sysType);
    if (n <= 0) return 0;
    // Type 6 starts with all its sources on, which is 2 of 2; other types start with one, such as
    // 1 of 3 for type 4.
    if (sysType == 6) return n;
    return 1;
}

bool SysTimeServerAllowed(int sysType, Single version)
{
    const int kind = SysTimeServerType(sysType, version);
    // Kind 1, which type 1 reports, is refused just like 0, so a nonzero kind does not by itself
    // mean allowed.
    return kind == 2 || kind == 3;
}

// True for types 5 and 6: the first through its file transfer rule, the second by name.
bool SysUsesNetworkOnly(int sysType) { return sysType == 6 || SysUsesFTPTransfers(sysType); }

} // namespace qmb
