#pragma once
// The catalogue of a controller file set: every numbered file with its final
// name and the twin name a save writes first, and the questions asked about a
// file number (used by a type and format, required, may be sent, text file).
#include "core/Version.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace qmb {

/// Highest file number of the catalogue.
inline constexpr int kMaxFileNo = 51;

/// Files of a set that carry no number.
inline const QString kHeaderFile = QStringLiteral("QMB_FILE.DAT");
inline const QString kHeaderTmpFile = QStringLiteral("QMB_FILE.TMP");
inline const QString kOstrelExportFile = QStringLiteral("tyinfo.txt");
inline const QString kOstrelExportTmpFile = QStringLiteral("tyinfo.tmp");
inline const QString kRAFileNamesFile = QStringLiteral("racFileNames");
inline const QString kRAFileSizesFile = QStringLiteral("racFileSizes");

/// Fills the two name tables. The tables are also filled on first use, so
/// calling it more than once does no harm.
void SetUpFileNames();

/// Final name of a file number ("" for 0, 31 and numbers outside 0..51).
QString UsrFileName(int fileNo);
/// Temporary twin name of a file number ("" where there is no file).
QString TmpFileName(int fileNo);

/// The file belongs to the set of that system type and CPU format.
bool FileIsUsed(int fileNo, int sysType, Single version);
/// A used file that must be present for the set to be complete.
bool FileIsRequired(int fileNo);
/// The file may be sent to a controller of that type and format.
bool FileIsAllowedSend(int fileNo, int sysType, Single version);
/// The file travels as text.
bool FileIsASCII(int fileNo);
/// The file begins with a version byte: every numbered file but the card
/// data text (50) and the recorded-announcement descriptions (51), which
/// the controller writes without one.
bool FileHasVersionByte(int fileNo);

/// The most bytes a file of that number holds in any format, its version
/// byte included, allowing the padding of the block transfer to whole
/// blocks (a set received from a controller may keep it). A file with no
/// fixed layout is bounded by what one transfer carries. 0 for a number
/// that names no file.
qint64 LargestSetFileLength(int fileNo);
/// The same for a name of a set's file in a folder: a numbered file's final
/// or twin name, the header and its twin, the message-sign export and the
/// recorded-announcement lists (and their twins), in any case; -1 for a
/// name that is none of those.
qint64 LargestSetFileLength(const QString& name);

/// Event file of a schedule 0..15 (17..24, 41..48), else 0.
int GetSchedFileNum(int sched);
/// Schedule 0..15 of an event file number, else -1.
int GetFileNumSched(int fileNo);

/// Folder path ending in exactly one separator.
QString WithSeparator(const QString& folder);

/// Path of a set's file as it lies on disk: the exact name when present,
/// else the one entry of the folder that differs only in case; "" when the
/// folder holds neither. Sets copied from other systems may carry any case.
QString FindSetFile(const QString& folder, const QString& name);
/// The set's folder holds the file under that name in any case.
bool SetFileExists(const QString& folder, const QString& name);
/// Every entry of the folder whose name equals the given one ignoring case
/// (the exact name included when present).
QStringList SetFileVariants(const QString& folder, const QString& name);

/// One listing of a set's folder, for steps that look up many names in it
/// (the lookups above list the folder on every call). It answers as those
/// would have at the moment it was made.
class FolderListing {
public:
    explicit FolderListing(const QString& folder);
    /// A listing of only the entries that are files (also behind a link),
    /// for a step that asks at once which names are files now: its
    /// stillThere looks at nothing more on disk.
    static FolderListing filesNow(const QString& folder);
    /// The folder, ending in a separator.
    const QString& folder() const { return folder_; }
    /// As SetFileVariants.
    QStringList variants(const QString& name) const;
    /// As FindSetFile.
    QString find(const QString& name) const;
    /// As SetFileExists.
    bool exists(const QString& name) const { return !find(name).isEmpty(); }
    /// The entries of that name that are files now, the exact name first
    /// (also when it came after the listing was made): a listing made before
    /// a step wrote or removed files of the folder still answers rightly for
    /// the names it is asked about.
    QStringList stillThere(const QString& name) const;

private:
    FolderListing(const QString& folder, bool filesOnly);

    QString folder_;
    QHash<QString, QStringList> byFoldedName_; ///< entry names by case-folded name, in listing order
    bool filesOnly_ = false;
};

} // namespace qmb
