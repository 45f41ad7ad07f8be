#pragma once
// Typed access to the system-wide settings of the working database: the
// single MISC row, the FILETYPE rows of packed feature bytes, the clock
// correction kept in module row 4 and the six programmable tone cadences.
// Reads and writes throw DbError; the callers run them inside the store
// helper's transaction.
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace qmb
{

// ---- Encodings and ranges ------------------------------------------------
inline constexpr int kInitDelayMax = 15; ///< voice-announce initial delay 1..15 (steps of 0.2 s)
inline constexpr int kInterDelayMax = 6; ///< inter-digit delay code 0..6
inline constexpr int kOffhookMin = 5;    ///< off-hook time-out 5..20 s
inline constexpr int kOffhookMax = 20;
inline constexpr int kCoTimeoutMin = 5; ///< CO port time-outs 5..254 s
inline constexpr int kCoTimeoutMax = 254;
inline constexpr int kByteOff = 255;          ///< "off" / "no transfer" / "disabled" in a feature byte
inline constexpr int kEmerXferOff = 3;        ///< EmerXFer2Paging: transfer off
inline constexpr int kEmerXferOn = 255;       ///< EmerXFer2Paging: transfer on
inline constexpr int kMaxPageTimeout = 64800; ///< 18 hours
inline constexpr int kDefaultPageTimeout = 600;
inline constexpr int kQueueTimeoutMax = 99;
inline constexpr int kClockCardNo = 4; ///< module row holding the clock correction
inline constexpr int kNumProgramTones = 6;

/// A CO port time-out byte reads as off at 255 and below 5.
constexpr bool CoTimeoutOff(int value)
{
    return value == kByteOff || value < kCoTimeoutMin;
}

/// The aux-source byte from the ticks: bit i for each ticked source below
/// the system's count; every other bit clear.
int AuxSourceMask(const std::array<bool, 3>& ticks, int auxCount);

// ---- MISC ------------------------------------------------------------------
/// The fields of the MISC row that the option windows edit.
struct MiscRow {
    QString FeaturePassword;
    int VoiceAnnounceInitDelay = 0;
    int VoiceAnnounceInterDelay = 0;
    bool SLRingThrough = false;
    int AdminHookswitch = 0;
    int OffhookTimeout = 0;
    bool FirstDigitStar = false;
    bool AllowNormAllCall = false;
    bool AllowEmergAllCall = false;
    bool AllowCrossPointReset = false;
    int EmerTimeOut = 0;
    int EmerAdmin = 0;
    int EmerXferPG = 0;
    int EmerXFer2Paging = 0;
    int EmerXFer2PageTimeOut = 0;
    bool PrivacyTone = false;
    bool ConfTone = false;
    bool PreAnnounceTone = false;
    int OneWayPhrase = 0;
    int HandsfreePhrase = 0;
    int SystemType = 0;
    QString SystemID;
};

/// The first MISC row (by key).
MiscRow ReadMisc();

/// Field names and values written to the MISC row in one statement. The
/// names are the program's own field names, never outside text.
using MiscFields = std::vector<std::pair<const char*, QVariant>>;
void WriteMisc(const MiscFields& fields);

// ---- FILETYPE ------------------------------------------------------------
/// Byte1..Byte4 of one FILETYPE row (FileNo 1, 2 or 3).
using FileTypeBytes = std::array<int, 4>;
FileTypeBytes ReadFileType(int fileNo);
/// Writes the bytes whose value is set; the others keep what they hold.
void WriteFileType(int fileNo, const std::array<std::optional<int>, 4>& bytes);

// ---- Clock correction (module row 4 on systems without module slots) -----
struct ClockCorrection {
    bool enabled = false; ///< BCDDir = 1
    int interval = 60;    ///< seconds: AClockType * 256 + BClockType
};
/// The stored correction, or none when the row does not exist.
std::optional<ClockCorrection> ReadClockCorrection();
/// Writes the row when it exists: enabled stores the interval split over
/// the two bytes, cleared stores 0, 0 and 60. False when there is no row.
bool WriteClockCorrection(const ClockCorrection& c);

// ---- Programmable tones --------------------------------------------------
struct ToneRate {
    int id = 0;      ///< 1 Tornado .. 6 All Clear
    int type = 0;    ///< tone code 1..12, 255 disabled
    int onTime = 0;  ///< tenths of a second, 255 continuous
    int offTime = 0; ///< tenths of a second, 255 no repetition
};
/// The rows in key order.
std::vector<ToneRate> ReadToneRates();
void WriteToneRate(const ToneRate& rate);

} // namespace qmb
