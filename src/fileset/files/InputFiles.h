#pragma once
// The input files of the graphics I/O cards: qmb_inpt.usr (file number 28:
// the card slots and monitor relays of the five card positions and three
// bytes per input, tables INPUTCARDINFO and INPUTCARDS) and qmb_inpx.usr
// (38: three extension bytes per input, types with extended inputs only).
//
// The two files are read by two handlers: file 28 adds the 360 INPUTCARDS
// rows with cleared extension bytes, and file 38, read after it, fills the
// extension bytes of those rows when both the set's and the current type
// have extended inputs. Where the frame reads both in one step, file 28's
// rows wait for file 38, so each row is written once with the bytes of both
// (with cleared extension bytes where file 38 is not read).
#include "core/Version.h"

#include <QByteArray>

namespace qmb {

inline constexpr int kInputCardPositions = 5;
inline constexpr int kInputsPerCard = 72;
inline constexpr int kInputEntries = kInputCardPositions * kInputsPerCard;

/// Adds the 360 INPUTCARDS rows (extension bytes 0) and the five
/// INPUTCARDINFO rows of qmb_inpt.usr. holdForExt: the INPUTCARDS rows wait
/// for ReadExtInputFile, or for the handler's stepOver where it is not read.
bool ReadInputFile(const QByteArray& data, bool holdForExt = false);
/// Stores the extension bytes of qmb_inpx.usr in the rows file 28 added
/// (or adds the rows it holds, with these bytes).
bool ReadExtInputFile(const QByteArray& data);

/// Builds qmb_inpt.usr: card positions in ascending slot, then card number;
/// a position without a card (slot 0) gets 72 zero entries. False after any
/// failure.
bool WriteInputFile(QByteArray& out, int sysType, Single version);
/// Builds qmb_inpx.usr in the same position order; for a type without
/// extended inputs the answer is true and out stays empty.
bool WriteExtInputFile(QByteArray& out, int sysType, Single version);

/// Registers the readers and writers of file numbers 28 and 38.
void RegisterInputFiles();

} // namespace qmb
