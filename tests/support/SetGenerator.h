#pragma once
// Builds controller file sets byte by byte for the tool's own type (4) in its
// three CPU formats, with varied contents drawn from a seeded generator. The
// bytes are laid out from the file formats alone, independently of the
// program's readers and writers, and every field holds a value that the
// program keeps as it is, so a generated set that is opened and saved again
// must come back byte for byte.
#include "core/Version.h"
#include "fileset/DatFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace qmb::test {

/// One CPU format of the tool's type.
struct SetFormat {
    const char* name; ///< short name for test labels ("v401")
    Single version;
    const char* revision; ///< the header's last line, "(5.08)"
};

/// The three formats a type-4 configuration can have: 4.01, 5.00 and 5.08.
const std::vector<SetFormat>& ToolSetFormats();

/// What a generated set holds, for tests that look at single values.
struct GeneratedSet {
    SlotLetterArray slotLetters;
    QString systemId;
    int eventCount = 0;      ///< events over all schedules
    int graphicsIOCards = 0; ///< input card positions in use
};

/// Writes a complete set of that format into the folder (which must exist):
/// the header and every file the format uses. The same seed gives the same
/// files (the header's date and time lines aside). The card catalogue of
/// type 4 is set up on the way. False, with the reason in error, when a file
/// could not be written.
bool GenerateSet(const QString& folder, const SetFormat& format, std::uint32_t seed, GeneratedSet* info = nullptr,
                 QString* error = nullptr);

/// Every file of a folder by name. The header's date and time lines
/// (lines 2 and 3) are blanked, since they tell when the set was written.
std::map<QString, QByteArray> ReadSetFolder(const QString& folder);

} // namespace qmb::test
