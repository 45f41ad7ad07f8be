// The folder's snapshot as the recovery decides from it: each entry under
// a name a save gives, read safely (regular files only, never through a
// link, never waiting) and within bounds fixed before the read begins.
// The choices' reads too: the set's files' whole bytes, and the time of the
// save whose leftovers a folder is named for.
#include "fileset/recovery/FolderSnapshot.h"

#include "core/Utility.h"
#include "fileset/ContentDigest.h"
#include "fileset/SetFileIO.h"
#include "fileset/recovery/SaveNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmb {

namespace {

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
    ContentDigester hash;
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
        hash.add(piece);
        size += piece.size();
    }
    content = {size, hash.result()};
    return true;
}

bool HoldsSaveToRecover(const QStringList& names)
{
    return std::any_of(names.begin(), names.end(), [](const QString& n) {
        return n == kSaveJournalFile || n == kUnresolvedSaveFile || n == kMoveJournalFile || IsSetTwinName(n) ||
               IsSetAsideName(n) || n == kLeftoversRecordFile;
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
        if (!savename::isSaveName(name))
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
            if (savename::isSetName(name) || name == kSaveJournalFile || IsDamagedJournalName(name))
                in.notFiles.insert(name, EntryKindOf(st.st_mode));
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
        if (!savename::isSetName(name))
            continue; // the journal's own files: their bytes are read above, or never
        FolderEntry& e = in.files[name];
        const bool header = savename::isHeaderName(name);
        bool ok = true;
        if (sizes.contains(e.content.size))
            ok = FileContent(folder + name, e.content, header ? &e.head : nullptr, savename::kMaxSetHeaderBytes + 1);
        else if (header)
            ok = readHead(folder + name, e, savename::kMaxSetHeaderBytes + 1);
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

namespace {

/// A set's file is never longer than this (the recovery reads a header so far).
constexpr qint64 kMaxSetFileBytes = 64 * 1024;

/// The time of a regular file of the folder, never of what a link leads to.
QDateTime ownTime(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(qint64(st.st_mtim.tv_sec));
}

} // namespace

QDateTime InterruptedSaveTime(const QString& folder0, const QStringList& leaving)
{
    const QString folder = WithSeparator(folder0);
    if (leaving.contains(kSaveJournalFile)) {
        const QDateTime t = ownTime(folder + kSaveJournalFile);
        if (t.isValid())
            return t;
    }
    QString kept;
    for (const QString& name : leaving)
        if (IsDamagedJournalName(name) && ownTime(folder + name).isValid() &&
            (kept.isEmpty() || savename::damagedNumber(name) > savename::damagedNumber(kept)))
            kept = name;
    if (!kept.isEmpty())
        return ownTime(folder + kept);
    // The twins are what the save wrote just before its commit; else the
    // newest of its files, but the records each open or move writes anew.
    for (const bool twins : {true, false}) {
        QDateTime newest;
        for (const QString& name : leaving) {
            if (twins != IsSetTwinName(name) || name == kUnresolvedSaveFile ||
                name == kUnresolvedSaveFile + QStringLiteral(".tmp") || IsMoveJournalName(name))
                continue;
            const QDateTime t = ownTime(folder + name);
            if (t.isValid() && (!newest.isValid() || t > newest))
                newest = t;
        }
        if (newest.isValid())
            return newest;
    }
    return QDateTime::currentDateTime();
}

QString InterruptedSaveTimeText(const QString& folder, const QStringList& leaving)
{
    return InterruptedSaveTime(folder, leaving).toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
}

void ReadSetFileBytes(const QString& folder0, RecoveryInput& input)
{
    const QString folder = WithSeparator(folder0);
    for (auto it = input.files.begin(); it != input.files.end(); ++it) {
        FolderEntry& e = it.value();
        if (!savename::isSetName(it.key()) || e.content.size < 0 || e.content.size > kMaxSetFileBytes)
            continue;
        // Where no journal asked for it, a file's content was not digested
        // when the folder was looked at (only its length is known): the
        // bytes read here give it, so that the pieces can be told apart.
        const bool digested = !e.content.digest.isEmpty();
        if (e.head.size() == e.content.size) {
            if (!digested)
                e.content = ContentOf(e.head);
            continue;
        }
        const QByteArray path = QFile::encodeName(folder + it.key());
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        QByteArray bytes;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == e.content.size) {
            bytes.resize(qsizetype(e.content.size));
            qsizetype got = 0;
            while (got < bytes.size()) {
                const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += n;
            }
            bytes.truncate(got);
        }
        ::close(fd);
        const JournalContent read = ContentOf(bytes);
        if (digested ? read == e.content : read.size == e.content.size) {
            e.content = read;
            e.head = bytes;
        }
    }
}

} // namespace qmb
