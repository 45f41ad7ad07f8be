#pragma once
// The phone-line options of one station, day and night: the dialling byte
// (SLDataDay / SLDataNight) and the CO-port and hunt-group bits of the
// first vector byte (VectoredDay1 / VectoredNight1).
#include <array>
#include <cstdint>
#include <optional>

namespace qmb
{

/// One column of the phone window. boxes: 0 allow dial, 1 dial admin,
/// 2 dial station, 3 list A, 4 list B, 5 emergency time-out, 6 CO port.
struct PhoneColumn {
    std::array<bool, 7> boxes{};
    int level = 0; ///< system level 0 to 3 ("A" to "D")
    int hunt = 0;  ///< hunt group 0 to 3 (0 = none)
    bool operator==(const PhoneColumn&) const = default;
};

struct PhoneBytes {
    std::uint8_t SLDataDay = 0;
    std::uint8_t SLDataNight = 0;
    std::uint8_t VectoredDay1 = 0;
    std::uint8_t VectoredNight1 = 0;
};

/// The dialling byte stored when dialling is not allowed.
inline constexpr std::uint8_t kNoDialling = 0x60;

/// A column as the window shows it from its two bytes.
PhoneColumn DecodePhoneColumn(std::uint8_t slData, std::uint8_t vector1);
/// The dialling byte of a column.
std::uint8_t EncodeDialling(const PhoneColumn& column);
/// The vector byte of a column over the stored one: the day byte keeps bits
/// 7, 6 and 0, the night byte bits 7 and 0.
std::uint8_t EncodeVector(std::uint8_t stored, const PhoneColumn& column, bool day);

/// The station's four phone bytes; none when it has no row (reported).
std::optional<PhoneBytes> ReadPhoneBytes(int stationId, const char* procedure);
/// Writes the two columns over the station's row; a failed write throws,
/// a missing row is reported and nothing is written.
void WritePhone(int stationId, const PhoneColumn& day, const PhoneColumn& night);

} // namespace qmb
