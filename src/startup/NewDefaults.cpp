/*
 * Builds the default content of a new configuration. DefaultNewFile runs the fillers that go board
 * by board, then the system-wide fillers and the setters defined below it, and last the voice
 * phrases and volumes. The setters send fixed UPDATE statements, so they adjust rows that already
 * exist and insert none. All of this works on the one database that ConfigDb gives, inside a
 * transaction opened before the first filler and committed after the last.
 */
#include "startup/NewDefaults.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "startup/FeatureConsistency.h"
#include "startup/VoiceChipImage.h"

#include <QDate>

#include <algorithm>
#include <optional>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modDataChange";

// Each statement has its own Attempt, so a failure is reported under the calling procedure's name
// and the caller's next statement still runs.
void run(const char* procedure, const QString& sql, const QVariantList& binds = {})
{
    Attempt({kModule, procedure}, [&] { ConfigDb().exec(sql, binds); });
}

} // namespace

void DefaultNewFile(const SlotLetterTable& slotLetters, int sysType, Single version)
{
    // One transaction for the whole fill: each failing statement is undone on
    // its own and the fillers go on exactly as without one.
    std::optional<Transaction> tx;
    // If the transaction cannot be opened, tx stays empty: the fill still runs, and the commit at
    // the end is skipped.
    Attempt({kModule, "DefaultNewFile"}, [&] { tx.emplace(ConfigDb()); });
    // Set to 0 once for boards 0 to 14 and not reset between them.
    std::int16_t stnOrder = 0;
    for (int board = 0; board < 15; ++board) {
        DefaultDefinedArchs(std::uint8_t(board), slotLetters, sysType, stnOrder);
        DefaultGroups(std::uint8_t(board));
        DefaultEventDist(std::uint8_t(board), sysType, version);
    }
    DefaultCardData(slotLetters);
    DefaultAuxGroups(sysType, version);
    DefaultGraphics();
    DefaultSP();
    DefaultInputCards();
    DefaultPageInfo();
    DefaultLinkInfo();
    DefaultGroupNames();
    DefaultTxtMsgs();
    DefaultModules(slotLetters, sysType, version);
    DefaultCBInputMaps();
    DefaultFollowGroups();
    DefaultSchedDateGroups();
    SetSchedStartDefaults(QDate::currentDate().year());
    DefaultRAFiles();
    SetActiveAuxDefaults(sysType);
    SetHandsfreeDefaults(sysType, version);
    SetStandardDefaults(sysType, version);
    SetMicInputDefaults(sysType, version);
    // After the microphone input, so that it is judged with the rest.
    ResetUnavailableInputs(sysType, version);

    // Keeps its 0 when the system has no voice, does not allow the phrases, or the load throws;
    // the result is then compared with kVChipLoaded to decide on DefaultVoiceChip.
    int loaded = 0;
    Attempt({kModule, "DefaultNewFile"}, [&] {
        if (SysHasVoice(sysType) && SysAllowsVCIPhrases(sysType, version))
            loaded = LoadVChipFile(DefVoiceFilePath(), SysUsesExtVoiceFile(sysType, version));
    });
    if (loaded != kVChipLoaded)
        DefaultVoiceChip();
    DefaultVoiceVolumes();
    if (tx)
        Attempt({kModule, "DefaultNewFile"}, [&] { tx->commit(); });
}

void SetSchedStartDefaults(int year)
{
    run("SetSchedStartDefaults", QStringLiteral("UPDATE MISC SET SchedStartYear = ?"), {year});
}

void DefaultModules(const SlotLetterTable& slotLetters, int sysType, Single version)
{
    const char* proc = "DefaultModules";
    if (!SysEnhanced(sysType, version))
        return;
    const int n = SysNumModulesUsed(sysType);
    // Slot letters 20 and 21 belong to CardNo 1 and 2. With one module only letter 20 is looked
    // at, with two both are, and with none only the CardNo 4 row changes.
    if (n >= 1) {
        const int t = CardCatalog().GetTypeFromLetter(slotLetters[20]);
        if (t == kCardROM || t == kCardClock)
            run(proc, QStringLiteral("UPDATE DEFAUX SET PortType=1 WHERE CardNo=1"));
    }
    if (n >= 2) {
        const int t = CardCatalog().GetTypeFromLetter(slotLetters[21]);
        if (t == kCardROM)
            run(proc, QStringLiteral("UPDATE DEFAUX SET PortType=242 WHERE CardNo=2"));
    }
    if (n == 0)
        run(proc, QStringLiteral("UPDATE DEFAUX SET BCDDir=1, AClockType=0, BClockType=60 WHERE CardNo=4"));
}

void SetActiveAuxDefaults(int sysType)
{
    int mask = 0;
    const int n = SysNumAuxDefaultOn(sysType);
    // Sets one low bit per source: 3 gives (1 << 3) - 1 = 7, and 8 or more gives 255. Zero or less
    // leaves the mask 0, which is still written.
    if (n > 0)
        mask = ((1 << std::min(n, 8)) - 1) & 0xFF;
    run("SetActiveAuxDefaults", QStringLiteral("UPDATE FILETYPE SET Byte3=? WHERE (FileNo=2)"), {mask});
}

void SetHandsfreeDefaults(int /*sysType*/, Single /*version*/)
{
    run("SetHandsfreeDefaults", QStringLiteral("UPDATE Admin SET HfDirCtl=600, HfSilencePeriod=24, HfAudioDelay=8"));
}

void SetStandardDefaults(int sysType, Single version)
{
    const char* proc = "SetStandardDefaults";
    // The opposite of the test in DefaultModules, so for one system type and version only one of
    // the two can write.
    if (SysEnhanced(sysType, version))
        return;
    run(proc, QStringLiteral("UPDATE Admin SET aa_va = 0"));
    run(proc, QStringLiteral("UPDATE Misc SET SLRingThrough=1, EmerXFer2Paging=255"));
    run(proc, QStringLiteral("UPDATE FILETYPE SET Byte4=15 WHERE (FileNo=1)"));
    run(proc, QStringLiteral("UPDATE DEFAUX SET BCDType=0"));
}

void SetMicInputDefaults(int sysType, Single version)
{
    if (SysHasMicInput(sysType, version) && SysNumInputs(sysType) < 6)
        run("SetMicInputDefaults",
            QStringLiteral("UPDATE INPUTS SET Type=5, Byte1=0, Byte2=0, Byte3=0, Byte4=0 WHERE (InputNo=1)"));
}

} // namespace qmb
