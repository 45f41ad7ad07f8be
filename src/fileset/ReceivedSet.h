#pragma once
// What a set received from a controller must be before it replaces anything:
// every file with its format's version byte and as long as its format makes
// it (an event file up to its end marker), every card letter one the
// catalogue knows for its slot, and a header that reads back as the
// controller's. A file cut short on the line is never taken for a whole one.
#include "core/Version.h"
#include "fileset/DatFile.h"

#include <QByteArray>
#include <QString>

namespace qmb {

/// Length of file fileNo in a set of that type and CPU format, version byte
/// included; -1 where the format lets it vary.
int FormatFileLength(int fileNo, int sysType, Single version);

/// "" when the bytes of file fileNo received from a controller of that type
/// and format begin with the version byte the format writes (where the file
/// has one, FileHasVersionByte) and are as long
/// as the format makes them (an event file: its events up to the end
/// marker), allowing the block transfer's padding to whole blocks, and every
/// field the set's writers check holds what they can write back (the system
/// file's passwords); otherwise a sentence that names the file, and the
/// field, and what differs.
QString ReceivedFileFault(int fileNo, const QByteArray& bytes, int sysType, Single version);

/// "" when every letter of the controller's card list is a card the
/// catalogue knows for its slot; otherwise a sentence naming the slot.
QString ReceivedCardsFault(const SlotLetterArray& letters);

/// "" when the header twin written for a received set in folder reads back
/// as the controller's: its system ID, type and CPU format; otherwise a
/// sentence saying what differs.
QString ReceivedHeaderFault(const QString& folder, const QString& systemId, int sysType, Single version);

} // namespace qmb
