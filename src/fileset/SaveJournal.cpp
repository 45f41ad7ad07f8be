#include "fileset/SaveJournal.h"
#include "fileset/SetFolderLock.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/SetFileIO.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>


namespace qmb {

namespace {

const char* const kJournalModule = "ModQMBFileXFer";
const char* const kRecoverProcedure = "RecoverCutOffSave";
const QByteArray kJournalHead = QByteArrayLiteral("QMB save journal 1");

std::function<void(int)>& stepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void reportRecovery(const QString& text)
{
    ReportError(75, text, Ctx().ProgramName, QString::fromLatin1(kJournalModule), QString::fromLatin1(kRecoverProcedure));
}

/// A plain name inside the folder: no separator, no step up or in place.
bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('\t')) &&
           !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')) && !name.contains(QChar(0));
}

bool isFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() && !fi.isDir();
}

/// The twin or the final file holds the bytes the journal names.
bool holds(const QString& path, const JournalPlace& p)
{
    QByteArray bytes;
    if (!isFile(path) || !ReadWholeFile(path, bytes))
        return false;
    return bytes.size() == p.size && JournalDigest(bytes) == p.digest;
}

bool removeFile(const QString& path)
{
    if (RemoveFileIfPresent(path))
        return true;
    reportRecovery(QStringLiteral("Cannot remove ") + path);
    return false;
}

/// Every twin of a set and the journal's own twin: what a save leaves when it
/// is cut off before its commit begins.
void removeStrays(const QString& folder)
{
    removeFile(folder + kSaveJournalTmpFile);
    RemoveTmps(folder);
}

/// Puts every twin in place and drops every old file: the commit as it would
/// have ended. Each step leaves every twin whole (in its own place or in the
/// final one), so a cut here is finished by the next recovery too.
bool finishFromJournal(const QString& folder, const SaveJournal& j)
{
    QSet<QString> finals;
    for (const JournalPlace& p : j.places) {
        finals.insert(p.finalName);
        if (isFile(folder + p.twin) && !RenameReplacing(folder + p.twin, folder + p.finalName))
            return false;
    }
    if (!SyncFolder(folder))
        return false;
    bool ok = true;
    for (const JournalAside& a : j.asides) {
        ok = removeFile(folder + a.aside) && ok;
        // An old file not set aside yet, that no twin replaced.
        if (!finals.contains(a.original))
            ok = removeFile(folder + a.original) && ok;
    }
    return ok;
}

/// Puts every file set aside back and drops what the commit put in place.
bool undoFromJournal(const QString& folder, const SaveJournal& j)
{
    QSet<QString> asideOf;
    for (const JournalAside& a : j.asides)
        if (isFile(folder + a.aside))
            asideOf.insert(a.original);
    bool ok = true;
    for (const JournalPlace& p : j.places) {
        // A final whose twin is gone is the twin put in place, unless it is
        // an old file that was never set aside (or is already back): those
        // have a journal line whose set-aside file is gone.
        if (isFile(folder + p.twin) || !isFile(folder + p.finalName))
            continue;
        bool old = false;
        for (const JournalAside& a : j.asides)
            if (a.original == p.finalName && !asideOf.contains(a.original))
                old = true;
        if (!old)
            ok = removeFile(folder + p.finalName) && ok;
    }
    if (!ok)
        return false;
    for (auto it = j.asides.crbegin(); it != j.asides.crend(); ++it)
        if (isFile(folder + it->aside) && !RenameReplacing(folder + it->aside, folder + it->original))
            return false;
    if (!SyncFolder(folder))
        return false;
    for (const JournalPlace& p : j.places)
        ok = removeFile(folder + p.twin) && ok;
    return ok;
}

} // namespace

QByteArray JournalDigest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

QByteArray JournalText(const SaveJournal& journal)
{
    QByteArray out = kJournalHead + '\n';
    for (const JournalAside& a : journal.asides)
        out += "aside\t" + a.original.toUtf8() + '\t' + a.aside.toUtf8() + '\n';
    for (const JournalPlace& p : journal.places)
        out += "place\t" + p.twin.toUtf8() + '\t' + p.finalName.toUtf8() + '\t' + QByteArray::number(p.size) + '\t' +
               p.digest.toHex() + '\n';
    out += "end\t" + JournalDigest(out).toHex() + '\n';
    return out;
}

bool ParseJournal(const QByteArray& text, SaveJournal& journal)
{
    journal = SaveJournal{};
    const int endAt = text.lastIndexOf("end\t");
    if (endAt <= 0 || text.at(endAt - 1) != '\n' || !text.endsWith('\n'))
        return false;
    const QByteArray body = text.left(endAt);
    if (text.mid(endAt + 4).trimmed() != JournalDigest(body).toHex())
        return false;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // the body ends in a line break
    if (lines.isEmpty() || lines.first() != kJournalHead)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        if (f.value(0) == "aside" && f.size() == 3) {
            JournalAside a{QString::fromUtf8(f[1]), QString::fromUtf8(f[2])};
            if (!plainName(a.original) || !plainName(a.aside))
                return false;
            journal.asides.push_back(a);
        } else if (f.value(0) == "place" && f.size() == 5) {
            bool ok = false;
            JournalPlace p{QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), f[3].toLongLong(&ok),
                           QByteArray::fromHex(f[4])};
            if (!ok || !plainName(p.twin) || !plainName(p.finalName) || p.digest.size() != 32)
                return false;
            journal.places.push_back(p);
        } else {
            return false;
        }
    }
    return true;
}

bool RenameReplacing(const QString& from, const QString& to)
{
    QString why;
    if (!RenameOver(from, to, &why)) {
        reportRecovery(QStringLiteral("Cannot rename ") + from + QStringLiteral(" to ") + to + QStringLiteral(": ") + why);
        return false;
    }
    return true;
}

bool WriteSaveJournal(const QString& folder0, const SaveJournal& journal)
{
    const QString folder = WithSeparator(folder0);
    const QString tmp = folder + kSaveJournalTmpFile;
    if (!WriteWholeFile(tmp, JournalText(journal)) || !SyncFile(tmp) ||
        !RenameReplacing(tmp, folder + kSaveJournalFile) || !SyncFolder(folder)) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

void CommitStep(int step)
{
    if (stepHook())
        stepHook()(step);
}

void SetCommitStepHook(std::function<void(int step)> hook) { stepHook() = std::move(hook); }

CutOffSaveResult RecoverCutOffSave(const QString& folder0)
{
    CutOffSaveResult result;
    // Another copy's save in this folder is its own to finish: its twins are no strays.
    const SetFolderLock lock(folder0);
    if (!lock.held()) {
        result.outcome = CutOffSave::Failed;
        return result;
    }
    Attempt({kJournalModule, kRecoverProcedure}, [&] {
        const QString folder = WithSeparator(folder0);
        const QString journalPath = folder + kSaveJournalFile;
        if (!isFile(journalPath)) {
            // A save cut off before its commit began: the old set is whole.
            removeStrays(folder);
            return;
        }
        result.outcome = CutOffSave::Failed;
        QByteArray text;
        SaveJournal j;
        if (!ReadWholeFile(journalPath, text) || !ParseJournal(text, j)) {
            reportRecovery(QStringLiteral("The save journal cannot be read: ") + journalPath);
            return;
        }
        result.folderHadNoSet = j.asides.isEmpty();
        bool whole = true;
        for (const JournalPlace& p : j.places)
            if (!holds(folder + p.twin, p) && (isFile(folder + p.twin) || !holds(folder + p.finalName, p)))
                whole = false;
        if (!(whole ? finishFromJournal(folder, j) : undoFromJournal(folder, j)))
            return;
        if (!removeFile(journalPath) || !SyncFolder(folder))
            return;
        removeStrays(folder);
        result.outcome = whole ? CutOffSave::Finished : CutOffSave::Undone;
    });
    return result;
}

QString CutOffSaveMessage(const CutOffSaveResult& result, const QString& folder)
{
    const QString cut = QStringLiteral("The last save to ") + folder +
                        QStringLiteral(" was interrupted before it was complete.  ");
    switch (result.outcome) {
    case CutOffSave::None:
        break;
    case CutOffSave::Finished:
        return cut + QStringLiteral("The save has now been completed.");
    case CutOffSave::Undone:
        return cut + (result.folderHadNoSet
                          ? QStringLiteral("The save could not be completed and its files have been removed.")
                          : QStringLiteral("The save could not be completed; the files that were there before it "
                                           "have been restored."));
    case CutOffSave::Failed:
        return cut + QStringLiteral("The files could not be restored.");
    }
    return QString();
}

bool RecoverCutOffSaveAndTell(const QString& folder, CutOffSaveResult* out)
{
    const SetFolderLock lock(folder);
    if (!lock.heldOrTell()) {
        if (out)
            *out = CutOffSaveResult{CutOffSave::Failed, false};
        return false;
    }
    const CutOffSaveResult result = RecoverCutOffSave(folder);
    if (out)
        *out = result;
    const QString text = CutOffSaveMessage(result, folder);
    if (!text.isEmpty())
        MsgBox(text, MsgButtons::OK,
               result.outcome == CutOffSave::Finished ? MsgIcon::Information : MsgIcon::Exclamation,
               QStringLiteral("Interrupted Save"));
    return result.outcome != CutOffSave::Failed;
}

} // namespace qmb
