#pragma once
// The journal of a commit: what a commit is about to do to a set's folder,
// written and synced before its first rename, so that the next open or save
// of that folder can finish or undo a commit that was cut off (the program
// killed, the power lost).
#include <QByteArray>
#include <QList>
#include <QString>

namespace qmb {

/// The journal's name in the set's folder, and the name it is written under
/// before it is put in place whole.
inline const QString kSaveJournalFile = QStringLiteral("qmb_save.jnl");
inline const QString kSaveJournalTmpFile = QStringLiteral("qmb_save.jnl.tmp");
/// A journal that could not be read is kept under this name (a number added
/// when that name is taken by another one), never deleted.
inline const QString kDamagedJournalFile = QStringLiteral("qmb_save.jnl.damaged");
/// What a recovery that left the folder's files as they lie (unresolved)
/// found there, so that every later one says so again until they change.
inline const QString kUnresolvedSaveFile = QStringLiteral("qmb_save.unresolved");

/// An old file of the folder that the commit sets aside under another name.
struct JournalAside {
    QString original;
    QString aside;
};

/// A twin the commit puts in place of a final file, with its size and digest
/// (so that a later recovery can tell whether it is whole).
struct JournalPlace {
    QString twin;
    QString finalName;
    qint64 size = 0;
    QByteArray digest;
};

/// Every name is a plain name inside the set's folder: a name of the set's
/// files (in any case), its twin, or a file set aside under the hidden name
/// the commit gives it. Every file set aside is named again by a place or a
/// removal of its own name (in any case).
struct SaveJournal {
    QList<JournalAside> asides;
    QList<JournalPlace> places;
    /// Final files the commit removes without a twin to replace them (left
    /// from a set of another type or format).
    QStringList removes;
    /// The commit is undone whatever its twins hold: the journal the recovery
    /// writes in place of one it could not read, from what the folder shows.
    bool undo = false;
    /// Written by a recovery in place of a journal that could not be read
    /// (the name that one is kept under) or of one that was missing, so that
    /// a recovery cut off and run again still says so.
    QString damagedKeptAs;
    bool lost = false;
};

/// The digest a journal keeps of a file's bytes.
QByteArray JournalDigest(const QByteArray& bytes);

/// The journal as it is written, and read back; false when the text is not a
/// whole journal (a name with a separator in it, or one that is none of the
/// set's files, their twins and their hidden names, counts as damage).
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

/// Counts the steps of a commit and calls the test hook after each.
void CommitStep(int step);

} // namespace qmb
