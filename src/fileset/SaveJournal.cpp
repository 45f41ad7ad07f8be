#include "fileset/SaveJournal.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/DatFile.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/SetFileIO.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace qmb {

namespace {

const QByteArray kJournalHead = QByteArrayLiteral("QMB save journal 2");
/// The head line of the journal an earlier version wrote: one copy, and no
/// contents of the files its commit sets aside.
const QByteArray kEarlierJournalHead = QByteArrayLiteral("QMB save journal 1");
const QByteArray kUnresolvedHead = QByteArrayLiteral("QMB unresolved save 2");
/// A header longer than this is no set's.
constexpr qint64 kMaxSetHeaderBytes = 64 * 1024;

QString folded(const QString& name)
{
    // Most names are in lower case already: those are kept as they are.
    for (const QChar c : name)
        if (c.unicode() >= 0x80 || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return name.toCaseFolded();
    return name;
}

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

/// The set's file a hidden name of the commit carries; empty for any other name.
QString asideOriginal(const QString& name)
{
    // "." + the file's own name + "." + eight lowercase hex digits + ".bak"
    const qsizetype n = name.size();
    if (n < 15 || name.at(0) != QLatin1Char('.') || !name.endsWith(QLatin1String(".bak")) ||
        name.at(n - 13) != QLatin1Char('.'))
        return QString();
    for (qsizetype i = n - 12; i < n - 4; ++i) {
        const QChar c = name.at(i);
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return QString();
    }
    const QString original = name.mid(1, n - 14);
    return IsSetFinalName(original) ? original : QString();
}

/// A header's name: its final, its twin, or a copy of it set aside.
bool isHeaderName(const QString& name)
{
    return folded(name) == folded(kHeaderFile) || folded(name) == folded(kHeaderTmpFile) ||
           folded(asideOriginal(name)) == folded(kHeaderFile);
}

/// The names of the save's own bookkeeping in the folder.
bool isRecordName(const QString& name)
{
    return name == kSaveJournalFile || name == kSaveJournalTmpFile || name == kUnresolvedSaveFile ||
           name == kUnresolvedSaveFile + QStringLiteral(".tmp") || IsDamagedJournalName(name) ||
           IsMoveJournalName(name);
}

/// A name of the set's files: a final, a twin, a file set aside.
bool isSetName(const QString& name) { return IsSetFinalName(name) || IsSetTwinName(name) || IsSetAsideName(name); }

/// A file a save's commit or its recovery makes, names or keeps.
bool isSaveName(const QString& name) { return isSetName(name) || isRecordName(name); }


/// A plain name inside the folder: no separator, no step up or in place.
bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('\t')) &&
           !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')) && !name.contains(QChar(0));
}

/// What an entry that is no regular file is, as the user is told.
QString entryKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("no file");
}

/// Opens a regular file to read, and only one: never through a link, never
/// a pipe or a device (whose opening may wait for ever, or do something),
/// never a folder. size gets its length.
bool openRegular(const QString& path, QFile& f, qint64& size)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Whatever came at the name meanwhile is not waited for either.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    size = qint64(st.st_size);
    return true;
}

/// Reads a file that is not one of the set's up to the limit; false when it
/// cannot be read, tooLong when it holds more (then nothing of it is read).
bool readBounded(const QString& path, QByteArray& bytes, bool& tooLong)
{
    bytes.clear();
    tooLong = false;
    QFile f;
    qint64 size = 0;
    if (!openRegular(path, f, size))
        return false;
    if (size > kMaxSaveRecordBytes) {
        tooLong = true;
        return true;
    }
    bytes = f.read(kMaxSaveRecordBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return false;
    if (bytes.size() > kMaxSaveRecordBytes) {
        bytes.clear();
        tooLong = true;
    }
    return true;
}

using FolderFiles = QMap<QString, FolderEntry>;

/// The final names hold one whole set: one header (in one case only) that
/// reads as a set's, and every file its type and format require.
bool holdsOneWholeSet(const FolderFiles& files)
{
    QHash<QString, const FolderEntry*> finals;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!IsSetFinalName(it.key()))
            continue;
        if (finals.contains(folded(it.key())))
            return false; // one name in two cases: which one is the set's?
        finals.insert(folded(it.key()), &it.value());
    }
    const FolderEntry* header = finals.value(folded(kHeaderFile));
    if (!header || header->content.size > kMaxSetHeaderBytes || header->head.size() != header->content.size)
        return false;
    int type = 0;
    QString revision;
    Single version = 0;
    if (!DatInfoFromLines(SplitHeaderLines(header->head), type, revision, version) || type <= 0)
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

bool holds(const FolderFiles& files, const QString& name, const JournalContent& content)
{
    const auto it = files.constFind(name);
    return it != files.cend() && it->content == content;
}

/// The plan being made and the folder as it would lie after each step.
struct Trial {
    FolderFiles files;
    QList<RecoveryOp> ops;
    void rename(const QString& from, const QString& to)
    {
        files.insert(to, files.take(from));
        ops.push_back({RecoveryOp::Rename, from, to, {}});
    }
    void remove(const QString& name)
    {
        files.remove(name);
        ops.push_back({RecoveryOp::Remove, name, {}, {}});
    }
    void sync() { ops.push_back({RecoveryOp::Sync, {}, {}, {}}); }
};

/// The content an old file of that exact name held, where the journal names one.
const JournalAside* asideOf(const SaveJournal& j, const QString& original)
{
    for (const JournalAside& a : j.asides)
        if (a.original == original)
            return &a;
    return nullptr;
}

const JournalPlace* placeOf(const SaveJournal& j, const QString& finalName)
{
    for (const JournalPlace& p : j.places)
        if (p.finalName == finalName)
            return &p;
    return nullptr;
}

/// The finishing steps once the folder proves the commit can be finished:
/// each twin holding its new content takes its final name, then what the
/// commit set aside (and each old final no new file takes the place of) goes
/// (a final with a place of its name holds the new file by then).
void placeTwinsAndRemoveTheOld(const SaveJournal& j, const FolderFiles& found, Trial& t)
{
    for (const JournalPlace& p : j.places)
        if (holds(found, p.twin, p.content))
            t.rename(p.twin, p.finalName);
    t.sync();
    for (const JournalAside& a : j.asides)
        for (const QString& name : {a.aside, a.original})
            if ((name == a.aside || !placeOf(j, a.original)) && found.contains(name))
                t.remove(name);
}

/// The commit as it would have ended: every twin in place, every old file
/// gone. Only where every content the commit writes lies in the folder, and
/// every file it renames over or removes holds a content the journal names
/// for it. Each step keeps every new content whole (in its twin or its
/// final), so a cut here is finished by the next recovery too. (Each check
/// reads the folder as found: no step moves a file another check reads.)
bool finish(const SaveJournal& j, Trial& t)
{
    const FolderFiles found = t.files;
    for (const JournalPlace& p : j.places) {
        if (holds(found, p.twin, p.content)) {
            // The final name holds nothing, the new content, or the old file
            // not yet set aside.
            const JournalAside* old = asideOf(j, p.finalName);
            if (found.contains(p.finalName) && !holds(found, p.finalName, p.content) &&
                !(old && holds(found, p.finalName, old->content)))
                return false;
        } else if (!holds(found, p.finalName, p.content)) {
            return false; // the new content is nowhere
        }
        // A twin that holds another content than the journal's is no copy
        // of anything: it stays where it lies.
    }
    for (const JournalAside& a : j.asides)
        for (const QString& name : {a.aside, a.original})
            if ((name == a.aside || !placeOf(j, a.original)) && found.contains(name) && !holds(found, name, a.content))
                return false;
    placeTwinsAndRemoveTheOld(j, found, t);
    return true;
}

/// The commit undone: every old file back under its name, every content the
/// commit wrote gone. Only where every old content lies in the folder (set
/// aside or still in place), and every file it renames over or removes holds
/// a content the journal names for it. Old contents are never removed, so a
/// cut here is undone by the next recovery too.
bool undo(const SaveJournal& j, Trial& t)
{
    const FolderFiles found = t.files;
    for (const JournalAside& a : j.asides) {
        if (holds(found, a.aside, a.content)) {
            const JournalPlace* p = placeOf(j, a.original);
            if (found.contains(a.original) && !holds(found, a.original, a.content) &&
                !(p && holds(found, a.original, p->content)))
                return false;
        } else if (!holds(found, a.original, a.content) || found.contains(a.aside)) {
            return false; // the old content is nowhere, or its hidden name holds something else
        }
    }
    for (const JournalPlace& p : j.places)
        if (!asideOf(j, p.finalName) && found.contains(p.finalName) && !holds(found, p.finalName, p.content))
            return false;
    for (auto a = j.asides.crbegin(); a != j.asides.crend(); ++a)
        if (holds(found, a->aside, a->content))
            t.rename(a->aside, a->original);
    t.sync();
    for (const JournalPlace& p : j.places) {
        // A twin that holds another content than the journal's (cut short
        // by a disk, changed by hand) is no copy of anything: it stays.
        if (holds(found, p.twin, p.content))
            t.remove(p.twin);
        if (!asideOf(j, p.finalName) && found.contains(p.finalName))
            t.remove(p.finalName); // (one with an aside of its name holds the old file again)
    }
    return true;
}

/// The commit of an earlier version's journal as it would have ended. That
/// journal names the contents the commit writes, so it is finished where
/// every one of them lies in the folder (as its twin or its final), as
/// finish() does; what it set aside is known by the hidden name the commit
/// gave it alone, so a final that the commit sets aside counts as the old
/// file not yet set aside only while nothing lies under its hidden name.
bool finishEarlier(const SaveJournal& j, Trial& t)
{
    const FolderFiles found = t.files;
    for (const JournalPlace& p : j.places) {
        if (holds(found, p.twin, p.content)) {
            const JournalAside* old = asideOf(j, p.finalName);
            if (found.contains(p.finalName) && !holds(found, p.finalName, p.content) &&
                !(old && !found.contains(old->aside)))
                return false;
        } else if (!holds(found, p.finalName, p.content)) {
            return false; // the new content is nowhere
        }
    }
    // An old file the commit removes is either in place or set aside, never both.
    for (const JournalAside& a : j.asides)
        if (!placeOf(j, a.original) && found.contains(a.original) && found.contains(a.aside))
            return false;
    placeTwinsAndRemoveTheOld(j, found, t);
    return true;
}

/// Says which files of a save lie where: the files set aside (and the set's
/// files among them that are missing) and the twins.
void describeUnresolved(const FolderFiles& files, CutOffSaveResult& result)
{
    result.missingFiles.clear();
    result.asideFiles.clear();
    result.twinFiles.clear();
    QSet<QString> finals;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (IsSetFinalName(it.key()))
            finals.insert(folded(it.key()));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString original = asideOriginal(it.key());
        if (!original.isEmpty()) {
            if (!finals.contains(folded(original)) && !result.missingFiles.contains(original))
                result.missingFiles << original;
            result.asideFiles << it.key();
        } else if (IsSetTwinName(it.key())) {
            result.twinFiles << it.key();
        }
    }
}

/// The record of an unresolved folder: what its message said of the journal.
QByteArray unresolvedText(const CutOffSaveResult& result)
{
    QByteArray out = kUnresolvedHead + '\n';
    if (!result.journalKeptAs.isEmpty())
        out += "kept\t" + result.journalKeptAs.toUtf8() + '\n';
    out += "end\t" + JournalDigest(out).toHex() + '\n';
    return out;
}

/// Reads the record back; false when it is not whole.
bool parseUnresolved(const QByteArray& text, QString& keptAs)
{
    keptAs.clear();
    const qsizetype endAt = text.lastIndexOf("end\t");
    if (endAt <= 0 || text.at(endAt - 1) != '\n' || !text.endsWith('\n'))
        return false;
    const QByteArray body = text.left(endAt);
    if (text.mid(endAt + 4).trimmed() != JournalDigest(body).toHex() || !body.startsWith(kUnresolvedHead + '\n'))
        return false;
    const QList<QByteArray> lines = body.mid(kUnresolvedHead.size() + 1).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split('\t');
        if (f.value(0) == "kept" && f.size() == 2 && IsDamagedJournalName(QString::fromUtf8(f[1])))
            keptAs = QString::fromUtf8(f[1]);
        else if (!line.isEmpty())
            return false;
    }
    return true;
}

/// The kept journals' names in the order they were kept.
int damagedNumber(const QString& name)
{
    const QString rest = name.mid(kDamagedJournalFile.size());
    return rest.isEmpty() ? 1 : rest.toInt();
}

/// A line naming a file set aside: both names plain, the original one of
/// the set's files, the hidden name the one a commit gives it.
bool asideLine(const JournalAside& a)
{
    return plainName(a.original) && plainName(a.aside) && IsSetFinalName(a.original) &&
           folded(asideOriginal(a.aside)) == folded(a.original);
}

/// A line naming a twin put in place: the final one of the set's files, the
/// twin its own.
bool placeLine(const JournalPlace& p)
{
    return plainName(p.twin) && plainName(p.finalName) && IsSetFinalName(p.finalName) &&
           folded(p.twin) == folded(twinOfFinal().value(folded(p.finalName)));
}

/// A file set aside that the commit neither replaces nor removes is no
/// part of any commit: such a journal is not trusted to move anything.
bool everyAsideNamed(const SaveJournal& journal)
{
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

/// A content as a journal line gives it: its size and its digest in hex,
/// both whole and well formed.
bool journalContent(const QByteArray& size, const QByteArray& hex, JournalContent& c)
{
    bool ok = false;
    c.size = size.toLongLong(&ok);
    c.digest = QByteArray::fromHex(hex);
    return ok && c.size >= 0 && c.digest.size() == 32 && c.digest.toHex() == hex;
}


/// How a journal line read as one of the lines both formats share.
enum class LineRead { Other, Taken, Refused };

/// A "place" line (a twin put in place, with its content) or a "remove"
/// line (a final removed), written alike by both formats: Taken where the
/// line is one of them and whole, Refused where it is one but is not,
/// Other where it is neither.
LineRead readPlaceOrRemove(const QList<QByteArray>& f, SaveJournal& journal, QSet<QString>& placed)
{
    if (f.value(0) == "place" && f.size() == 5) {
        JournalPlace p{QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), {}};
        // One twin for each of the set's files.
        if (!journalContent(f[3], f[4], p.content) || !placeLine(p) || placed.contains(folded(p.finalName)))
            return LineRead::Refused;
        placed.insert(folded(p.finalName));
        journal.places.push_back(p);
        return LineRead::Taken;
    }
    if (f.value(0) == "remove" && f.size() == 2) {
        const QString name = QString::fromUtf8(f[1]);
        if (!plainName(name) || !IsSetFinalName(name))
            return LineRead::Refused;
        journal.removes << name;
        return LineRead::Taken;
    }
    return LineRead::Other;
}

/// One copy of the journal, from its head line to its end line; false when
/// it is not whole.
bool parseJournalCopy(const QByteArray& text, SaveJournal& journal)
{
    journal = SaveJournal{};
    const qsizetype endAt = text.lastIndexOf("end\t");
    if (endAt <= 0 || text.at(endAt - 1) != '\n' || !text.endsWith('\n'))
        return false;
    const QByteArray body = text.left(endAt);
    if (text.mid(endAt + 4).chopped(1) != JournalDigest(body).toHex())
        return false;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // the body ends in a line break
    if (lines.isEmpty() || lines.first() != kJournalHead)
        return false;
    // (Each name is looked up in a set: a journal of many lines costs no
    // more than its length.)
    QSet<QString> setAside, placed;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        if (f.value(0) == "aside" && f.size() == 5) {
            JournalAside a{QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), {}};
            // Only the set's own files are moved or removed by a recovery.
            if (!journalContent(f[3], f[4], a.content) || !asideLine(a) || setAside.contains(a.original))
                return false;
            setAside.insert(a.original);
            journal.asides.push_back(a);
        } else if (const LineRead read = readPlaceOrRemove(f, journal, placed); read != LineRead::Other) {
            if (read == LineRead::Refused)
                return false;
        } else {
            return false;
        }
    }
    return everyAsideNamed(journal);
}

/// The body of a journal copy (what its end line's digest covers) where
/// that line is whole; false otherwise.
bool checkedBody(const QByteArray& text, QByteArray& body)
{
    const qsizetype endAt = text.lastIndexOf("end\t");
    if (endAt <= 0 || text.at(endAt - 1) != '\n' || !text.endsWith('\n'))
        return false;
    body = text.left(endAt);
    return text.mid(endAt + 4).trimmed() == JournalDigest(body).toHex();
}

/// The journal an earlier version wrote: one copy, whose lines name each
/// file its commit sets aside (without its content), each twin it puts in
/// place with its content, and each final it removes; or, written by that
/// version's recovery in place of a journal it could not read, what it
/// guessed from the folder (flagged "undo", "kept" or "lost"). False when it
/// is not whole.
bool parseEarlierJournal(const QByteArray& text, SaveJournal& journal)
{
    journal = SaveJournal{};
    QByteArray body;
    if (!checkedBody(text, body))
        return false;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // the body ends in a line break
    if (lines.isEmpty() || lines.first() != kEarlierJournalHead)
        return false;
    journal.written = SaveJournal::Written::EarlierCommit;
    QSet<QString> setAside, placed;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        if (f.value(0) == "aside" && f.size() == 3) {
            // Its content is unknown.
            JournalAside a{QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), {-1, QByteArray()}};
            if (!asideLine(a) || setAside.contains(a.original))
                return false;
            setAside.insert(a.original);
            journal.asides.push_back(a);
        } else if (const LineRead read = readPlaceOrRemove(f, journal, placed); read != LineRead::Other) {
            if (read == LineRead::Refused)
                return false;
        } else if ((f.value(0) == "kept" && f.size() == 2) || lines[i] == "lost" || lines[i] == "undo") {
            journal.written = SaveJournal::Written::EarlierRecovery;
        } else {
            return false;
        }
    }
    return everyAsideNamed(journal);
}

} // namespace

bool IsSetFinalName(const QString& name) { return twinOfFinal().contains(folded(name)); }

bool IsSetTwinName(const QString& name)
{
    static const QSet<QString> twins = [] {
        QSet<QString> s;
        for (const QString& twin : twinOfFinal())
            s.insert(folded(twin));
        return s;
    }();
    return twins.contains(folded(name));
}

bool IsSetAsideName(const QString& name) { return !asideOriginal(name).isEmpty(); }

bool IsMoveJournalName(const QString& name)
{
    if (name == kMoveJournalFile || name == kMoveJournalFile + QStringLiteral(".tmp"))
        return true;
    if (!name.startsWith(kKeptMoveJournalFile))
        return false;
    static const QRegularExpression kept(QStringLiteral("^%1([2-9]|[1-9][0-9]{1,5})?$")
                                             .arg(QRegularExpression::escape(kKeptMoveJournalFile)));
    return kept.match(name).hasMatch();
}


bool IsDamagedJournalName(const QString& name)
{
    if (!name.startsWith(kDamagedJournalFile))
        return false;
    static const QRegularExpression kept(QStringLiteral("^%1([2-9]|[1-9][0-9]{1,5})?$")
                                             .arg(QRegularExpression::escape(kDamagedJournalFile)));
    return kept.match(name).hasMatch();
}

QByteArray JournalDigest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

JournalContent ContentOf(const QByteArray& bytes) { return {qint64(bytes.size()), JournalDigest(bytes)}; }

namespace {

/// A header's first bytes and its length, its content read through only
/// where it is no longer than that.
bool readHead(const QString& path, FolderEntry& e, qint64 headBytes)
{
    QFile f;
    qint64 size = 0;
    if (!openRegular(path, f, size))
        return false;
    e.head = f.read(headBytes);
    if (f.error() != QFileDevice::NoError)
        return false;
    e.content = {size, e.head.size() == size ? JournalDigest(e.head) : QByteArray()};
    return true;
}

} // namespace

bool FileContent(const QString& path, JournalContent& content, QByteArray* head, qint64 headBytes)
{
    QFile f;
    qint64 size0 = 0;
    if (!openRegular(path, f, size0))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    if (head)
        head->clear();
    for (;;) {
        const QByteArray piece = f.read(64 * 1024);
        if (f.error() != QFileDevice::NoError)
            return false;
        if (piece.isEmpty())
            break;
        if (head && head->size() < headBytes)
            head->append(piece.left(headBytes - head->size()));
        hash.addData(piece);
        size += piece.size();
    }
    content = {size, hash.result()};
    return true;
}

QByteArray JournalText(const SaveJournal& journal)
{
    QByteArray copy = kJournalHead + '\n';
    auto content = [](const JournalContent& c) { return QByteArray::number(c.size) + '\t' + c.digest.toHex(); };
    for (const JournalAside& a : journal.asides)
        copy += "aside\t" + a.original.toUtf8() + '\t' + a.aside.toUtf8() + '\t' + content(a.content) + '\n';
    for (const JournalPlace& p : journal.places)
        copy += "place\t" + p.twin.toUtf8() + '\t' + p.finalName.toUtf8() + '\t' + content(p.content) + '\n';
    for (const QString& r : journal.removes)
        copy += "remove\t" + r.toUtf8() + '\n';
    copy += "end\t" + JournalDigest(copy).toHex() + '\n';
    return copy + copy;
}

bool ParseJournal(const QByteArray& text, SaveJournal& journal)
{
    // The two copies are of one length: a journal whose length is whole
    // holds them in its halves, whatever byte of it changed.
    if (text.size() % 2 == 0 &&
        (parseJournalCopy(text.left(text.size() / 2), journal) || parseJournalCopy(text.mid(text.size() / 2), journal)))
        return true;
    // Cut short, or a byte lost or added: each copy begins with the head
    // line and ends with its own end line. The writer writes two, so no
    // more than two are looked at: the one at the first head line and the
    // one at the last.
    const QByteArray head = kJournalHead + '\n';
    auto copyAt = [&](qsizetype start) {
        const qsizetype endLine = start < 0 ? -1 : text.indexOf("\nend\t", start);
        const qsizetype lineEnd = endLine < 0 ? -1 : text.indexOf('\n', endLine + 1);
        return lineEnd >= 0 && parseJournalCopy(text.mid(start, lineEnd + 1 - start), journal);
    };
    const qsizetype first = text.indexOf(head);
    const qsizetype last = text.lastIndexOf(head);
    if (copyAt(first) || (last != first && copyAt(last)))
        return true;
    // An earlier version's journal: one copy, read for what it proves.
    if (text.startsWith(kEarlierJournalHead + '\n') && parseEarlierJournal(text, journal))
        return true;
    journal = SaveJournal{};
    return false;
}

bool HoldsSaveToRecover(const QStringList& names)
{
    return std::any_of(names.begin(), names.end(), [](const QString& n) {
        return n == kSaveJournalFile || n == kUnresolvedSaveFile || n == kMoveJournalFile || IsSetTwinName(n) ||
               IsSetAsideName(n);
    });
}

bool HoldsSaveToRecover(const QString& folder)
{
    return HoldsSaveToRecover(
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}


RecoveryInput ReadRecoveryInput(const QString& folder0)
{
    const QString folder = WithSeparator(folder0);
    RecoveryInput in;
    // Every entry under a name a save gives, as it lies (a link not
    // followed). A folder counts only where a journal is looked for or kept:
    // no save makes one, and there it stands in the journal's way.
    QStringList regular;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (!isSaveName(name))
            continue;
        struct stat st {};
        if (::lstat(QFile::encodeName(folder + name).constData(), &st) != 0)
            continue;
        FolderEntry e;
        if (S_ISREG(st.st_mode)) {
            e.content.size = qint64(st.st_size);
            regular << name;
        } else {
            if (S_ISDIR(st.st_mode) && name != kSaveJournalFile && !IsDamagedJournalName(name))
                continue;
            // Never opened: judged as a file that cannot be read.
            e.content = {-1, QByteArray()};
            if (isSetName(name) || name == kSaveJournalFile || IsDamagedJournalName(name))
                in.notFiles.insert(name, entryKind(st.st_mode));
        }
        in.files.insert(name, e);
    }
    if (in.files.contains(kSaveJournalFile) &&
        !readBounded(folder + kSaveJournalFile, in.journalText, in.journalTooLong))
        in.journalText.clear();
    if (in.files.contains(kUnresolvedSaveFile) &&
        !readBounded(folder + kUnresolvedSaveFile, in.recordText, in.recordTooLong))
        in.recordText.clear();
    if (in.files.contains(kMoveJournalFile) && !readBounded(folder + kMoveJournalFile, in.moveText, in.moveTooLong))
        in.moveText.clear();

    // The contents are compared with the journal's and with nothing else:
    // a file is read through only where a journal that can be read names a
    // content of its length (a folder with nothing to recover reads none).
    QSet<qint64> sizes;
    SaveJournal journal;
    if (ReadJournal(in, journal)) {
        for (const JournalAside& a : journal.asides)
            sizes.insert(a.content.size);
        for (const JournalPlace& p : journal.places)
            sizes.insert(p.content.size);
    }
    for (const QString& name : regular) {
        if (!isSetName(name))
            continue; // the journal's own files: their bytes are read above, or never
        FolderEntry& e = in.files[name];
        const bool header = isHeaderName(name);
        bool ok = true;
        if (sizes.contains(e.content.size))
            ok = FileContent(folder + name, e.content, header ? &e.head : nullptr, kMaxSetHeaderBytes + 1);
        else if (header)
            ok = readHead(folder + name, e, kMaxSetHeaderBytes + 1);
        if (!ok) {
            // A file that cannot be read is judged as one that holds no content the journal names.
            e.content = {-1, QByteArray()};
            e.head.clear();
        }
    }
    return in;
}

bool ReadJournal(const RecoveryInput& input, SaveJournal& journal)
{
    journal = SaveJournal{};
    return input.files.contains(kSaveJournalFile) && !input.journalTooLong && ParseJournal(input.journalText, journal);
}

RecoveryPlan DecideRecovery(const RecoveryInput& input, const SaveJournal* journal)
{
    RecoveryPlan plan;
    CutOffSaveResult& r = plan.result;
    // The journal and its records lie among the set's files; every step
    // below names the set's own.
    const FolderFiles& set = input.files;
    bool asides = false, twins = false;
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        asides = asides || IsSetAsideName(it.key());
        twins = twins || IsSetTwinName(it.key());
    }
    const bool journalThere = input.files.contains(kSaveJournalFile);
    const bool recordThere = input.files.contains(kUnresolvedSaveFile);
    const bool readable = journalThere && journal;

    // What lies under a name of the set or of the journal and is no file
    // is told by name, as what it is (the journal under the name it is
    // kept as).
    auto tellNotFiles = [&] {
        r.notFiles.clear();
        for (auto it = input.notFiles.cbegin(); it != input.notFiles.cend(); ++it) {
            const QString& name = it.key();
            QString shown;
            if (isSetName(name) || (name == r.journalKeptAs && !journalThere))
                shown = name;
            else if (name == kSaveJournalFile)
                shown = r.journalKeptAs;
            if (!shown.isEmpty())
                r.notFiles << shown + QStringLiteral(" (") + it.value() + QLatin1Char(')');
        }
    };

    // Unresolved: every file of the set stays as it lies; the folder keeps a
    // record of what was said of its journal.
    auto unresolved = [&](QList<RecoveryOp> keep) {
        r.outcome = CutOffSave::Unresolved;
        describeUnresolved(set, r);
        tellNotFiles();
        const QByteArray record = unresolvedText(r);
        plan.ops.clear();
        if (!recordThere || input.recordTooLong || input.recordText != record)
            plan.ops.push_back({RecoveryOp::WriteRecord, kUnresolvedSaveFile, {}, record});
        plan.ops += keep;
        return plan;
    };

    if (readable) {
        r.outcome = CutOffSave::Failed;
        // An earlier version's journal proves the contents its commit
        // writes alone: it is finished or left.
        const bool earlier = journal->written != SaveJournal::Written::ThisVersion;
        for (const bool finishing : {true, false}) {
            Trial t{set, {}};
            bool done = false;
            if (!earlier)
                done = finishing ? finish(*journal, t) : undo(*journal, t);
            else if (finishing && journal->written == SaveJournal::Written::EarlierCommit)
                done = finishEarlier(*journal, t);
            if (!done || !holdsOneWholeSet(t.files))
                continue;
            // What the recovery renamed and removed is on disk before the
            // journal goes: a power cut never leaves files set aside
            // without their journal.
            t.sync();
            t.remove(kSaveJournalFile);
            t.sync();
            if (recordThere)
                t.remove(kUnresolvedSaveFile);
            plan.ops = t.ops;
            r.outcome = finishing ? CutOffSave::Finished : CutOffSave::Undone;
            tellNotFiles();
            return plan;
        }
        // The journal stays: it proves what it can whenever the folder lies
        // otherwise (a file put back).
        r.journalOfEarlierVersion = earlier;
        return unresolved({});
    }

    QList<RecoveryOp> keep;
    if (journalThere) {
        // Kept aside, under the first name no earlier kept journal has: the
        // record says where before the journal goes there.
        int n = 1;
        for (auto it = input.files.cbegin(); it != input.files.cend(); ++it)
            if (IsDamagedJournalName(it.key()))
                n = std::max(n, damagedNumber(it.key()) + 1);
        r.journalKeptAs = n == 1 ? kDamagedJournalFile : kDamagedJournalFile + QString::number(n);
        keep = {{RecoveryOp::Rename, kSaveJournalFile, r.journalKeptAs, {}}, {RecoveryOp::Sync, {}, {}, {}}};
    } else if (recordThere) {
        // What an earlier recovery said of the journal; where its record is
        // damaged, the last journal it kept.
        if (input.recordTooLong || !parseUnresolved(input.recordText, r.journalKeptAs)) {
            int last = 0;
            for (auto it = input.files.cbegin(); it != input.files.cend(); ++it)
                if (IsDamagedJournalName(it.key()) && damagedNumber(it.key()) > last) {
                    last = damagedNumber(it.key());
                    r.journalKeptAs = it.key();
                }
        }
    }
    r.journalLost = !journalThere && r.journalKeptAs.isEmpty() && asides;
    // Without a journal that proves it, no file of the set is renamed or
    // removed. Files set aside, or twins beside no whole set, may be the only
    // copies of theirs; a journal that could not be read is told of.
    // A folder once left so stays so while what it was left with lies there.
    if (asides || (twins && (recordThere || !holdsOneWholeSet(set))) || journalThere)
        return unresolved(keep);
    r = CutOffSaveResult{};
    if (recordThere)
        plan.ops = {{RecoveryOp::Remove, kUnresolvedSaveFile, {}, {}}}; // the folder no longer shows it
    return plan;
}

QStringList SaveLeftovers(const QStringList& names)
{
    const bool cutInsideCommit = std::any_of(names.begin(), names.end(), [](const QString& n) {
        return IsSetAsideName(n) || n == kSaveJournalFile || n == kUnresolvedSaveFile;
    });
    QStringList out;
    for (const QString& n : names)
        if (IsSetTwinName(n) || IsSetAsideName(n) || n == kSaveJournalFile || n == kUnresolvedSaveFile ||
            (cutInsideCommit && IsSetFinalName(n)))
            out << n;
    // Their own twins go with them, where they go, and the journals kept
    // as damaged, which describe them.
    if (!out.isEmpty())
        for (const QString& n : names)
            if (n == kSaveJournalTmpFile || n == kUnresolvedSaveFile + QStringLiteral(".tmp"))
                out << n;
    for (const QString& n : names)
        if (IsDamagedJournalName(n) || (IsMoveJournalName(n) && n != kMoveJournalFile))
            out << n;
    return out;
}

} // namespace qmb
