#pragma once
// The version byte that leads every binary file of a set: which optional
// parts of the file's layout are present.
#include "core/Version.h"
#include "fileset/Binary.h"

#include <cstdint>

namespace qmb {

/// The version byte a writer puts at offset 0 of file fileNo for a
/// configuration of that system type and CPU format.
int FileVersionByte(int fileNo, int sysType, Single version);

/// Reads the version byte at the reader's position (offset 0 of the file);
/// an empty file gives 0.
std::uint8_t GetFileVersion(ByteReader& in);

/// Writes the version byte of file fileNo for that type and format and hands
/// it back through written; true when written.
bool PutFileVersion(ByteWriter& out, int fileNo, int sysType, Single version, int& written);

} // namespace qmb
