#pragma once
// Which menu items and toolbar buttons of the main window are visible,
// enabled, ticked or captioned how, in each file state (no configuration /
// a configuration open) and each link state (not connected / connected).
// The rules are pure: they take the answers of the capability queries and
// card-set tests as inputs and give a plan that the window applies.
#include "core/Version.h"

#include <QString>
#include <map>
#include <optional>

namespace qmb {

/// What a plan sets on one item; an empty field leaves that property alone.
struct ItemState {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<QString> caption;
};

/// Settings for menu items (by object name, e.g. "mnuFileNew") and toolbar
/// buttons (by key, e.g. "Save"). Later writes to the same item win.
struct MenuPlan {
    std::map<QString, ItemState> items;
    std::map<QString, bool> buttonsEnabled;
    std::map<QString, bool> buttonsVisible;
    std::map<QString, QString> buttonCaptions;
    /// The main window's caption, when the plan sets it.
    std::optional<QString> windowCaption;
    /// The Save item and button follow the change state (UpdateFileSaveOption) afterwards.
    bool updateSaveState = false;

    MenuPlan& enable(const QString& item, bool on);
    MenuPlan& show(const QString& item, bool on);
    MenuPlan& caption(const QString& item, const QString& text);
    MenuPlan& button(const QString& key, bool on);
    /// Applies another plan on top of this one.
    MenuPlan& merge(const MenuPlan& later);

    /// The resulting value, or the fallback when the plan leaves it alone.
    bool isEnabled(const QString& item, bool fallback = true) const;
    bool isVisible(const QString& item, bool fallback = true) const;
    QString captionOf(const QString& item, const QString& fallback = QString()) const;
};

/// Inputs of the no-configuration state.
struct FileClosedInputs {
    QString ToolTitle;
    int ToolSysType = 0;
    bool toolHasAudioFileCache = false; ///< SysHasAudioFileCache(ToolSysType)
};

/// Inputs of the open-configuration state: the open configuration's
/// identity and the answers of the queries about it.
struct FileOpenInputs {
    QString ToolTitle;
    int ToolSysType = 0;
    int CurSystemType = 0;
    Single CurFileVersion = 0.0f;
    QString CurrentFolder;
    bool OstrelInUse = false;

    int numAdminsUsed = 0;      ///< SysNumAdminsUsed
    bool enhanced = false;      ///< SysEnhanced
    int timeServerType = 0;     ///< SysTimeServerType
    bool extScheds = false;     ///< SysHasExtScheds
    bool voiceVolumes = false;  ///< SysHasVoiceVolumes
    bool timeGroups = false;    ///< SysHasTimeGroups
    bool showsSystemID = false; ///< SysShowsSystemID
    bool vciPhrases = false;    ///< SysAllowsVCIPhrases
    bool voiceRAFiles = false;  ///< SysHasVoiceRAFiles
    bool toolHasAudioFileCache = false; ///< SysHasAudioFileCache(ToolSysType)
    int numAudioGroups = 0;     ///< SysNumAudioGroups
    int numAuxUsed = 0;         ///< SysNumAuxUsed

    bool stationsExist = false;      ///< a card slot 1..15 holds a station card
    bool graphicsExist = false;      ///< ... a graphics card
    bool phonesExist = false;        ///< ... a phone card
    bool superStationsExist = false; ///< ... a supervised-wiring card
    bool groupsFound = false;        ///< a card slot 1..15 holds a card with groups
    bool musicGroupsAvailable = false;
};

/// Inputs of the connected state: the connected controller and the answers
/// of the queries about its login level and version.
struct LinkInputs {
    int LinkType = 0; ///< 1 cable, 2 modem, 3 network
    bool ROMCardFitted = false;
    int ROMLockMinutes = 0;
    bool usesFTPTransfers = false; ///< SysUsesFTPTransfers(level)
    bool hasVoice = false;         ///< SysHasVoice(level)
    bool hasVoiceRAFiles = false;  ///< SysHasVoiceRAFiles(level, version)
    bool hasSaveE2Command = false; ///< SysHasSaveE2Command(level)
};

/// The voice and audio-phrase items.
MenuPlan VoiceMenuPlan(bool fileOpen, bool vciPhrases, bool voiceRAFiles, bool toolHasAudioFileCache);
/// The no-configuration state.
MenuPlan FileClosedPlan(const FileClosedInputs& in);
/// The Groups menu.
MenuPlan GroupMenuPlan(const FileOpenInputs& in);
/// The rules that follow the card set (re-applied after Configuration > Cards):
/// the Groups menu, the station, graphics and phone items, the wiring-fault
/// item and the message-sign menu.
MenuPlan CardSetPlan(const FileOpenInputs& in);
/// The open-configuration state.
MenuPlan FileOpenPlan(const FileOpenInputs& in);
/// The link states.
MenuPlan ConnectedPlan(const LinkInputs& in);
MenuPlan NotConnectedPlan();

/// The inputs as the program's state and capability queries give them.
FileClosedInputs CurrentFileClosedInputs();
FileOpenInputs CurrentFileOpenInputs(const QString& currentFolder);
LinkInputs CurrentLinkInputs(int linkType, bool romCardFitted, int romLockMinutes);

} // namespace qmb
