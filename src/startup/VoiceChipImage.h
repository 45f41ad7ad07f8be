#pragma once
// The phrase catalogue: reading the phrase list of a voice-chip image into
// table VOICECHIP, clearing the durations a new image makes meaningless, and
// answering every window's questions about phrases (number, description and
// length of the voice-chip phrases 24 to 127 and the recorded announcements
// 128 to 227 of the open configuration).
#include "core/Version.h"

#include <QString>
#include <array>
#include <cstdint>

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

/// One phrase of the catalogue.
struct PhraseInfo {
    std::int32_t PhraseID = 0;  ///< the phrase number, 0 in an element that was not filled
    QString PhraseDesc;         ///< "" when the phrase has none
    std::int32_t PhraseDur = 0; ///< length in whole seconds
};

/// Highest phrase number; the catalogue is indexed 0 to kMaxPhrase by phrase number.
inline constexpr int kMaxPhrase = 227;
using PhraseCatalog = std::array<PhraseInfo, kMaxPhrase + 1>;

/// Replaces every row of VOICECHIP with the phrases 24 to 127 of the image
/// at path, inside one transaction: on any answer but kVChipLoaded the table
/// keeps its rows. Durations above 254 s are capped at 254, or at 4194 for
/// a version-2 image when useExtendedDurations is set.
int LoadVChipFile(const QString& path, bool useExtendedDurations);

/// For a voice system (types 4, 5 and 6): sets the duration of every timed
/// event and default tone that plays a voice-chip phrase to 0. True when a
/// row changed; false for other types without touching the database.
bool FixVChipDurations(std::int16_t systemType);

/// Fills the catalogue for the configuration's type and CPU format: the
/// voice-chip phrases from VOICECHIP where the configuration has them, the
/// recorded announcements from RAFILES where it has those. Every element of
/// a phrase without a row stays reset. False after a failed step (what was
/// filled so far is kept).
bool GetAllPhraseInfo(std::int16_t systemType, Single cpuVersion, PhraseCatalog& phrases);

/// Description of one phrase (24 to 227), "" when it has none; other numbers
/// answer "" without reading the database.
QString GetVChipPhraseDesc(std::int32_t phrase);

/// Length in whole seconds of a voice-chip phrase, 0 when it has no row.
std::int32_t GetVChipPhraseDur(std::int32_t phrase);

/// Whole seconds of byteCount bytes of controller audio (8000 a second):
/// 0 below 1 byte, rounded half up, and at least 1 for any audio at all.
std::int32_t RawAudioSeconds(std::int32_t byteCount);

} // namespace qmb
