#pragma once
// The station record (one DEFINEDARCH row per station point) as the station
// screen shows and stores it: the dialled-code rule, the packing of access
// levels and admin choices into their bytes, and the store with its
// settling of clashing codes.
#include "core/Stations.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace qmb
{

/// One station row, as read.
struct StationRow {
    int DArchID = 0;
    int Board = 0;
    QString Arch; ///< "" when Null
    std::uint8_t AccessDN = 0;
    int DArchStn = 0;
    std::uint8_t SLDataDay = 0;
    std::uint8_t SLDataNight = 0;
    std::uint8_t VectoredDay1 = 0;
    std::uint8_t VectoredDay2 = 0;
    std::uint8_t VectoredNight1 = 0;
    std::uint8_t VectoredNight2 = 0;
    QString CallerID; ///< "" when Null
    bool DetectFault = false;
    std::uint8_t VoiceChipPhrase = 0;
    std::uint8_t EB5 = 0;
};

/// The station's row; none when it has no row (reported under procedure).
std::optional<StationRow> LoadStation(int id, const char* procedure = "FillStationBoxes");

/// Bit 7 of the first vector byte: the admin index beside it is valid.
inline constexpr std::uint8_t kAdminValid = 0x80;
/// Bit 6 of VectoredDay1: the station is an input's area-of-rescue station.
inline constexpr std::uint8_t kAreaOfRescue = 0x40;

inline int DayLevel(std::uint8_t accessDN)
{
    return (accessDN & 0xF0) / 16;
}
inline int NightLevel(std::uint8_t accessDN)
{
    return accessDN & 0x0F;
}
/// Levels at which a station calls no admin station.
inline bool LevelWithoutAdmin(int level)
{
    return level == 4 || level == 6;
}

/// The list position a level list takes for a stored level: the item of that
/// level, else the last item of level 2, else current (its previous position).
int LevelListPosition(const std::vector<int>& itemNumbers, int level, int current);
/// The admin list position for a stored admin byte pair: -1 (no selection)
/// when the admin choice is not marked valid; an index beyond the list
/// selects the first admin.
int AdminListPosition(std::uint8_t vector1, std::uint8_t vector2, int itemCount);

/// A typed code in its stored form: upper case, no leading zeros ("" for
/// none). Whether it may be stored is AllowedCode's answer.
QString NormalCode(const QString& typed);
/// True when every character is allowed (digits; A and B on enhanced
/// configurations); "" is allowed.
bool AllowedCode(const QString& code, bool enhanced);

/// What the station screen holds when it is stored (positions are list
/// positions, -1 for no selection; item numbers as the lists carry them).
struct StationScreenValues {
    QString code;
    bool accessEnabled = false;
    std::optional<int> dayLevel;   ///< item number of the selected day level
    std::optional<int> nightLevel; ///< item number of the selected night level
    bool adminDayEnabled = false;
    int adminDay = -1;
    int adminNight = -1;
    bool callerIdEnabled = false;
    QString callerId;
    bool phraseEnabled = false;
    std::optional<int> phrase; ///< item number of the selected phrase
    bool faultEnabled = false;
    bool faultChecked = false;
    bool oneWayEnabled = false;
    bool oneWayChecked = false;
};

/// The fields a store writes besides the code, and the admin stations that
/// are to be switched to voice announce.
struct StationFields {
    std::uint8_t AccessDN = 0;
    std::uint8_t VectoredDay1 = 0;
    std::uint8_t VectoredDay2 = 0;
    std::uint8_t VectoredNight1 = 0;
    std::uint8_t VectoredNight2 = 0;
    QString CallerID; ///< "" stores Null
    std::uint8_t VoiceChipPhrase = 0;
    bool DetectFault = false;
    std::uint8_t EB5 = 0;
    std::vector<int> voiceAnnounceAdmins;
};

/// The stored fields of a screen over its row.
StationFields StationFieldsFor(const StationRow& row, const StationScreenValues& screen, int numAdmins);

/// Switches voice announce on for an admin station (0 to 3): auto answer on
/// and voice announce off becomes both on, both off becomes voice announce only.
void EnableAdminVoiceAnnounce(int adminIndex);

/// How the station screen's window takes part in a store: it answers the
/// clash questions and hears of the admin stations switched to voice announce.
class IStationSaveUi
{
  public:
    virtual ~IStationSaveUi() = default;
    /// The new code clashes with admin stations; the code is refused.
    virtual void AdminClash(int dArchStn, const QString& code, const std::vector<ArchConflict>& list, int count) = 0;
    /// The new code clashes with other stations; true keeps it and clears theirs.
    virtual bool StationClash(int dArchStn, const QString& code, const std::vector<ArchConflict>& list, int count) = 0;
    virtual void VoiceAnnounceEnabled(int /*adminIndex*/) {}
};

struct StationSaveResult {
    /// False: the code clashed with an admin station, or a write failed.
    bool stored = true;
    /// A write failed (the edits stay marked).
    bool failed = false;
    /// What the code and caller-identity boxes show afterwards.
    QString codeShown;
    QString callerIdShown;
};

/// Stores the screen's values for a station: the fields first, then the
/// code under the dialling-plan rule. Each write runs as one store of the
/// working database; a failed store has been reported and shown once.
StationSaveResult SaveStation(int stationId, const StationScreenValues& screen, bool enhanced, int numAdmins,
                              int sysType, IStationSaveUi& ui);

} // namespace qmb
