#include "fileset/SaveJournal.h"
#include "fileset/SetFolderLock.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/DatFile.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/SetFileIO.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>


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

std::function<void(int)>& recoveryHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<bool(const QString&)>& syncHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

int& recoverySteps()
{
    static int steps = 0;
    return steps;
}

void recoveryStep()
{
    ++recoverySteps();
    if (recoveryHook())
        recoveryHook()(recoverySteps());
}

QString folded(const QString& name) { return name.toCaseFolded(); }

/// Every final name a commit may set aside or put in place, case-folded,
/// with its twin's name as the set writes it.
const QHash<QString, QString>& twinOfFinal()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> m;
        for (int n = 0; n <= kMaxFileNo; ++n)
            if (!UsrFileName(n).isEmpty() && !TmpFileName(n).isEmpty())
                m.insert(folded(UsrFileName(n)), TmpFileName(n));
        m.insert(folded(kHeaderFile), kHeaderTmpFile);
        m.insert(folded(kOstrelExportFile), kOstrelExportTmpFile);
        for (const QString& name : {kRAFileNamesFile, kRAFileSizesFile})
            m.insert(folded(name), name + QStringLiteral(".tmp"));
        return m;
    }();
    return names;
}

bool isSetFinal(const QString& name) { return twinOfFinal().contains(folded(name)); }

bool isSetTwin(const QString& name)
{
    static const QSet<QString> twins = [] {
        QSet<QString> s;
        for (const QString& twin : twinOfFinal())
            s.insert(folded(twin));
        return s;
    }();
    return twins.contains(folded(name));
}

/// The set's file a hidden name of the commit carries; empty for any other name.
QString asideOriginal(const QString& name)
{
    static const QRegularExpression hidden(QStringLiteral("^\\.(.+)\\.[0-9a-f]{8}\\.bak$"));
    const QRegularExpressionMatch m = hidden.match(name);
    return m.hasMatch() && isSetFinal(m.captured(1)) ? m.captured(1) : QString();
}

/// The names a journal that could not be read is kept under.
bool isDamagedJournalName(const QString& name)
{
    static const QRegularExpression kept(QStringLiteral("^%1([2-9]|[1-9][0-9]+)?$")
                                             .arg(QRegularExpression::escape(kDamagedJournalFile)));
    return kept.match(name).hasMatch();
}

/// The folder holds a file (hidden ones too) whose name is of the kind.
bool holdsAny(const QString& folder, bool (*kind)(const QString& name))
{
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(entries.begin(), entries.end(), kind);
}

/// A file a commit set aside under its hidden name.
bool isSetAside(const QString& name) { return !asideOriginal(name).isEmpty(); }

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
    const bool ok = RemoveFileIfPresent(path);
    if (!ok)
        reportRecovery(QStringLiteral("Cannot remove ") + path);
    recoveryStep();
    return ok;
}

bool renameOver(const QString& from, const QString& to)
{
    const bool ok = RenameReplacing(from, to);
    recoveryStep();
    return ok;
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

/// The folder's files as a plan of the recovery works on them: carried out,
/// or only tried first (then each name the plan leaves, with the file on
/// disk whose bytes it would hold).
class PlanFolder {
public:
    PlanFolder(const QString& folder, bool tryOnly) : folder_(folder), tryOnly_(tryOnly)
    {
        if (tryOnly_)
            for (const QString& e : folderEntries(folder_))
                lies_.insert(e, folder_ + e);
    }
    bool isFile(const QString& name) const { return tryOnly_ ? lies_.contains(name) : qmb::isFile(folder_ + name); }
    bool rename(const QString& from, const QString& to)
    {
        if (!tryOnly_)
            return renameOver(folder_ + from, folder_ + to);
        if (!lies_.contains(from))
            return false;
        lies_.insert(to, lies_.take(from));
        return true;
    }
    bool remove(const QString& name)
    {
        if (!tryOnly_)
            return removeFile(folder_ + name);
        lies_.remove(name);
        return true;
    }
    bool sync() const { return tryOnly_ || SyncSetFolder(folder_); }
    /// Tried only: every name with the file whose bytes it holds.
    const QHash<QString, QString>& lies() const { return lies_; }

private:
    QString folder_;
    bool tryOnly_;
    QHash<QString, QString> lies_;
};

/// The final names hold one whole set: one header (in one case only) that
/// reads as a set's, and every file its type and format require.
bool holdsOneWholeSet(const QHash<QString, QString>& lies)
{
    QHash<QString, QString> finals;
    for (auto it = lies.cbegin(); it != lies.cend(); ++it) {
        if (!isSetFinal(it.key()))
            continue;
        if (finals.contains(folded(it.key())))
            return false; // one name in two cases: which one is the set's?
        finals.insert(folded(it.key()), it.value());
    }
    QFile header(finals.value(folded(kHeaderFile)));
    if (header.fileName().isEmpty() || !header.open(QIODevice::ReadOnly) || header.size() > 64 * 1024)
        return false;
    int type = 0;
    QString revision;
    Single version = 0;
    if (!DatInfoFromLines(SplitHeaderLines(header.readAll()), type, revision, version) || type <= 0)
        return false;
    try {
        const int last = SysEnhanced(type, version) ? kMaxFileNo : 30;
        for (int n = 0; n <= last; ++n)
            if (FileIsUsed(n, type, version) && FileIsRequired(n) && !finals.contains(folded(UsrFileName(n))))
                return false;
    } catch (const std::exception&) {
        return false; // a type the system's tables do not know
    }
    return true;
}

bool holdsOneWholeSet(const QString& folder) { return holdsOneWholeSet(PlanFolder(folder, true).lies()); }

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
bool finishFromJournal(PlanFolder& folder, const SaveJournal& j)
{
    QSet<QString> finals;
    for (const JournalPlace& p : j.places) {
        finals.insert(p.finalName);
        if (folder.isFile(p.twin) && !folder.rename(p.twin, p.finalName))
            return false;
    }
    if (!folder.sync())
        return false;
    bool ok = true;
    for (const JournalAside& a : j.asides) {
        ok = folder.remove(a.aside) && ok;
        // An old file not set aside yet, that no twin replaced.
        if (!finals.contains(a.original))
            ok = folder.remove(a.original) && ok;
    }
    return ok;
}

/// Puts every file set aside back and drops what the commit put in place.
bool undoFromJournal(PlanFolder& folder, const SaveJournal& j)
{
    QSet<QString> asideOf;
    for (const JournalAside& a : j.asides)
        if (folder.isFile(a.aside))
            asideOf.insert(a.original);
    bool ok = true;
    for (const JournalPlace& p : j.places) {
        // A final whose twin is gone is the twin put in place, unless it is
        // an old file that was never set aside (or is already back): those
        // have a journal line whose set-aside file is gone.
        if (folder.isFile(p.twin) || !folder.isFile(p.finalName))
            continue;
        bool old = false;
        for (const JournalAside& a : j.asides)
            if (a.original == p.finalName && !asideOf.contains(a.original))
                old = true;
        if (!old)
            ok = folder.remove(p.finalName) && ok;
    }
    if (!ok)
        return false;
    for (auto it = j.asides.crbegin(); it != j.asides.crend(); ++it)
        if (folder.isFile(it->aside) && !folder.rename(it->aside, it->original))
            return false;
    if (!folder.sync())
        return false;
    for (const JournalPlace& p : j.places)
        ok = folder.remove(p.twin) && ok;
    return ok;
}

/// Every file of a save in the folder (final, twin or set aside) with its
/// size and the time it was last written: what an unresolved folder is
/// remembered by. Neither a commit nor a recovery writes into a file (they
/// write new ones and rename them), so a file whose name, size and time are
/// the same is the same file; one changed by hand is judged afresh.
QByteArray saveFilesListing(const QString& folder)
{
    QByteArray out;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        if (isSetFinal(name) || isSetTwin(name) || isSetAside(name))
            out += "lies\t" + name.toUtf8() + '\t' + QByteArray::number(e.size()) + '\t' +
                   QByteArray::number(e.lastModified().toMSecsSinceEpoch()) + '\n';
    }
    return out;
}

const QByteArray kUnresolvedHead = QByteArrayLiteral("QMB unresolved save 1");

/// The remembrance of an unresolved folder: what the message said of the
/// journal, and what lay in the folder.
QByteArray unresolvedText(const CutOffSaveResult& result, const QByteArray& listing)
{
    QByteArray out = kUnresolvedHead + '\n';
    if (!result.journalKeptAs.isEmpty())
        out += "kept\t" + result.journalKeptAs.toUtf8() + '\n';
    if (result.journalLost)
        out += "lost\n";
    out += listing;
    out += "end\t" + JournalDigest(out).toHex() + '\n';
    return out;
}

/// Reads the remembrance back; false when it is not whole.
bool parseUnresolved(const QByteArray& text, CutOffSaveResult& result, QByteArray& listing)
{
    const int endAt = text.lastIndexOf("end\t");
    if (endAt <= 0 || text.at(endAt - 1) != '\n' || !text.endsWith('\n'))
        return false;
    const QByteArray body = text.left(endAt);
    if (text.mid(endAt + 4).trimmed() != JournalDigest(body).toHex() || !body.startsWith(kUnresolvedHead + '\n'))
        return false;
    listing.clear();
    const QList<QByteArray> lines = body.mid(kUnresolvedHead.size() + 1).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split('\t');
        if (f.value(0) == "kept" && f.size() == 2 && isDamagedJournalName(QString::fromUtf8(f[1]))) {
            result.journalKeptAs = QString::fromUtf8(f[1]);
        } else if (line == "lost") {
            result.journalLost = true;
        } else if (f.value(0) == "lies") {
            listing += line + '\n';
        } else if (!line.isEmpty()) {
            return false;
        }
    }
    return true;
}

/// Says which files of a save lie where: the files set aside (and the set's
/// files among them that are missing) and the twins.
void describeUnresolved(const QString& folder, CutOffSaveResult& result)
{
    result.missingFiles.clear();
    result.asideFiles.clear();
    result.twinFiles.clear();
    const QStringList entries = folderEntries(folder);
    QSet<QString> finals;
    for (const QString& e : entries)
        if (isSetFinal(e))
            finals.insert(folded(e));
    for (const QString& e : entries) {
        const QString original = asideOriginal(e);
        if (!original.isEmpty()) {
            if (!finals.contains(folded(original)) && !result.missingFiles.contains(original))
                result.missingFiles << original;
            result.asideFiles << e;
        } else if (isSetTwin(e)) {
            result.twinFiles << e;
        }
    }
}

/// Leaves every file as it lies and has the folder remember it, durably,
/// before the journal (kept aside already where it is worth keeping) goes.
bool leaveUnresolved(const QString& folder, CutOffSaveResult& result)
{
    result.folderHadNoSet = false;
    describeUnresolved(folder, result);
    const QString tmp = folder + kUnresolvedSaveFile + QStringLiteral(".tmp");
    const bool remembered = WriteWholeFile(tmp, unresolvedText(result, saveFilesListing(folder))) &&
                            SyncSetFile(tmp) && RenameReplacing(tmp, folder + kUnresolvedSaveFile) &&
                            SyncSetFolder(folder);
    recoveryStep();
    if (!remembered) {
        QFile::remove(tmp);
        reportRecovery(QStringLiteral("Cannot write ") + folder + kUnresolvedSaveFile);
        return false;
    }
    if (isFile(folder + kSaveJournalFile) && !removeFile(folder + kSaveJournalFile))
        return false;
    if (!SyncSetFolder(folder))
        return false;
    result.outcome = CutOffSave::Unresolved;
    return true;
}

/// An unresolved folder whose files lie as the recovery that left them
/// found them: what it said then (true), or nothing to go by.
bool stillUnresolved(const QString& folder, CutOffSaveResult& result)
{
    QByteArray text;
    QByteArray listing;
    CutOffSaveResult remembered;
    if (!isFile(folder + kUnresolvedSaveFile) || !ReadWholeFile(folder + kUnresolvedSaveFile, text) ||
        !parseUnresolved(text, remembered, listing) || listing != saveFilesListing(folder))
        return false;
    result = remembered;
    describeUnresolved(folder, result);
    result.outcome = CutOffSave::Unresolved;
    return true;
}

/// Keeps a journal that cannot be read under a name that says so: a copy,
/// synced, so that the journal stays in place until the recovery has written
/// the one that replaces it. The name kept under; empty when it could not be.
QString keepDamagedJournal(const QString& folder, const QByteArray& text, bool readable)
{
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? kDamagedJournalFile : kDamagedJournalFile + QString::number(n);
        const QString path = folder + name;
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            // A recovery cut off after it kept this very journal.
            QByteArray kept;
            if (readable && isFile(path) && ReadWholeFile(path, kept) && kept == text)
                return name;
            continue;
        }
        const bool ok = readable ? WriteWholeFile(path, text) && SyncSetFile(path) && SyncSetFolder(folder)
                                 : RenameReplacing(folder + kSaveJournalFile, path) && SyncSetFolder(folder);
        recoveryStep();
        if (!ok) {
            reportRecovery(QStringLiteral("Cannot keep the save journal as ") + path);
            return QString();
        }
        return name;
    }
}

/// Names every file set aside that no place of the journal replaces as one
/// the commit removes, as the commit names it.
void nameRemovals(SaveJournal& j)
{
    QSet<QString> named;
    for (const JournalPlace& p : j.places)
        named.insert(folded(p.finalName));
    for (const JournalAside& a : j.asides)
        if (!named.contains(folded(a.original))) {
            named.insert(folded(a.original));
            j.removes << a.original;
        }
}

/// The journal of a commit whose own journal cannot be read (or is missing
/// beside the files it set aside), from what the folder shows, or false
/// when the folder shows no sure way. The commit sets every old file aside
/// (under a hidden name that carries the file's own) before it puts any twin
/// in place, and puts the header's twin in place first: while that twin is
/// there every final file is an old one, and when no twin is left at all
/// every final file is the save's own (whether that set is whole, a twin
/// removed by hand aside, the recovery tries before it removes anything).
/// In between, a final file is known to be the save's own only where its old
/// copy lies set aside beside it: one that is not could be the only copy of
/// an old file (a set beside twins of a save cut off before its commit).
bool rebuildJournal(const QString& folder, SaveJournal& j, CutOffSaveResult& result)
{
    result.folderHadNoSet = false;
    j = SaveJournal{};
    const QStringList entries = folderEntries(folder);
    const QSet<QString> there(entries.begin(), entries.end());
    QStringList finals;
    QSet<QString> twins;
    QSet<QString> originals;
    QSet<QString> setAside; // the same, in any case
    bool sure = true;
    for (const QString& e : entries) {
        const QString original = asideOriginal(e);
        if (!original.isEmpty()) {
            if (originals.contains(original))
                sure = false; // two hidden files for one name: which one is the old file?
            originals.insert(original);
            setAside.insert(folded(original));
            j.asides.push_back({original, e});
        } else if (isSetFinal(e)) {
            finals << e;
        } else if (isSetTwin(e)) {
            twins.insert(folded(e));
        }
    }
    const bool headerTwin = twins.contains(folded(kHeaderTmpFile));
    if (headerTwin) {
        for (const JournalAside& a : j.asides)
            if (there.contains(a.original))
                sure = false; // an old file still in place beside its own hidden copy
    } else if (!twins.isEmpty()) {
        for (const QString& f : finals)
            if (!setAside.contains(folded(f)) || twins.contains(folded(twinOfFinal().value(folded(f)))))
                sure = false; // nothing shows this final file to be the save's own
    }
    auto unsure = [&] {
        j = SaveJournal{};
        return false;
    };
    if (!sure)
        return unsure();
    if (!twins.isEmpty()) {
        // Put back what was set aside, and remove the finals it shows to be
        // the save's own.
        j.undo = true;
        result.folderHadNoSet = j.asides.isEmpty() && finals.isEmpty();
        if (!headerTwin)
            for (const QString& f : finals)
                j.places.push_back({twinOfFinal().value(folded(f)), f, 0, JournalDigest(QByteArray())});
        nameRemovals(j);
        return true;
    }
    for (const QString& f : finals) {
        QByteArray bytes;
        if (!ReadWholeFile(folder + f, bytes))
            return unsure();
        j.places.push_back({twinOfFinal().value(folded(f)), f, qint64(bytes.size()), JournalDigest(bytes)});
    }
    nameRemovals(j);
    return true;
}

} // namespace

QByteArray JournalDigest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

QByteArray JournalText(const SaveJournal& journal)
{
    QByteArray out = kJournalHead + '\n';
    if (journal.undo)
        out += "undo\n";
    if (!journal.damagedKeptAs.isEmpty())
        out += "kept\t" + journal.damagedKeptAs.toUtf8() + '\n';
    if (journal.lost)
        out += "lost\n";
    for (const JournalAside& a : journal.asides)
        out += "aside\t" + a.original.toUtf8() + '\t' + a.aside.toUtf8() + '\n';
    for (const JournalPlace& p : journal.places)
        out += "place\t" + p.twin.toUtf8() + '\t' + p.finalName.toUtf8() + '\t' + QByteArray::number(p.size) + '\t' +
               p.digest.toHex() + '\n';
    for (const QString& r : journal.removes)
        out += "remove\t" + r.toUtf8() + '\n';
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
            // Only the set's own files are moved or removed by a recovery.
            if (!plainName(a.original) || !plainName(a.aside) || !isSetFinal(a.original) ||
                folded(asideOriginal(a.aside)) != folded(a.original))
                return false;
            journal.asides.push_back(a);
        } else if (f.value(0) == "place" && f.size() == 5) {
            bool ok = false;
            JournalPlace p{QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), f[3].toLongLong(&ok),
                           QByteArray::fromHex(f[4])};
            if (!ok || !plainName(p.twin) || !plainName(p.finalName) || p.digest.size() != 32 ||
                !isSetFinal(p.finalName) || folded(p.twin) != folded(twinOfFinal().value(folded(p.finalName))))
                return false;
            journal.places.push_back(p);
        } else if (f.value(0) == "remove" && f.size() == 2) {
            const QString name = QString::fromUtf8(f[1]);
            if (!plainName(name) || !isSetFinal(name))
                return false;
            journal.removes << name;
        } else if (f.value(0) == "kept" && f.size() == 2 && journal.damagedKeptAs.isEmpty()) {
            journal.damagedKeptAs = QString::fromUtf8(f[1]);
            if (!isDamagedJournalName(journal.damagedKeptAs))
                return false;
        } else if (lines[i] == "lost" && !journal.lost) {
            journal.lost = true;
        } else if (lines[i] == "undo" && !journal.undo) {
            journal.undo = true;
        } else {
            return false;
        }
    }
    // A file set aside that the commit neither replaces nor removes is no
    // part of any commit: such a journal is not trusted to move anything.
    QSet<QString> named;
    for (const JournalPlace& p : journal.places)
        named.insert(folded(p.finalName));
    for (const QString& r : journal.removes)
        named.insert(folded(r));
    for (const JournalAside& a : journal.asides)
        if (!named.contains(folded(a.original)))
            return false;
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

QString AsideName(const QString& original, quint32 random)
{
    return QStringLiteral(".%1.%2.bak").arg(original).arg(random, 8, 16, QLatin1Char('0'));
}

bool SyncSetFolder(const QString& folder)
{
    if (syncHook())
        return syncHook()(WithSeparator(folder));
    return SyncFolder(folder);
}

bool SyncSetFile(const QString& path)
{
    if (syncHook())
        return syncHook()(path);
    return SyncFile(path);
}

bool WriteSaveJournal(const QString& folder0, const SaveJournal& journal)
{
    const QString folder = WithSeparator(folder0);
    const QString tmp = folder + kSaveJournalTmpFile;
    if (!WriteWholeFile(tmp, JournalText(journal)) || !SyncSetFile(tmp) ||
        !RenameReplacing(tmp, folder + kSaveJournalFile) || !SyncSetFolder(folder)) {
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

void SetRecoveryStepHook(std::function<void(int step)> hook) { recoveryHook() = std::move(hook); }

void SetSyncHook(std::function<bool(const QString& path)> hook) { syncHook() = std::move(hook); }

CutOffSaveResult RecoverCutOffSave(const QString& folder0)
{
    CutOffSaveResult result;
    // Another copy's save in this folder is its own to finish: its twins are no strays.
    const SetFolderLock lock(folder0);
    if (!lock.held()) {
        result.outcome = CutOffSave::Failed;
        return result;
    }
    recoverySteps() = 0;
    Attempt({kJournalModule, kRecoverProcedure}, [&] {
        const QString folder = WithSeparator(folder0);
        const QString journalPath = folder + kSaveJournalFile;
        const QString unresolvedPath = folder + kUnresolvedSaveFile;
        const QString journalTmpPath = folder + kSaveJournalTmpFile;
        SaveJournal j;
        bool rebuild = false;
        if (!isFile(journalPath)) {
            // A folder a recovery left as it lay, and nobody changed since.
            if (stillUnresolved(folder, result))
                return;
            // It changed: judged afresh, with what was said of its journal.
            if (isFile(unresolvedPath)) {
                QByteArray remembered, listing;
                if (ReadWholeFile(unresolvedPath, remembered))
                    parseUnresolved(remembered, result, listing);
            }
            const QStringList entries = folderEntries(folder);
            if (std::none_of(entries.begin(), entries.end(), isSetAside)) {
                // A save cut off before its commit began: its twins go where
                // the old set is whole. Anywhere else they may be the only
                // copies of a set (a commit into an empty folder whose
                // journal went): every file stays as it lies.
                const bool twins = std::any_of(entries.begin(), entries.end(), isSetTwin);
                if (twins && !holdsOneWholeSet(folder)) {
                    result.outcome = CutOffSave::Failed;
                    leaveUnresolved(folder, result);
                    return;
                }
                if (entries.contains(kSaveJournalTmpFile))
                    removeFile(journalTmpPath);
                if (twins)
                    RemoveTmps(folder);
                if (entries.contains(kUnresolvedSaveFile))
                    removeFile(unresolvedPath);
                result = CutOffSaveResult{};
                return;
            }
            // Files set aside without their journal (removed by hand, or the
            // folder a recovery could not be sure of): read as a journal that
            // cannot be read is, or its twins would go as strays.
            result.outcome = CutOffSave::Failed;
            if (result.journalKeptAs.isEmpty())
                result.journalLost = true;
            reportRecovery(QStringLiteral("Files set aside by a save lie without its journal in ") + folder);
            rebuild = true;
        } else {
            result.outcome = CutOffSave::Failed;
            QByteArray text;
            const bool readable = ReadWholeFile(journalPath, text);
            if (!readable || !ParseJournal(text, j)) {
                // Damage no cut-off commit leaves (a damaged disk, an outside
                // edit): the journal is kept aside for whoever looks into it and
                // the folder is recovered from what it shows, never locked away.
                reportRecovery(QStringLiteral("The save journal cannot be read: ") + journalPath);
                result.journalKeptAs = keepDamagedJournal(folder, text, readable);
                if (result.journalKeptAs.isEmpty())
                    return;
                rebuild = true;
            } else {
                // A journal a recovery wrote in place of a damaged or missing one.
                result.journalKeptAs = j.damagedKeptAs;
                result.journalLost = j.lost;
                const bool rebuilt = !j.damagedKeptAs.isEmpty() || j.lost;
                result.folderHadNoSet = j.asides.isEmpty() && (!rebuilt || !holdsAny(folder, isSetFinal));
            }
        }
        if (rebuild && !rebuildJournal(folder, j, result)) {
            leaveUnresolved(folder, result);
            return;
        }
        bool whole = !j.undo;
        for (const JournalPlace& p : j.places)
            if (!holds(folder + p.twin, p) && (isFile(folder + p.twin) || !holds(folder + p.finalName, p)))
                whole = false;
        // The work is tried before it is done: what it removes may be the
        // only copy of a file, so it is done only where it leaves one whole set.
        PlanFolder trial(folder, true);
        if (!(whole ? finishFromJournal(trial, j) : undoFromJournal(trial, j)) ||
            !holdsOneWholeSet(trial.lies())) {
            leaveUnresolved(folder, result);
            return;
        }
        if (rebuild) {
            j.damagedKeptAs = result.journalKeptAs;
            j.lost = result.journalLost;
            const bool written = WriteSaveJournal(folder, j);
            recoveryStep();
            if (!written)
                return;
        }
        PlanFolder work(folder, false);
        if (!(whole ? finishFromJournal(work, j) : undoFromJournal(work, j)))
            return;
        // What the recovery removed is on disk before the journal goes: a
        // power cut never leaves files set aside without their journal.
        if (!SyncSetFolder(folder) || !removeFile(journalPath) || !SyncSetFolder(folder))
            return;
        removeStrays(folder);
        if (isFile(unresolvedPath))
            removeFile(unresolvedPath);
        result.outcome = whole ? CutOffSave::Finished : CutOffSave::Undone;
    });
    return result;
}

QString CutOffSaveMessage(const CutOffSaveResult& result, const QString& folder)
{
    QString cut = QStringLiteral("The last save to ") + folder +
                  QStringLiteral(" was interrupted before it was complete.  ");
    if (!result.journalKeptAs.isEmpty() && result.outcome != CutOffSave::None)
        cut += QStringLiteral("Its journal could not be read and has been kept as ") + result.journalKeptAs +
               QStringLiteral(".  ");
    else if (result.journalLost && result.outcome != CutOffSave::None)
        cut += QStringLiteral("Its journal could not be found.  ");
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
    case CutOffSave::Unresolved: {
        QString text = cut + QStringLiteral("The files could not be restored with certainty and have been left as "
                                            "they are.");
        if (!result.missingFiles.isEmpty())
            text += QStringLiteral("  These files of the set are missing: ") +
                    result.missingFiles.join(QStringLiteral(", ")) + QLatin1Char('.');
        if (!result.asideFiles.isEmpty())
            text += QStringLiteral("  The files the save set aside lie in ") + folder + QStringLiteral(" as ") +
                    result.asideFiles.join(QStringLiteral(", ")) + QLatin1Char('.');
        if (!result.twinFiles.isEmpty())
            text += QStringLiteral("  The files the save wrote lie in ") + folder + QStringLiteral(" as ") +
                    result.twinFiles.join(QStringLiteral(", ")) + QLatin1Char('.');
        return text;
    }
    }
    return QString();
}

bool RecoverCutOffSaveAndTell(const QString& folder, CutOffSaveResult* out)
{
    const SetFolderLock lock(folder);
    if (!lock.heldOrTell()) {
        if (out) {
            *out = CutOffSaveResult{};
            out->outcome = CutOffSave::Failed;
        }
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
