/*
 * Works out how the main window's menu items and toolbar buttons stand in each file and link
 * state, without touching a widget. The Current...Inputs functions read the program's context and
 * the capability queries into plain structs. The plan functions turn those structs into a
 * MenuPlan, building larger plans by merging smaller ones, so a later merge overrides an earlier
 * one on the same property. What a plan does not mention is left as it was, so the state of an
 * item can come from more than one plan applied in turn.
 */
#include "shell/MenuRules.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/State.h"

namespace qmb {

// Creates the item's entry when it is missing and writes one property, leaving its visibility and
// caption unset or as they were. Like the other setters it returns the plan itself, so calls can
// be chained.
MenuPlan& MenuPlan::enable(const QString& item, bool on)
{
    items[item].enabled = on;
    return *this;
}

MenuPlan& MenuPlan::show(const QString& item, bool on)
{
    items[item].visible = on;
    return *this;
}

MenuPlan& MenuPlan::caption(const QString& item, const QString& text)
{
    items[item].caption = text;
    return *this;
}

MenuPlan& MenuPlan::button(const QString& key, bool on)
{
    buttonsEnabled[key] = on;
    return *this;
}

// Merges property by property, not item by item: if this plan enables an item and the later one
// only hides it, the result is enabled and hidden. The button maps have no unset state, so each
// key present in the later plan replaces the value here.
MenuPlan& MenuPlan::merge(const MenuPlan& later)
{
    for (const auto& [name, s] : later.items) {
        // The lookup adds an empty entry for an item this plan does not have yet, so items known
        // only to the later plan are taken over as well.
        ItemState& mine = items[name];
        // This asks whether a value was set, not whether it is true; a stored false must be
        // carried over too, or a later plan could never hide or disable anything.
        if (s.visible)
            mine.visible = s.visible;
        if (s.enabled)
            mine.enabled = s.enabled;
        if (s.caption)
            mine.caption = s.caption;
    }
    for (const auto& [k, v] : later.buttonsEnabled)
        buttonsEnabled[k] = v;
    for (const auto& [k, v] : later.buttonsVisible)
        buttonsVisible[k] = v;
    for (const auto& [k, v] : later.buttonCaptions)
        buttonCaptions[k] = v;
    if (later.windowCaption)
        windowCaption = later.windowCaption;
    // A merge can raise this flag but not clear it, so a partial plan that does not ask for the
    // save state cannot cancel one that did.
    updateSaveState = updateSaveState || later.updateSaveState;
    return *this;
}

// The fallback covers two cases: the plan has no entry for the item, or it has one that sets only
// other properties. The value is read only after both checks have passed.
bool MenuPlan::isEnabled(const QString& item, bool fallback) const
{
    const auto it = items.find(item);
    return it != items.end() && it->second.enabled ? *it->second.enabled : fallback;
}

bool MenuPlan::isVisible(const QString& item, bool fallback) const
{
    const auto it = items.find(item);
    return it != items.end() && it->second.visible ? *it->second.visible : fallback;
}

QString MenuPlan::captionOf(const QString& item, const QString& fallback) const
{
    const auto it = items.find(item);
    return it != items.end() && it->second.caption ? *it->second.caption : fallback;
}

// The phrase and RA items need an open file as well as the capability, while the cache item
// follows the tool alone. With (false, true, true, true) the load and unload items are hidden, yet
// mnuClearCache and mnuFileBar2 are shown.
MenuPlan VoiceMenuPlan(bool fileOpen, bool vciPhrases, bool voiceRAFiles, bool toolHasAudioFileCache)
{
    MenuPlan p;
    const bool vci = fileOpen && vciPhrases;
    const bool ra = fileOpen && voiceRAFiles;
    p.show(QStringLiteral("mnuLoadVoiceChip"), vci).show(QStringLiteral("mnuUnloadVoiceChip"), vci);
    p.show(QStringLiteral("mnuLoadRAFiles"), ra).show(QStringLiteral("mnuUnloadRAFiles"), ra);
    p.show(QStringLiteral("mnuClearCache"), toolHasAudioFileCache);
    // Shown as soon as one of the groups above is shown, and hidden when none of them is.
    p.show(QStringLiteral("mnuFileBar2"), vci || ra || toolHasAudioFileCache);
    return p;
}

MenuPlan FileClosedPlan(const FileClosedInputs& in)
{
    MenuPlan p;
    p.button(QStringLiteral("New"), true).button(QStringLiteral("Open"), true);
    p.button(QStringLiteral("Save"), false).button(QStringLiteral("Print"), false);
    for (const char* on : {"mnuFileNew", "mnuFileOpen", "mnuMRUFile1", "mnuMRUFile2", "mnuMRUFile3", "mnuMRUFile4"})
        p.enable(QString::fromLatin1(on), true);
    for (const char* off : {"mnuFileClose", "mnuFileSave", "mnuFileSaveAs", "mnuFilePrint", "mnuConfigure", "mnuGroups",
                            "mnuProgramming", "mnuOptions", "mnuOstrel"})
        p.enable(QString::fromLatin1(off), false);
    // mnuOstrel stands in this list and in the one above, so it ends both disabled and hidden.
    for (const char* hidden :
         {"mnuOstrel", "mnuSchedDates", "mnuAssignHolidays", "mnuVoiceVolumes", "mnuForceGroup", "mnuSystemInfo"})
        p.show(QString::fromLatin1(hidden), false);
    // With no file open the two capability arguments have no effect; only the cache item and
    // mnuFileBar2 can come out visible.
    p.merge(VoiceMenuPlan(false, false, false, in.toolHasAudioFileCache));
    p.windowCaption = in.ToolTitle;
    // Visibility depends on the tool and is decided here alone; the item stays disabled until
    // FileOpenPlan finds a configuration it applies to.
    p.show(QStringLiteral("mnuConvertFiles"), in.ToolSysType == 4).enable(QStringLiteral("mnuConvertFiles"), false);
    return p;
}

// Without groups the menu is disabled and the audio caption loses its range. The time and music
// items get their visibility in either case, so they are right once the menu is enabled again.
MenuPlan GroupMenuPlan(const FileOpenInputs& in)
{
    MenuPlan p;
    const QString audio = QStringLiteral("mnuAudioGroups");
    if (!in.groupsFound) {
        p.enable(QStringLiteral("mnuGroups"), false).caption(audio, QStringLiteral("&Audio Groups"));
    } else {
        p.enable(QStringLiteral("mnuGroups"), true);
        // With 8 audio groups this gives "&Audio Groups (1 - 8)". The audio range appears from one
        // group up, the music range below only from two up, so a single music group shows no
        // range.
        p.caption(audio, in.numAudioGroups > 0 ? QStringLiteral("&Audio Groups (1 - %1)").arg(in.numAudioGroups)
                                               : QStringLiteral("&Audio Groups"));
    }
    p.show(QStringLiteral("mnuTimeGroups"), in.timeGroups);
    p.show(QStringLiteral("mnuMusicGroups"), in.musicGroupsAvailable);
    p.caption(QStringLiteral("mnuMusicGroups"), in.numAuxUsed > 1 ? QStringLiteral("&Music Groups (1 - %1)").arg(in.numAuxUsed)
                                                                  : QStringLiteral("&Music Groups"));
    return p;
}

// Each rule here writes a value for both outcomes of its test. That is what lets the plan be
// applied again after the cards change: an item enabled by the former card set is disabled when
// its card is gone.
MenuPlan CardSetPlan(const FileOpenInputs& in)
{
    MenuPlan p = GroupMenuPlan(in);
    for (const char* item : {"mnuCopyStation", "mnuSequential", "mnuUnassignData"})
        p.enable(QString::fromLatin1(item), in.stationsExist);
    p.enable(QStringLiteral("mnuLEDSeq"), in.graphicsExist).enable(QStringLiteral("mnuUnassignLEDS"), in.graphicsExist);
    p.enable(QStringLiteral("mnuSpecialLists"), in.phonesExist);
    // Supervised-wiring cards count only on an enhanced system; on others the item is hidden and
    // disabled whatever the slots hold.
    if (in.enhanced)
        p.show(QStringLiteral("mnuWiringFault"), in.superStationsExist)
            .enable(QStringLiteral("mnuWiringFault"), in.superStationsExist);
    else
        p.show(QStringLiteral("mnuWiringFault"), false).enable(QStringLiteral("mnuWiringFault"), false);
    p.show(QStringLiteral("mnuOstrel"), in.OstrelInUse).enable(QStringLiteral("mnuOstrel"), in.OstrelInUse);
    p.updateSaveState = true;
    return p;
}

// Starts with Save disabled and raises updateSaveState, so that the save state is brought in line
// with the change state after the plan is applied. New and Open are disabled while a configuration
// is open; FileClosedPlan enables them again.
MenuPlan FileOpenPlan(const FileOpenInputs& in)
{
    MenuPlan p;
    p.button(QStringLiteral("New"), false).button(QStringLiteral("Open"), false).button(QStringLiteral("Save"), false);
    p.button(QStringLiteral("Print"), true);
    for (const char* off : {"mnuFileNew", "mnuFileOpen", "mnuMRUFile1", "mnuMRUFile2", "mnuMRUFile3", "mnuMRUFile4",
                            "mnuFileSave"})
        p.enable(QString::fromLatin1(off), false);
    for (const char* on :
         {"mnuFileClose", "mnuFileSaveAs", "mnuFilePrint", "mnuConfigure", "mnuProgramming", "mnuOptions"})
        p.enable(QString::fromLatin1(on), true);
    p.merge(GroupMenuPlan(in));
    p.merge(VoiceMenuPlan(true, in.vciPhrases, in.voiceRAFiles, in.toolHasAudioFileCache));

    const bool several = in.numAdminsUsed > 1;
    p.caption(QStringLiteral("mnuAdmin"),
              several ? QStringLiteral("Program &Admin Stations...") : QStringLiteral("Program &Admin Station..."));
    p.caption(QStringLiteral("mnuEmergency"),
              several ? QStringLiteral("&Emergency...") : QStringLiteral("&Emergency Overhead Page..."));

    p.merge(CardSetPlan(in));
    // This decides only whether mnuSpecialLists is seen; whether it is enabled came from the phone
    // test in CardSetPlan, and the merge keeps both.
    if (in.enhanced)
        p.show(QStringLiteral("mnuSpecialLists"), false).show(QStringLiteral("mnuSMDROptions"), true);
    else
        p.show(QStringLiteral("mnuSpecialLists"), true).show(QStringLiteral("mnuSMDROptions"), false);

    // Type 1 shows the clock item, types 2 and 3 the server item, and any other value hides both;
    // the two are never shown together.
    const bool clockSynch = in.timeServerType == 1;
    const bool timeServer = in.timeServerType == 2 || in.timeServerType == 3;
    p.show(QStringLiteral("mnuTimeClockSynch"), clockSynch).show(QStringLiteral("mnuTimeServer"), timeServer);

    // These two are alternatives: exactly one of them is visible for a given configuration.
    p.show(QStringLiteral("mnuSchedDates"), in.extScheds).show(QStringLiteral("mnuAssignHolidays"), !in.extScheds);
    p.show(QStringLiteral("mnuVoiceVolumes"), in.voiceVolumes);
    p.show(QStringLiteral("mnuForceGroup"), in.timeGroups);
    p.show(QStringLiteral("mnuSystemInfo"), in.showsSystemID);
    p.updateSaveState = true;
    // An empty folder means the configuration has no place on disk to name, so the caption reads,
    // for a tool titled "Tool", "Tool - New System".
    p.windowCaption = in.CurrentFolder.isEmpty() ? in.ToolTitle + QStringLiteral(" - New System")
                                                 : in.ToolTitle + QStringLiteral(" - ") + in.CurrentFolder;
    // The tool, the configuration's system type and its file version must all fit; a file at
    // kVer5_08 or newer leaves the item disabled. Its visibility is not set here but stays as
    // FileClosedPlan left it.
    p.enable(QStringLiteral("mnuConvertFiles"),
             in.ToolSysType == 4 && in.CurSystemType == 4 && in.CurFileVersion < kVer5_08);
    return p;
}

MenuPlan ConnectedPlan(const LinkInputs& in)
{
    MenuPlan p;
    p.button(QStringLiteral("Direct"), false).button(QStringLiteral("Modem"), false).button(QStringLiteral("Network"), false);
    p.button(QStringLiteral("Disconnect"), true);
    for (const char* off : {"mnuComSetup", "mnuDirectConnect", "mnuModemConnect", "mnuNetConnect"})
        p.enable(QString::fromLatin1(off), false);
    p.enable(QStringLiteral("mnuDisconnect"), true).enable(QStringLiteral("mnuTransfer"), true);

    // The three flags build on each other: voice needs FTP transfers, and ra needs voice. Over a
    // cable (LinkType 1) all stay false even if the controller has voice.
    bool ftp = false, voice = false, ra = false;
    if (in.LinkType == 3 && in.usesFTPTransfers) {
        ftp = true;
        if (in.hasVoice) {
            voice = true;
            ra = in.hasVoiceRAFiles;
        }
    }
    p.enable(QStringLiteral("mnuFirmware"), ftp).show(QStringLiteral("mnuFirmware"), ftp);
    p.show(QStringLiteral("mnuManageAudioFiles"), ra || voice).enable(QStringLiteral("mnuManageAudioFiles"), ra || voice);
    p.show(QStringLiteral("mnuTransferRA"), ra).enable(QStringLiteral("mnuTransferRA"), ra);
    // Only the enabled state is set; VoiceMenuPlan decides from the open configuration whether
    // this item is visible.
    p.enable(QStringLiteral("mnuLoadRAFiles"), ra);

    if (in.hasSaveE2Command) {
        p.show(QStringLiteral("mnuLoadROM"), false).show(QStringLiteral("mnuSaveROM"), false);
    } else {
        p.show(QStringLiteral("mnuLoadROM"), true).show(QStringLiteral("mnuSaveROM"), true);
        // A lock of 0 minutes enables the three items, while one of 5 disables them, mnuSend
        // included. Without a card the two ROM items stay visible but disabled, and mnuSend is
        // left alone.
        if (in.ROMCardFitted) {
            const bool free = in.ROMLockMinutes == 0;
            for (const char* item : {"mnuLoadROM", "mnuSaveROM", "mnuSend"})
                p.enable(QString::fromLatin1(item), free);
        } else {
            p.enable(QStringLiteral("mnuLoadROM"), false).enable(QStringLiteral("mnuSaveROM"), false);
        }
    }
    return p;
}

// Needs no inputs, since nothing here depends on which controller was connected. mnuLoadRAFiles is
// disabled but not hidden, because its visibility follows the open configuration.
MenuPlan NotConnectedPlan()
{
    MenuPlan p;
    p.button(QStringLiteral("Direct"), true).button(QStringLiteral("Modem"), true).button(QStringLiteral("Network"), true);
    p.button(QStringLiteral("Disconnect"), false);
    for (const char* on : {"mnuComSetup", "mnuDirectConnect", "mnuModemConnect", "mnuNetConnect"})
        p.enable(QString::fromLatin1(on), true);
    for (const char* off :
         {"mnuDisconnect", "mnuTransfer", "mnuFirmware", "mnuManageAudioFiles", "mnuTransferRA", "mnuLoadRAFiles"})
        p.enable(QString::fromLatin1(off), false);
    for (const char* hidden : {"mnuFirmware", "mnuManageAudioFiles", "mnuTransferRA"})
        p.show(QString::fromLatin1(hidden), false);
    return p;
}

FileClosedInputs CurrentFileClosedInputs()
{
    FileClosedInputs in;
    in.ToolTitle = Ctx().build.ToolTitle;
    in.ToolSysType = Ctx().build.ToolSysType;
    in.toolHasAudioFileCache = SysHasAudioFileCache(in.ToolSysType);
    return in;
}

// The queries are asked about the open configuration's type and version, except the audio file
// cache, which belongs to the tool's own type. The folder comes from the caller.
FileOpenInputs CurrentFileOpenInputs(const QString& currentFolder)
{
    const AppContext& ctx = Ctx();
    FileOpenInputs in;
    in.ToolTitle = ctx.build.ToolTitle;
    in.ToolSysType = ctx.build.ToolSysType;
    in.CurSystemType = ctx.config.CurSystemType;
    in.CurFileVersion = ctx.config.CurFileVersion;
    in.CurrentFolder = currentFolder;
    in.OstrelInUse = ctx.config.OstrelInUse;
    const int t = in.CurSystemType;
    const Single v = in.CurFileVersion;
    in.numAdminsUsed = SysNumAdminsUsed(t);
    in.enhanced = SysEnhanced(t, v);
    in.timeServerType = SysTimeServerType(t, v);
    in.extScheds = SysHasExtScheds(t, v);
    in.voiceVolumes = SysHasVoiceVolumes(t, v);
    in.timeGroups = SysHasTimeGroups(t, v);
    in.showsSystemID = SysShowsSystemID(t, v);
    in.vciPhrases = SysAllowsVCIPhrases(t, v);
    in.voiceRAFiles = SysHasVoiceRAFiles(t, v);
    in.toolHasAudioFileCache = SysHasAudioFileCache(in.ToolSysType);
    in.numAudioGroups = SysNumAudioGroups(t);
    in.numAuxUsed = SysNumAuxUsed(t);

    const auto& letters = ctx.config.SlotLetters;
    const Where where{"frmMaine", "FileOpen_DoMenu_Options"};
    // Each card test has its own Attempt and sets one field, so a test that fails leaves that
    // field at its default of false and does not hold back the other fields.
    Attempt(where, [&] { in.stationsExist = StationsExist(letters); });
    Attempt(where, [&] { in.graphicsExist = GraphicsExist(letters); });
    Attempt(where, [&] { in.phonesExist = PhonesExist(letters); });
    Attempt(where, [&] { in.superStationsExist = SuperStationsExist(letters); });
    // Indexes 0 to 14 stand for card slots 1 to 15. The first card with groups settles the answer,
    // so the search stops there.
    Attempt({"frmMaine", "Group_Menu_Options"}, [&] {
        for (int i = 0; i < 15; ++i)
            if (CardCatalog().HasGroups(letters[i])) {
                in.groupsFound = true;
                break;
            }
    });
    Attempt({"frmMaine", "Group_Menu_Options"},
            [&] { in.musicGroupsAvailable = MusicGroupsAvailable(std::int16_t(t), v); });
    return in;
}

// The capabilities are asked for the connected controller's level, not for the open configuration,
// which may be of another type. Link type, card and lock come from the caller.
LinkInputs CurrentLinkInputs(int linkType, bool romCardFitted, int romLockMinutes)
{
    const AppContext& ctx = Ctx();
    LinkInputs in;
    in.LinkType = linkType;
    in.ROMCardFitted = romCardFitted;
    in.ROMLockMinutes = romLockMinutes;
    const int level = ctx.link.ConnectedSystemLevel;
    in.usesFTPTransfers = SysUsesFTPTransfers(level);
    in.hasVoice = SysHasVoice(level);
    in.hasVoiceRAFiles = SysHasVoiceRAFiles(level, ctx.link.ConnectedVersion);
    in.hasSaveE2Command = SysHasSaveE2Command(level);
    return in;
}

} // namespace qmb
