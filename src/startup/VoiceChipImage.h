#pragma once
// Reading the phrase list of a voice-chip image into table VOICECHIP: what a
// new configuration (and a file set without voice data) needs of the image.
#include <QString>

namespace qmb
{

/// Answers of LoadVChipFile.
enum VChipLoadResult : int {
    kVChipFailed = 0,     ///< the file could not be read or the table not rewritten
    kVChipLoaded = 1,     ///< VOICECHIP holds the image's phrases 24 to 127
    kVChipMissing = 2,    ///< no file at the path
    kVChipNotVci = 3,     ///< the name does not end in ".VCI"
    kVChipBadLength = 4,  ///< too short, or the length breaks its version's rule
    kVChipBadVersion = 5, ///< version byte neither 1 nor 2
};

/// Path of the build's default voice-chip image in the install folder, or ""
/// when the system type has none.
QString DefVoiceFilePath();

/// Replaces every row of VOICECHIP with the phrases 24 to 127 of the image
/// at path, inside one transaction: on any answer but kVChipLoaded the table
/// keeps its rows. Durations above 254 s are capped at 254, or at 4194 for
/// a version-2 image when useExtendedDurations is set.
int LoadVChipFile(const QString& path, bool useExtendedDurations);

} // namespace qmb
