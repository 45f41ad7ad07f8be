#pragma once
// The fixed choice lists of the configuration window's screens, filled once
// when the window opens, and the captions that depend on the system type.
// The screens map positions or item numbers to stored values themselves.
#include "core/Version.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace qmb
{

/// One list entry: its text and, where the stored value differs from the
/// position, its item number.
struct ListItem {
    QString text;
    std::optional<int> data;
    bool operator==(const ListItem&) const = default;
};
using ChoiceList = std::vector<ListItem>;

/// Phrase codes a list can carry: 0 none, 24 to 127 voice-chip phrases,
/// 128 to 227 recorded announcements.
inline constexpr int kNumPhraseCodes = 228;
using PhraseNames = std::array<QString, kNumPhraseCodes>;

/// The descriptions of the phrases of a configuration, by phrase code ("" for
/// a code without one). The station screen reads its phrase list through
/// this one call.
PhraseNames ReadPhraseNames(int sysType, Single version);

/// Short name of clock system c (1 to 24); "" for any other number.
QString ClockSystemName(int c, int sysType);

struct ConfigLists {
    // Station screen
    ChoiceList accessLevels; ///< cboAccessDay, cboAccessNight
    ChoiceList admins;       ///< cboAdminDay, cboAdminNight and the I/O screen's admin lists
    ChoiceList voiceChip;    ///< cboVoiceChip
    QString voiceChipLabel = QStringLiteral("Voice Chip Phrase:");
    QString graphicsOutputCaption = QStringLiteral("Graphics &Output");
    QString graphicsRelayCaption = QStringLiteral("Graphics &Relay");
    QString graphicsInputCaption = QStringLiteral("Graphics &Input");
    // General I/O screen
    ChoiceList inputKinds;     ///< cboInputType
    ChoiceList inputFunctions; ///< cboGIO1Value
    ChoiceList audioGroups;    ///< cboGIO1Group, cboGIO4Audio, cboGIO8Group
    ChoiceList priorities2;    ///< cboGIO4Priority, cboGIO6Priority
    ChoiceList priorities5;    ///< cboGIO1Priority, cboGIO5Priority, cboGIO8Priority
    ChoiceList monitorRelays;  ///< cboMonGraphRelay
    ChoiceList sources;        ///< cboGIO5Source
    ChoiceList numPlays;       ///< cboGIO8NumPlays
    ChoiceList gio1Action;     ///< cboGIO1Action: tones, then phrases
    ChoiceList gio8Phrase;     ///< cboGIO8Phrase
    QString monitorRelayLabel = QStringLiteral("Graphics Relay:");
    // ROM and clock card screens
    ChoiceList romBaud;
    ChoiceList romAdmins; ///< cboROM2Admin
    ChoiceList smdrBaud;
    ChoiceList bcdDir;
    ChoiceList bcdType;
    ChoiceList clocks; ///< cboBCDClock1, cboBCDClock2
};

/// Everything the window's lists hold for a configuration. inputNames and
/// toneNames are the name tables of the open configuration; groupNames has
/// the audio-group names at their group numbers.
struct ConfigListInputs {
    int sysType = 0;
    Single version = 0.0f;
    int numAdmins = 0;
    bool enhanced = false;
    bool stationsExist = false;
    std::span<const QString> inputNames;
    std::span<const QString> toneNames;
    QStringList groupNames;
    PhraseNames phrases;
};
ConfigLists BuildConfigLists(const ConfigListInputs& in);

/// The inputs for the open configuration (its name tables, group names,
/// card set and phrase catalogue).
ConfigListInputs CurrentListInputs(int numAdmins, bool enhanced);

/// The leading number of an item's text (0 when it has none).
int LeadingNumber(const QString& text);
/// An audio-group item's text with the current name of its group.
QString AudioGroupItemText(const QString& current, const QStringList& names, int position);

} // namespace qmb
