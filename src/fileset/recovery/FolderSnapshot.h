#pragma once
// The folder as the recovery sees it: each entry under a name a save gives,
// read safely (regular files only, never through a link, never waiting)
// and within bounds fixed before each read begins; and what the choices
// read besides (the set's files' whole bytes, the interrupted save's time).
// All the recovery reads of the disk is read here or in the front.
#include "fileset/recovery/JournalFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qmb {

/// The content of a file, read in pieces (any size); head, when given, gets
/// its first bytes up to that many. False when it cannot be read, or is no
/// regular file (a link, a pipe, a device, a folder): only regular files are
/// opened, never through a link and never waiting for a writer.
bool FileContent(const QString& path, JournalContent& content, QByteArray* head = nullptr, qint64 headBytes = 0);

/// One file of the folder as the recovery sees it: its content, and for a
/// header (final, twin or set aside) its first bytes, which tell the set's
/// type and format.
struct FolderEntry {
    JournalContent content;
    QByteArray head;
};

/// What the recovery decides from: the folder's files that a save makes,
/// names or keeps (the set's finals, twins and files set aside, the
/// journal, its record and kept copies), and the journal's and the record's
/// bytes (read up to kMaxSaveRecordBytes; longer ones count as damaged).
struct RecoveryInput {
    QMap<QString, FolderEntry> files;
    QByteArray journalText;
    bool journalTooLong = false;
    QByteArray recordText;
    bool recordTooLong = false;
    /// Entries under the names of the set's files, of the journal or of a
    /// kept journal that are no regular files, and what each is ("a link",
    /// "a named pipe", ...): none of them is opened; each counts as a file
    /// that cannot be read.
    QMap<QString, QString> notFiles;
    /// The journal of a move of the set's files (a choice, or the move of
    /// an interrupted save's leftovers), read up to kMaxSaveRecordBytes.
    /// Where one lies, `files` also holds each file it names with its
    /// content, those in its leftovers folder as "<folder>/<name>".
    QByteArray moveText;
    bool moveTooLong = false;
    /// Where that journal cannot be read: the copy of it that the one
    /// leftovers folder holding one keeps (empty where none or several do).
    QByteArray moveRecordText;
    /// Where neither tells the move: the leftovers folders that hold nothing
    /// but, maybe, the twin of a copy a cut stopped (its name then in
    /// `files`), which the move had made before it moved anything.
    QStringList strayLeftoversFolders;
};

/// Whether a recovery has anything to act on among these entries of a
/// folder: the journal, its record, a twin or a file set aside. Where none
/// lies, its decision is that no save was cut off there, and it changes
/// nothing: an Open of the folder reads the set without recovering it (or
/// taking the folder's lock).
bool HoldsSaveToRecover(const QStringList& names);
bool HoldsSaveToRecover(const QString& folder);

/// The folder as it lies now. Only regular files are opened, without
/// following links and without waiting; the journal and the record are
/// read up to their bound, and a longer one is not read at all. A file's
/// content (its digest) is read only where a journal that can be read names
/// a content of its size: the decision compares contents with the
/// journal's and with nothing else; a header's first bytes are read always.
RecoveryInput ReadRecoveryInput(const QString& folder);

/// The journal the folder holds, where it can be read whole (one copy at least).
bool ReadJournal(const RecoveryInput& input, SaveJournal& journal);

/// The time an interrupted save is named for: its journal's (that of a kept
/// damaged one where the journal is gone), else that of the newest twin it
/// wrote, else of the newest of its files; never that of the record an open
/// writes, nor of a move's journal, nor of what a link leads to (only
/// regular files are looked at). `leaving` names the files in the folder.
QDateTime InterruptedSaveTime(const QString& folder, const QStringList& leaving);

/// That time as a leftovers folder's name gives it ("2025-03-04 05.06.07").
QString InterruptedSaveTimeText(const QString& folder, const QStringList& leaving);

/// Fills the head of each of the set's files (finals, twins, files set
/// aside) in the input with its whole bytes, where it is a regular file of
/// a set's size that still holds the content the input names (read without
/// following a link or waiting on anything but a plain file).
void ReadSetFileBytes(const QString& folder, RecoveryInput& input);

} // namespace qmb
