/*
 * Answers questions about the files of a controller set by number or name: what they are called,
 * which types and formats use them, how long they may be and where they lie on disk. The number
 * indexes one shared pair of name tables, and an empty name there means that the number has no
 * file. The length lookup by name is built once from those tables. Lookups on disk ignore case and
 * either read the folder at each call or use a FolderListing, which reads it once.
 */
#include "fileset/FileCatalog.h"

#include "core/Capabilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace qmb {

namespace {

// Both arrays are indexed by the file number itself, hence the extra element; entries 0 and 31
// stay empty.
struct NameTables {
    std::array<QString, kMaxFileNo + 1> usr;
    std::array<QString, kMaxFileNo + 1> tmp;
};

// Clears both tables before filling them, so filling again gives the same names.
void fill(NameTables& t)
{
    auto put = [&t](int n, const QString& stem, const QString& ext = QStringLiteral(".usr")) {
        t.usr[n] = stem + ext;
        t.tmp[n] = stem + QStringLiteral(".tmp");
    };
    for (auto& s : t.usr)
        s.clear();
    for (auto& s : t.tmp)
        s.clear();
    put(1, QStringLiteral("qmb_admn"));
    // The number in the name is one below the file number: file 2 is qmb_bd01 and file 16 is
    // qmb_bd15.
    for (int n = 2; n <= 16; ++n)
        put(n, QStringLiteral("qmb_bd%1").arg(n - 1, 2, 10, QLatin1Char('0')));
    // The sixteen event files lie in two separate ranges, 17 to 24 with the letters a to h and 41
    // to 48 with i to p. GetSchedFileNum and GetFileNumSched rely on the same split.
    for (int s = 0; s < 8; ++s) {
        put(17 + s, QStringLiteral("qmb_ev_") + QChar('a' + s));
        put(41 + s, QStringLiteral("qmb_ev_") + QChar('i' + s));
    }
    put(25, QStringLiteral("qmb_rly"));
    put(26, QStringLiteral("qmb_graf"));
    put(27, QStringLiteral("qmb_sp"));
    put(28, QStringLiteral("qmb_inpt"));
    put(29, QStringLiteral("qmb_lnk"));
    put(30, QStringLiteral("qmb_page"));
    put(32, QStringLiteral("qmb_name"));
    put(33, QStringLiteral("ostradmn"));
    put(34, QStringLiteral("ostrmsgs"));
    put(35, QStringLiteral("ostrmaps"));
    put(36, QStringLiteral("qmb_aux"));
    put(37, QStringLiteral("qmb_vchp"));
    put(38, QStringLiteral("qmb_inpx"));
    put(39, QStringLiteral("cbinmaps"));
    put(40, QStringLiteral("schedday"));
    put(49, QStringLiteral("qmb_vols"));
    put(50, QStringLiteral("carddata"), QStringLiteral(".ini"));
    // Set directly because the final name has no extension, and put would add one.
    t.usr[51] = QStringLiteral("racFileDescs");
    t.tmp[51] = QStringLiteral("racFileDescs.tmp");
}

NameTables& tables()
{
    // Filled on first use, so names can be asked for before SetUpFileNames has run, even while
    // other static objects are being set up.
    static NameTables t = [] {
        NameTables n;
        fill(n);
        return n;
    }();
    return t;
}

bool inRange(int n) { return n >= 0 && n <= kMaxFileNo; }

} // namespace

void SetUpFileNames()
{
    fill(tables());
}

QString UsrFileName(int fileNo)
{
    return inRange(fileNo) ? tables().usr[fileNo] : QString();
}

QString TmpFileName(int fileNo)
{
    return inRange(fileNo) ? tables().tmp[fileNo] : QString();
}

// Decides in three steps: numbers up to 30 are the standard files, those above need an enhanced
// system, and each of these then depends on one capability of the type. Numbers without a name are
// never used.
bool FileIsUsed(int n, int t, Single v)
{
    if (!inRange(n) || UsrFileName(n).isEmpty())
        return false;
    if (n <= 30) {
        // Has to come before the next test: it keeps 27, 29 and 30 in use for such a system even
        // when it is enhanced.
        if (SysNeedsAllStndFiles(t, v))
            return true;
        if (n == 27 || n == 29 || n == 30)
            return !SysEnhanced(t, v);
        return true;
    }
    if (!SysEnhanced(t, v))
        return false;
    switch (n) {
    case 32:
        return true;
    case 33:
    case 34:
    case 35:
        return SysHasOstrel(t, v);
    case 36:
        return SysHasAuxSeparate(t, v);
    case 37:
        return SysHasVoice(t);
    case 38:
        return SysHasExtInputs(t);
    case 39:
        return SysHasCBInputMaps(t);
    case 40:
        return SysHasExtScheds(t, v);
    case 49:
        return SysHasVoiceVolumes(t, v);
    case 50:
        return SysUsesStnOrder(t);
    case 51:
        return SysHasVoiceRAFiles(t, v);
    default:
        break;
    }
    // The extra event files are used only as far as the system has schedules: with 12 schedules,
    // files 41 to 44 (schedules 8 to 11) are used and 45 to 48 are not.
    if (n >= 41 && n <= 48) {
        const int s = GetFileNumSched(n);
        return SysHasExtScheds(t, v) && s >= 8 && s < SysNumSchedules(t, v);
    }
    return false;
}

// Does not look at type or format, and is true even for a number without a file, so it only means
// something once FileIsUsed has said yes.
bool FileIsRequired(int fileNo)
{
    return fileNo != 36 && fileNo != 51;
}

// Only names the exceptions, and is true for other numbers whether used or not. For an enhanced
// system that needs all standard files, 27, 29 and 30 are used and yet may not be sent.
bool FileIsAllowedSend(int n, int t, Single v)
{
    if (n == 51)
        return false;
    if ((n == 27 || n == 29 || n == 30) && SysEnhanced(t, v))
        return false;
    return true;
}

bool FileIsASCII(int fileNo)
{
    return fileNo == 50;
}

bool FileHasVersionByte(int fileNo)
{
    return !UsrFileName(fileNo).isEmpty() && fileNo != 50 && fileNo != 51;
}

namespace {

constexpr qint64 kTransferBlock = 128;
/// What one block transfer carries at most (255 blocks).
constexpr qint64 kLargestTransfer = 255 * kTransferBlock;
/// The set's header is a short text; the header reader's own bound.
constexpr qint64 kLargestHeader = 64 * 1024;

// Rounds up to a multiple of 128: 1009 becomes 1024, and 1024 stays as it is.
qint64 inWholeBlocks(qint64 length) { return (length + kTransferBlock - 1) / kTransferBlock * kTransferBlock; }

} // namespace

qint64 LargestSetFileLength(int fileNo)
{
    if (UsrFileName(fileNo).isEmpty())
        return 0;
    // The longest layout of each file over its version bytes.
    static const QHash<int, qint64> fixed{{1, 408},   {25, 401},  {26, 1081}, {27, 73},   {28, 1091}, {29, 36},
                                          {30, 73},   {32, 1561}, {36, 181},  {37, 1769}, {38, 1081}, {39, 1081},
                                          {40, 1468}, {49, 131},  {51, 1600}};
    if (fileNo >= 2 && fileNo <= 16)
        return inWholeBlocks(1009);
    // The sum is 20178 bytes, padded to 158 blocks or 20224 bytes.
    if (GetFileNumSched(fileNo) >= 0) {
        // The extended layout: a version byte, eight day words, at most one
        // event a minute of the day (one event per schedule and minute) of
        // 14 bytes, and the end marker.
        return inWholeBlocks(1 + 16 + 14 * 24 * 60 + 1);
    }
    const auto f = fixed.constFind(fileNo);
    // Files 33, 34, 35 and 50 are in no table and get the transfer bound of 255 blocks, 32640
    // bytes.
    return f == fixed.constEnd() ? kLargestTransfer : inWholeBlocks(f.value());
}

qint64 LargestSetFileLength(const QString& name)
{
    // Built on the first call and keyed by case-folded names, so the name asked for must be folded
    // as well.
    static const QHash<QString, qint64> byName = [] {
        QHash<QString, qint64> m;
        for (int n = 0; n <= kMaxFileNo; ++n) {
            if (UsrFileName(n).isEmpty())
                continue;
            m.insert(UsrFileName(n).toCaseFolded(), LargestSetFileLength(n));
            m.insert(TmpFileName(n).toCaseFolded(), LargestSetFileLength(n));
        }
        for (const QString& h : {kHeaderFile, kHeaderTmpFile})
            m.insert(h.toCaseFolded(), kLargestHeader);
        for (const QString& e : {kOstrelExportFile, kOstrelExportTmpFile})
            m.insert(e.toCaseFolded(), kLargestTransfer);
        // 100 entries of four bytes each.
        for (const QString& r : {kRAFileNamesFile, kRAFileSizesFile}) {
            // 400 bytes take four blocks, so the bound is 512.
            m.insert(r.toCaseFolded(), inWholeBlocks(400));
            m.insert((r + QStringLiteral(".tmp")).toCaseFolded(), inWholeBlocks(400));
        }
        return m;
    }();
    return byName.value(name.toCaseFolded(), -1);
}

int GetSchedFileNum(int sched)
{
    if (sched >= 0 && sched <= 7)
        return 17 + sched;
    if (sched >= 8 && sched <= 15)
        return 41 + (sched - 8);
    return 0;
}

// The inverse of GetSchedFileNum: schedule 9 has file 42, and file 42 gives 9 again.
int GetFileNumSched(int fileNo)
{
    if (fileNo >= 17 && fileNo <= 24)
        return fileNo - 17;
    if (fileNo >= 41 && fileNo <= 48)
        return fileNo - 41 + 8;
    return -1;
}

// An empty folder gives "/", the root, and not the current directory.
QString WithSeparator(const QString& folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QStringList SetFileVariants(const QString& folder, const QString& name)
{
    QStringList out;
    if (name.isEmpty())
        return out;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            out << dir.filePath(e);
    return out;
}

// Tries the exact name with a single look at the disk and lists the folder only when that fails.
// Among several names that differ in case, the first listed one wins.
QString FindSetFile(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QString exact = WithSeparator(folder) + name;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList v = SetFileVariants(folder, name);
    return v.isEmpty() ? QString() : v.first();
}

bool SetFileExists(const QString& folder, const QString& name)
{
    return !FindSetFile(folder, name).isEmpty();
}

FolderListing::FolderListing(const QString& folder) : FolderListing(folder, false) {}

FolderListing FolderListing::filesNow(const QString& folder) { return FolderListing(folder, true); }

FolderListing::FolderListing(const QString& folder, bool filesOnly)
    : folder_(WithSeparator(folder)), filesOnly_(filesOnly)
{
    // Read from the folder itself: a set's folder is listed several times a
    // save, and each entry's type mostly comes with its name.
    DIR* dir = ::opendir(QFile::encodeName(folder_).constData());
    // A folder that cannot be opened gives an empty listing, which answers just like a folder
    // without files.
    if (!dir)
        return;
    // The descriptor belongs to dir and is closed with it, so it must not be closed separately.
    const int at = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        // Plain files and folders are settled by the type readdir gives; only links, special files
        // and entries of unknown type cost a further call.
        bool listed = e->d_type == DT_REG;
        if (!listed && e->d_type != DT_DIR) {
            // Where a link leads, or what the folder did not type. Besides
            // files, the whole listing holds what is neither file nor
            // folder (a pipe, a device, a link that leads nowhere), as
            // QDir::System does.
            struct stat st {};
            // Follows links, so a link to a file is listed and a link to a folder is not. When
            // nothing can be reached behind the entry, the second call looks at the link itself,
            // and only the whole listing keeps it.
            if (::fstatat(at, name, &st, 0) == 0)
                listed = S_ISREG(st.st_mode) || (!filesOnly && !S_ISDIR(st.st_mode));
            else
                listed = !filesOnly && ::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        }
        if (!listed)
            continue;
        // Copied out at once, because the next readdir may overwrite the entry.
        const QString entry = QFile::decodeName(name);
        byFoldedName_[entry.toCaseFolded()] << entry;
    }
    ::closedir(dir);
}

QStringList FolderListing::variants(const QString& name) const
{
    QStringList out;
    if (name.isEmpty())
        return out;
    // The folded name picks the candidates; the comparison then applies the same test as
    // SetFileVariants.
    for (const QString& e : byFoldedName_.value(name.toCaseFolded()))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            out << folder_ + e;
    return out;
}

// Answers from the listing alone: unlike FindSetFile, it does not notice a file written or removed
// since.
QString FolderListing::find(const QString& name) const
{
    const QStringList v = variants(name);
    for (const QString& path : v)
        if (path.endsWith(QLatin1Char('/') + name))
            return path;
    return v.isEmpty() ? QString() : v.first();
}

QStringList FolderListing::stillThere(const QString& name) const
{
    QStringList out;
    if (name.isEmpty())
        return out;
    const QString exact = folder_ + name;
    const QStringList listed = variants(name);
    // The listing is taken as the present state here, so a file written after it was made does not
    // appear.
    if (filesOnly_) {
        // Made just now, of files only: each listed name is one.
        if (listed.contains(exact))
            out << exact;
        for (const QString& path : listed)
            if (path != exact)
                out << path;
        return out;
    }
    // The exact name is asked for on disk even if it was not listed, which finds a file written
    // since. A new file whose name differs in case is not found, as only listed names are tried
    // below.
    if (QFileInfo(exact).isFile())
        out << exact;
    for (const QString& path : listed)
        if (path != exact && QFileInfo(path).isFile())
            out << path;
    return out;
}

} // namespace qmb
