#pragma once
// The header file QMB_FILE.DAT of a file set: which controller the set is
// for (its tag, from which the set's system type is derived), the card in
// every slot, the graphics I/O card slots, whether it was received from a
// controller, and the CPU format revision.
#include "core/State.h"
#include "core/Version.h"

#include <QString>
#include <QStringList>
#include <array>

namespace qmb {

using SlotLetterArray = std::array<QString, kNumSlots>;

/// Writes the twin QMB_FILE.TMP into the folder. received 0: a saved set (the
/// system ID comes from MISC); otherwise a set received from a controller
/// (systemId is used). True when the file was written whole.
bool CreateDatFile(const QString& folder, int received, const SlotLetterArray& slotLetters, const QString& systemId,
                   int sysType, const QString& revision, Single version);

/// The lines CreateDatFile writes (without line ends); false when a line
/// could not be made (no system ID, more than five graphics I/O cards).
bool MakeDatFileLines(QStringList& lines, int received, const SlotLetterArray& slotLetters, const QString& systemId,
                      int sysType, const QString& revision, Single version);

/// Reads the set type, the revision text (the whole last line) and the
/// version from QMB_FILE.DAT of the folder. False for a missing file, a bad
/// revision line, a version below 1.0 or too few lines; the outputs are then
/// 0, "" and 0.
/// Where lines is given and the answer is true, the header's lines are put
/// there too (for GetConfigFromDatLines: the header is then read once).
bool GetDATFileInfo(const QString& folder, int& setType, QString& revision, Single& version,
                    QStringList* lines = nullptr);

/// The first three lines of the folder's header as they lie: the system ID
/// and the date and time the set was written ("mm/dd/yy", "hh:mm:ss").
/// False where the folder holds no header that can be read.
bool GetDATFileStamp(const QString& folder, QString& systemId, QString& date, QString& time);

/// The same, from the header's lines.
bool DatInfoFromLines(const QStringList& lines, int& setType, QString& revision, Single& version);

/// The set type a tag and a line count give: 0 for an unknown tag or too
/// many lines, -1 for too few lines (not a valid header).
int SetTypeFromTag(const QString& tag, int lineCount, Single version);

/// The number in a revision text: after a leading "R" or between brackets.
/// False when the text is no revision or the number is below 1.0.
bool VersionFromRevision(const QString& revision, Single& version);

/// Fills the 24 slot letters from lines 5 to 27 of QMB_FILE.DAT, using the
/// card catalogue of the set type. On false every letter is cleared.
bool GetConfigFromDatFile(const QString& folder, int setType, SlotLetterArray& slotLetters);
/// The same, from the header's lines as GetDATFileInfo read them.
bool GetConfigFromDatLines(const QStringList& lines, int setType, SlotLetterArray& slotLetters);

/// The lines of a header text (CR LF, LF or CR ends a line; a last line end
/// adds no empty line).
QStringList SplitHeaderLines(const QByteArray& data);

} // namespace qmb
