#pragma once
// A known working-database state for the system file, and the bytes each
// section of qmb_admn.usr must hold for it.
#include <QByteArray>

namespace qmb::test {

/// Fills every row the system file carries with distinct, known values.
void SetKnownSystemState();

/// The golden system file for that state: version byte, enhanced layout
/// (extras, hook switch onwards) or not, and the tail sections by version.
/// durationByte is the clamped default-tone duration of 300.
QByteArray GoldenSystemFile(int versionByte, int durationByte);

} // namespace qmb::test
