#pragma once
// The names a save gives in a set's folder (its finals, their twins, the
// hidden names of files set aside, the journal and its records), and how a
// recovery and a save tell them apart. The first of the recovery's parts:
// it includes none of the others.
#include <QString>
#include <QHash>
#include <QtGlobal>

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
/// The move journal's copy in the leftovers folder, written before the
/// first file moves into it and removed with the journal: where the journal
/// cannot be read, it tells the move. (No name of the set's folder.)
inline const QString kMoveRecordFile = QStringLiteral("qmb_move.rec");
/// What a leftovers folder keeps for good: the role each file moved into it
/// had (the name it had in the set's folder, its content), so that an open
/// of that folder offers the set it holds whole. Written beside the copy.
inline const QString kLeftoversRecordFile = QStringLiteral("qmb_moved.rec");
/// The most the recovery reads of the journal and of that record: neither
/// is a set's file, and a damaged or foreign one must not cost an open its
/// memory or its time.
inline constexpr qint64 kMaxSaveRecordBytes = 1 << 20;

/// The hidden name a commit sets an old file aside under: the file's own
/// name, a random part and ".bak" (".qmb_admn.usr.0a1b2c3d.bak").
QString AsideName(const QString& original, quint32 random);

/// Names a recovery and a save tell apart: a set's final file (in any
/// case), its twin, a file a commit set aside, a kept damaged journal.
bool IsSetFinalName(const QString& name);
bool IsSetTwinName(const QString& name);
bool IsSetAsideName(const QString& name);
bool IsDamagedJournalName(const QString& name);
/// A move journal's own names: it, its twin, kept ones.
bool IsMoveJournalName(const QString& name);


/// What the other parts of the recovery share of the names.
namespace savename {

/// A header longer than this is no set's.
inline constexpr qint64 kMaxSetHeaderBytes = 64 * 1024;

/// A name as it is compared in any case.
QString folded(const QString& name);
/// Every final name a commit may set aside or put in place, case-folded,
/// with its twin's name as the set writes it.
const QHash<QString, QString>& twinOfFinal();
/// The set's file a hidden name of the commit carries; empty for any other name.
QString asideOriginal(const QString& name);
/// A header's name: its final, its twin, or a copy of it set aside.
bool isHeaderName(const QString& name);
/// The names of the save's own bookkeeping in the folder.
bool isRecordName(const QString& name);
/// A name of the set's files: a final, a twin, a file set aside.
bool isSetName(const QString& name);
/// A file a save's commit or its recovery makes, names or keeps.
bool isSaveName(const QString& name);
/// A plain name inside the folder: no separator, no step up or in place.
bool plainName(const QString& name);
/// The kept journals' names in the order they were kept.
int damagedNumber(const QString& name);

} // namespace savename

} // namespace qmb
