#pragma once
// The journal's formats: the commit's journal as it is written (two
// copies, each with its own digest) and read back (this version's, and an
// earlier version's one copy), and the record an unresolved recovery keeps.
// Reads no disk; includes only the save's names.
#include "fileset/FileSet.h"
#include "fileset/recovery/SaveNames.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qmb {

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
/// A journal's text ended by its end line, which holds the digest of all
/// before it.
QByteArray SealedJournalText(QByteArray body);
/// The lines of a sealed text before its end line, where that line is whole
/// and its digest matches; false otherwise.
bool SealedJournalLines(const QByteArray& text, QList<QByteArray>& lines);
JournalContent ContentOf(const QByteArray& bytes);
/// The journal as it is written (two copies, each with its own digest, so
/// that one damaged byte does not take it), and read back; false when no
/// copy of it is a whole journal (a name with a separator in it, or one that
/// is none of the set's files, their twins and their hidden names, counts as
/// damage).
/// An earlier version's journal (one copy, its own head line) reads back
/// with its version said.
QByteArray JournalText(const SaveJournal& journal);
bool ParseJournal(const QByteArray& text, SaveJournal& journal);

/// The record of an unresolved folder (what its message said of the
/// journal), and read back: false when it is not whole.
QByteArray UnresolvedRecordText(const CutOffSaveResult& result);
bool ParseUnresolvedRecord(const QByteArray& text, QString& keptAs);

} // namespace qmb
