#pragma once
// CPU-format versions are single-precision numbers and every threshold is
// compared as a float: 5.08 read from "(5.08)" must land in the 5.08 band.
#include <QString>

namespace qmb {

using Single = float;

inline constexpr Single kVer2_1 = 2.1f;
inline constexpr Single kVer3_20 = 3.20f;
inline constexpr Single kVer4_0 = 4.0f;
inline constexpr Single kVer4_01 = 4.01f;
inline constexpr Single kVer5_0 = 5.0f;
inline constexpr Single kVer5_08 = 5.08f;

/// Parses a version from text such as "5.08", "(5.08)" or " (4.01) ";
/// answers 0 when no number can be read.
Single VersionFromText(const QString& text);

/// Formats a version with two decimals, as the revision texts show it ("5.08").
QString VersionToText(Single v);

} // namespace qmb
