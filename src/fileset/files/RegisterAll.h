#pragma once
// One call that registers the reader and writer of every numbered file of a
// set (the system file registers itself with the set frame).

namespace qmb {

/// Registers every file handler of this folder with the file table.
void RegisterAllFileHandlers();

} // namespace qmb
