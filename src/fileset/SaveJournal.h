#pragma once
// The journal of a commit: what a commit is about to do to a set's folder,
// written and synced before its first rename, so that the next open or save
// of that folder can finish or undo a commit that was cut off (the program
// killed, the power lost). And the recovery built on it: a decision over
// what the folder holds (each file's name, size and digest) and the journal,
// which says what to rename and remove, and a small executor that does it
// (recovery/Executor.cpp). The choices of a folder left as it lay are
// decided in SetChoice.h, the journaled moves of a choice or of leftovers in
// recovery/MoveJournal.h, and recovery/Front.cpp is what Open and Save call:
// each includes only those before it.
#include "fileset/FileSet.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qmb {

/// The journal's name in the set's folder, and the name it is written under
/// before it is put in place whole.
inline const QString kSaveJournalFile = QStringLiteral("qmb_save.jnl");
inline const QString kSaveJournalTmpFile = QStringLiteral("qmb_save.jnl.tmp");
/// A journal that could not be read is kept under this name (a number added
/// when that name is taken by another one), never deleted.
inline const QString kDamagedJournalFile = QStringLiteral("qmb_save.jnl.damaged");
/// What a recovery that left the folder's files as they lie (unresolved)
/// said of the journal, so that every later one says so again.
inline const QString kUnresolvedSaveFile = QStringLiteral("qmb_save.unresolved");
/// The journal of a move of the set's files that is no commit (a choice, a
/// move of leftovers: see recovery/MoveJournal.h), and the names one that
/// could not be carried through is kept under (a number added where taken).
inline const QString kMoveJournalFile = QStringLiteral("qmb_move.jnl");
inline const QString kKeptMoveJournalFile = QStringLiteral("qmb_move.jnl.kept");
/// The most the recovery reads of the journal and of that record: neither
/// is a set's file, and a damaged or foreign one must not cost an open its
/// memory or its time.
inline constexpr qint64 kMaxSaveRecordBytes = 1 << 20;

/// A content by its size and digest.
struct JournalContent {
    qint64 size = 0;
    QByteArray digest;
    bool operator==(const JournalContent&) const = default;
};

/// An old file of the folder that the commit sets aside under another name,
/// with the content it held.
struct JournalAside {
    QString original;
    QString aside;
    JournalContent content;
};

/// A twin the commit puts in place of a final file, with the content it
/// holds.
struct JournalPlace {
    QString twin;
    QString finalName;
    JournalContent content;
};

/// Every name is a plain name inside the set's folder: a name of the set's
/// files (in any case), its twin, or a file set aside under the hidden name
/// the commit gives it. Every file set aside is named again by a place or a
/// removal of its own name (in any case). A final file no aside names held
/// nothing before the commit.
struct SaveJournal {
    QList<JournalAside> asides;
    QList<JournalPlace> places;
    /// Final files the commit removes without a twin to replace them (left
    /// from a set of another type or format).
    QStringList removes;
    /// Which version of the program wrote it. An earlier version's journal
    /// names the contents its commit writes, but not those it sets aside
    /// (their contents here are unknown): a commit of it can be finished,
    /// never undone. One that an earlier version's recovery wrote in place
    /// of another proves nothing.
    enum class Written { ThisVersion, EarlierCommit, EarlierRecovery } written = Written::ThisVersion;
};

/// The digest a journal keeps of a file's bytes.
QByteArray JournalDigest(const QByteArray& bytes);
JournalContent ContentOf(const QByteArray& bytes);
/// The content of a file, read in pieces (any size); head, when given, gets
/// its first bytes up to that many. False when it cannot be read, or is no
/// regular file (a link, a pipe, a device, a folder): only regular files are
/// opened, never through a link and never waiting for a writer.
bool FileContent(const QString& path, JournalContent& content, QByteArray* head = nullptr, qint64 headBytes = 0);

/// The journal as it is written (two copies, each with its own digest, so
/// that one damaged byte does not take it), and read back; false when no
/// copy of it is a whole journal (a name with a separator in it, or one that
/// is none of the set's files, their twins and their hidden names, counts as
/// damage).
/// An earlier version's journal (one copy, its own head line) reads back
/// with its version said.
QByteArray JournalText(const SaveJournal& journal);
bool ParseJournal(const QByteArray& text, SaveJournal& journal);

/// Writes the journal into the folder whole and durably: its own twin
/// first, synced, then renamed to its name and the folder synced.
bool WriteSaveJournal(const QString& folder, const SaveJournal& journal);

/// Renames within one folder, replacing any file of the new name in one
/// step (the old name and the new one never both go missing).
bool RenameReplacing(const QString& from, const QString& to);

/// The hidden name a commit sets an old file aside under: the file's own
/// name, a random part and ".bak" (".qmb_admn.usr.0a1b2c3d.bak").
QString AsideName(const QString& original, quint32 random);

/// The folder, or a file in it, synced to disk (through the test hook when
/// one is set).
bool SyncSetFolder(const QString& folder);
bool SyncSetFile(const QString& path);

/// The recovery's steps counted from 1 again (as a recovery begins).
void RestartRecoverySteps();

/// Counts the steps of a commit and calls the test hook after each.
void CommitStep(int step);

/// Names a recovery and a save tell apart: a set's final file (in any
/// case), its twin, a file a commit set aside, a kept damaged journal.
bool IsSetFinalName(const QString& name);
bool IsSetTwinName(const QString& name);
bool IsSetAsideName(const QString& name);
bool IsDamagedJournalName(const QString& name);
/// A move journal's own names: it, its twin, kept ones.
bool IsMoveJournalName(const QString& name);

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

/// One step of a recovery's plan.
struct RecoveryOp {
    enum Kind { Rename, Remove, Sync, WriteRecord, Move, MakeFolder, RemoveFolder, SyncFolder } kind;
    /// renamed, moved or removed (the file written by WriteRecord; the
    /// folder inside the set's folder made, removed or synced)
    QString name;
    /// Rename: the new name (replacing any file of that name); Move: the
    /// new name, never replacing one ("<folder>/<name>" into a folder
    /// inside the set's)
    QString to;
    QByteArray bytes; ///< WriteRecord: its bytes
};

/// What the recovery does: its result (what the user is told) and the steps
/// that bring the folder there, in order.
struct RecoveryPlan {
    CutOffSaveResult result;
    QList<RecoveryOp> ops;
};

/// The journal the folder holds, where it can be read whole (one copy at least).
bool ReadJournal(const RecoveryInput& input, SaveJournal& journal);

/// The recovery's decision, made from what the folder holds and its
/// journal (null where the folder holds none that can be read): finish
/// the commit where every content it writes lies in the folder (as its final
/// or its twin), undo it where every content it replaces does (as its final
/// or set aside), each judged by its size and digest, and only where the
/// folder then holds one whole set; else leave every file of the set as it
/// lies (Unresolved). Without a journal that can be read it renames and
/// removes none of the set's files.
RecoveryPlan DecideRecovery(const RecoveryInput& input, const SaveJournal* journal);

/// Where a recovery's plan is carried out: the set's folder, or a model of
/// it in memory.
class RecoveryFolder {
public:
    virtual ~RecoveryFolder() = default;
    virtual bool rename(const QString& from, const QString& to) = 0;
    virtual bool remove(const QString& name) = 0;
    virtual bool sync() = 0;
    /// Writes the file whole and durably (its own twin, synced, renamed).
    virtual bool write(const QString& name, const QByteArray& bytes) = 0;
    /// Renames without replacing anything: false where `to` is taken.
    virtual bool move(const QString& from, const QString& to) = 0;
    /// Makes the folder inside the set's folder (true where it is one
    /// already, never where a link or a file lies there).
    virtual bool makeFolder(const QString& name) = 0;
    /// Removes the folder where it is empty (true where it is not: nothing
    /// in it is removed).
    virtual bool removeFolder(const QString& name) = 0;
    /// Syncs the folder inside the set's folder.
    virtual bool syncFolder(const QString& name) = 0;
};

/// Carries the plan's steps out in order; false at the first that fails
/// (what is done stays done: the journal goes last, so the next recovery
/// decides again from what it finds).
bool CarryOutRecovery(RecoveryFolder& folder, const RecoveryPlan& plan);

/// CarryOutRecovery in the set's folder on disk.
bool CarryOutInFolder(const QString& folder, const RecoveryPlan& plan);

/// The files a save moves out of the way before it writes into the folder:
/// what an interrupted save left there (twins, files set aside, the
/// journal, its twin and its record) and, where a save was cut off inside
/// its commit (files set aside, the journal or its record lie there), the
/// set's finals too, which are then no one save's. Empty when the folder
/// holds none.
QStringList SaveLeftovers(const QStringList& names);

/// Moves the leftovers of an interrupted save, whole, into a new visible
/// folder inside the set's folder, named for the save's own time (a name no
/// entry has), as a journaled move that the next open undoes where it was
/// cut off, and tells the user once; deletes nothing. True when there were
/// none or all moved.
bool MoveSaveLeftovers(const QString& folder, bool* moved = nullptr);

} // namespace qmb
