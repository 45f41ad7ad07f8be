#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/Executor.h"
#include "fileset/recovery/Front.h"
#include "fileset/SetFolderLock.h"
#include "fileset/SetFileIO.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace qmb {

namespace {

const char* const kSaveModule = "ModOutput2Files";
const char* const kXferModule = "ModQMBFileXFer";

/// Why the last save failed, where an entry of the folder was the cause.
QStringList& saveCauses()
{
    static QStringList causes;
    return causes;
}

/// One file's part in a commit: its final name, and the twin that replaces
/// it (empty: the final file is only removed).
struct CommitOp {
    QString finalName;
    QString twinPath;
};

/// A final file set aside while the commit runs.
struct Backup {
    QString original;
    QString backup;
};

/// The hidden name an old file is set aside under: it carries the file's own
/// name, so that the folder shows what each one is even without the journal.
QString backupName(const QString& folder, const QString& existing)
{
    for (;;) {
        const QString candidate =
            WithSeparator(folder) + AsideName(QFileInfo(existing).fileName(), QRandomGenerator::global()->generate());
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

/// Plans the commit; false (before anything on disk changed) when a twin the
/// set needs is missing.
bool planCommit(const FolderListing& listing, int t, Single v, bool useMessageSign, std::vector<CommitOp>& ops)
{
    auto twinOf = [&](const QString& twinName) {
        const QStringList there = listing.stillThere(twinName);
        return there.isEmpty() ? QString() : there.first();
    };
    // The header's twin goes in place first: while it lies there no twin is
    // in place yet, which tells a folder whose journal is lost how far the
    // commit came.
    const QString header = twinOf(kHeaderTmpFile);
    if (header.isEmpty())
        return false;
    ops.push_back({kHeaderFile, header});
    for (int n = 0; n <= kMaxFileNo; ++n) {
        const QString name = UsrFileName(n);
        if (name.isEmpty())
            continue;
        if (!FileIsUsed(n, t, v)) {
            ops.push_back({name, QString()}); // left from a set of another type or format
            continue;
        }
        const QString twin = twinOf(TmpFileName(n));
        if (!twin.isEmpty())
            ops.push_back({name, twin});
        else if (FileIsRequired(n))
            return false;
        else
            ops.push_back({name, QString()});
    }
    if (SysHasOstrel(t, v) && useMessageSign) {
        const QString twin = twinOf(kOstrelExportTmpFile);
        if (twin.isEmpty())
            return false;
        ops.push_back({kOstrelExportFile, twin});
    } else {
        ops.push_back({kOstrelExportFile, QString()});
    }
    for (const QString& name : {kRAFileNamesFile, kRAFileSizesFile}) {
        const QString twin = SysHasVoiceRAFiles(t, v) ? twinOf(name + QStringLiteral(".tmp")) : QString();
        ops.push_back({name, twin});
    }
    return true;
}

void reportCommit(const QString& text)
{
    ReportError(75, text, Ctx().ProgramName, QString::fromLatin1(kXferModule), QStringLiteral("CopyTmpFile2usr"));
}

/// What the save wrote into each twin, by the twin's name: the journal
/// names it without reading the twin back.
using WrittenTwins = QHash<QString, JournalContent>;

bool commit(const QString& folder0, int t, Single v, bool useMessageSign, const WrittenTwins& written = {})
{
    const QString folder = WithSeparator(folder0);
    CommitStep(0);
    // Every name is looked up as it stands now, in one listing.
    const FolderListing listing = FolderListing::filesNow(folder);
    std::vector<CommitOp> ops;
    if (!planCommit(listing, t, v, useMessageSign, ops))
        return false;
    // The journal of a cut-off commit names files this one would move; it is
    // recovered before anything new is written here.
    if (QFileInfo::exists(folder + kSaveJournalFile)) {
        reportCommit(QStringLiteral("A cut-off save is not yet recovered in ") + folder);
        return false;
    }

    // Every old final (in whatever case it lies there) will be set aside ...
    SaveJournal journal;
    std::vector<Backup> backups;
    for (const CommitOp& op : ops) {
        const QStringList there = listing.stillThere(op.finalName);
        for (const QString& existing : there) {
            QString aside;
            do
                aside = backupName(folder, existing);
            while (std::any_of(backups.begin(), backups.end(), [&](const Backup& b) { return b.backup == aside; }));
            // The content it holds, so that a recovery can tell it wherever it lies.
            JournalContent content;
            if (!FileContent(existing, content)) {
                reportCommit(QStringLiteral("Cannot read ") + existing);
                saveCauses() << QStringLiteral("The file %1 cannot be read.").arg(QFileInfo(existing).fileName());
                return false;
            }
            backups.push_back({existing, aside});
            journal.asides.push_back({QFileInfo(existing).fileName(), QFileInfo(aside).fileName(), content});
        }
        // An old file no twin replaces is named as one the commit removes.
        if (op.twinPath.isEmpty() && !there.isEmpty())
            journal.removes << op.finalName;
    }
    // ... and every twin put in its place.
    for (const CommitOp& op : ops) {
        if (op.twinPath.isEmpty())
            continue;
        const QString twinName = op.twinPath.mid(folder.size());
        if (const auto w = written.constFind(twinName); w != written.constEnd()) {
            journal.places.push_back({twinName, op.finalName, w.value()});
            continue;
        }
        QByteArray bytes;
        if (!ReadWholeFile(op.twinPath, bytes)) {
            reportCommit(QStringLiteral("Cannot read ") + op.twinPath);
            return false;
        }
        journal.places.push_back({QFileInfo(op.twinPath).fileName(), op.finalName, ContentOf(bytes)});
    }
    return CarryOutCommitInFolder(folder, PlanCommit(journal, LeftoversMoveFiles(folder)));
}

/// The removal of the twins that lie in the folder, but of those its
/// journal names where a commit kept it (all of them where it cannot be
/// read): the next open finishes or undoes the commit with them.
RecoveryPlan twinRemoval(const QString& folder0, const QStringList& twins)
{
    const QString folder = WithSeparator(folder0);
    QSet<QString> named;
    bool all = false;
    if (QFileInfo::exists(folder + kSaveJournalFile) || QFileInfo(folder + kSaveJournalFile).isSymLink()) {
        SaveJournal journal;
        all = !ReadJournal(ReadRecoveryInput(folder), journal);
        for (const JournalPlace& p : journal.places)
            named.insert(p.twin.toCaseFolded());
    }
    RecoveryPlan plan;
    for (const QString& twin : twins)
        if (!all && !named.contains(twin.toCaseFolded()))
            plan.ops.push_back({RecoveryOp::Remove, twin, {}, {}});
    return plan;
}

bool musicGroupsAvailable(int t, Single v)
{
    if (SysNumAuxUsed(t) <= 0 || !SysHasAuxSeparate(t, v))
        return false;
    return ConfigDb().scalar(QStringLiteral("SELECT count(*) FROM AUXSOURCES")).toInt() > 0;
}

/// Writes the twin of one file through its handler, and tells what it
/// wrote there. The listing, made under the folder's lock, tells where an
/// old twin may lie (a folder at the twin's name was refused before).
bool writeOne(int n, const FileWriteContext& base, const FolderListing& listing, WrittenTwins& written)
{
    const FileHandler* h = FindFileHandler(n);
    if (!h || !h->write) {
        // Committing without this file would leave an incomplete set.
        ReportError(5, QStringLiteral("No writer for file %1 (%2)").arg(n).arg(UsrFileName(n)), Ctx().ProgramName,
                    QString::fromLatin1(kSaveModule), QStringLiteral("SaveAllData2Files"));
        return false;
    }
    FileWriteContext ctx = base;
    ctx.fileNo = n;
    const QString path = base.folder + TmpFileName(n);
    if (listing.exists(TmpFileName(n)) && !RemoveFileIfPresent(path)) {
        const QString kind = NonFileEntryKind(path);
        saveCauses() << (kind.isEmpty() ? QStringLiteral("The file %1 could not be removed.").arg(TmpFileName(n))
                                        : QStringLiteral("%1 is %2, where the save writes the file %1 before it puts "
                                                         "it in place.")
                                              .arg(TmpFileName(n), kind));
        return false;
    }
    QByteArray out;
    bool ok = false;
    Attempt({kSaveModule, "SaveAllData2Files"}, [&] { ok = h->write(out, ctx); });
    if (!ok)
        return false;
    if (out.isEmpty())
        return true; // the writer found nothing of this file in this configuration
    if (!WriteWholeFile(path, out)) {
        ReportError(75, QStringLiteral("Cannot write ") + path, Ctx().ProgramName, QString::fromLatin1(kSaveModule),
                    QStringLiteral("SaveAllData2Files"));
        saveCauses() << QStringLiteral("The file %1 could not be written.").arg(TmpFileName(n));
        return false;
    }
    written.insert(TmpFileName(n), ContentOf(out));
    return true;
}

/// One writing step of a save: its progress value, the files it writes, and
/// whether the progress value shows when its gate fails.
struct WriteStep {
    int progress;
    std::vector<int> files;
    bool progressAlways;
};

const std::vector<WriteStep>& writeSteps()
{
    static const std::vector<WriteStep> steps = [] {
        std::vector<int> events;
        for (int s = 0; s < 16; ++s)
            events.push_back(GetSchedFileNum(s));
        std::vector<int> boards;
        for (int n = 2; n <= 16; ++n)
            boards.push_back(n);
        return std::vector<WriteStep>{
            {4, {1}, true},      {8, {25}, true},     {12, events, true},  {16, boards, true},  {20, {26}, true},
            {24, {27}, true},    {28, {28, 38}, true}, {32, {30}, true},   {36, {29}, true},    {40, {32}, false},
            {44, {33}, false},   {48, {34}, false},   {52, {35}, false},   {56, {36}, true},    {60, {37}, true},
            {64, {39}, true},    {68, {40}, true},    {72, {49}, true},    {76, {50}, true},    {80, {51}, true},
        };
    }();
    return steps;
}

/// Whether a save writes the file for the configuration's type and format.
bool writesFile(int n, int t, Single v)
{
    if (!FileIsUsed(n, t, v))
        return false;
    if (n == 36)
        return SysEnhanced(t, v) && musicGroupsAvailable(t, v);
    return true;
}

bool saveAll(const FolderListing& listing, bool showProgress, IFileSetProgress* progress);

} // namespace

bool CopyTmpFile2usr(const QString& folder, int sysType, Single version, bool useMessageSign)
{
    bool ok = false;
    const SetFolderLock lock(folder);
    if (!lock.held())
        return false;
    Attempt({kXferModule, "CopyTmpFile2usr"}, [&] {
        ok = commit(folder, sysType, version, useMessageSign);
    });
    return ok;
}

void RemoveTmps(const QString& folder) { RemoveTmps(FolderListing(folder)); }

void RemoveTmps(const FolderListing& listing)
{
    Attempt({kXferModule, "RemoveTmps"}, [&] {
        QStringList names;
        for (int n = 0; n <= kMaxFileNo; ++n)
            if (!TmpFileName(n).isEmpty())
                names << TmpFileName(n);
        names << kHeaderTmpFile << kOstrelExportTmpFile << kRAFileNamesFile + QStringLiteral(".tmp")
              << kRAFileSizesFile + QStringLiteral(".tmp");
        QStringList twins;
        for (const QString& name : names)
            for (const QString& path : listing.stillThere(name))
                twins << QFileInfo(path).fileName();
        if (!twins.isEmpty())
            CarryOutSaveStepsInFolder(listing.folder(), twinRemoval(listing.folder(), twins));
    });
}

bool FilesAlreadyThere(const QString& folder) { return FilesAlreadyThere(FolderListing(folder)); }

bool FilesAlreadyThere(const FolderListing& listing)
{
    bool there = false;
    Attempt({kXferModule, "FilesAlreadyThere"}, [&] {
        for (int n = 0; n <= kMaxFileNo && !there; ++n)
            if (!UsrFileName(n).isEmpty() && listing.exists(UsrFileName(n)))
                there = true;
        for (const QString& name : {kHeaderFile, kOstrelExportFile, kRAFileNamesFile, kRAFileSizesFile})
            if (!there && listing.exists(name))
                there = true;
    });
    return there;
}

namespace {

const QString kOverwriteQuestion = QStringLiteral("Files already exist.  Do you want to overwrite files?");

bool askOverwrite(const QString& text)
{
    return MsgBox(text, MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Files Exist"), 1) == MsgAnswer::Yes;
}

} // namespace

bool OverwriteFiles() { return askOverwrite(kOverwriteQuestion); }

bool OverwriteFiles(const QString& folder) { return askOverwrite(OverwriteFilesText(folder)); }

QString OverwriteFilesText(const QString& folder0)
{
    const QString folder = WithSeparator(folder0);
    QString what = QStringLiteral("files of a set");
    Attempt({kXferModule, "OverwriteFiles"}, [&] {
        QString id, date, time;
        if (GetDATFileStamp(folder, id, date, time)) {
            what = id.isEmpty() ? QStringLiteral("a set") : QStringLiteral("the set of system %1").arg(id);
            if (!date.isEmpty())
                what += time.isEmpty() ? QStringLiteral(", saved on %1").arg(date)
                                       : QStringLiteral(", saved on %1 at %2").arg(date, time);
            return;
        }
        // Files of a set without a header that can be read: when the newest of them was written.
        QDateTime newest;
        const FolderListing listing(folder);
        for (int n = 0; n <= kMaxFileNo; ++n)
            for (const QString& path : listing.variants(UsrFileName(n)))
                newest = std::max(newest, QFileInfo(path).lastModified());
        what = QStringLiteral("files of a set without a header that can be read");
        if (newest.isValid())
            what += QStringLiteral(", written on %1").arg(newest.toString(QStringLiteral("MM/dd/yy 'at' hh:mm:ss")));
    });
    return kOverwriteQuestion + QStringLiteral("\n\nThe folder \"%1\" (%2) holds %3.")
                                    .arg(QDir(folder).dirName(), QDir::toNativeSeparators(folder), what);
}

bool SaveAllData2Files(const QString& folder, bool showProgress, IFileSetProgress* progress)
{
    return SaveAllData2Files(FolderListing(folder), showProgress, progress);
}

QStringList SaveFailureCauses() { return saveCauses(); }

bool SaveAllData2Files(const FolderListing& listing, bool showProgress, IFileSetProgress* progress,
                       bool folderRecovered)
{
    saveCauses().clear();
    // One copy at a time writes a set folder, from the recovery to the
    // removal of the last twin.
    const SetFolderLock lock(listing.folder());
    if (!lock.heldOrTell())
        return false;
    if (folderRecovered)
        return saveAll(listing, showProgress, progress);
    // A save cut off in this folder is finished or undone first; the files it
    // moved are then listed afresh.
    CutOffSaveResult recovered;
    if (!RecoverCutOffSaveAndTell(listing.folder(), &recovered))
        return false;
    if (recovered.outcome != CutOffSave::None)
        return saveAll(FolderListing(listing.folder()), showProgress, progress);
    return saveAll(listing, showProgress, progress);
}

namespace {

bool saveAll(const FolderListing& given, bool showProgress, IFileSetProgress* progress)
{
    // What an interrupted save left here never stays hidden behind this one:
    // it is moved, whole, into a folder of its own first.
    bool moved = false;
    if (!MoveSaveLeftovers(given.folder(), &moved))
        return false;
    std::optional<FolderListing> relisted;
    if (moved)
        relisted.emplace(given.folder());
    const FolderListing& listing = relisted ? *relisted : given;
    const QString& folder0 = listing.folder();
    // An entry where the set's file or its twin goes that is no file the
    // save can set aside or replace (a folder, a pipe, a device, a link, a
    // file it cannot read or far longer than any set's) is named before
    // anything is written.
    if (const QStringList inTheWay = SetEntriesInTheWay(folder0); !inTheWay.isEmpty()) {
        saveCauses() = inTheWay;
        return false;
    }
    const QString folder = WithSeparator(folder0);
    auto& cfg = Ctx().config;
    const int t = cfg.CurSystemType;
    const Single v = cfg.CurFileVersion;
    auto setProgress = [&](int value) {
        if (showProgress && progress)
            progress->setValue(value);
    };
    const Where where{kSaveModule, "SaveAllData2Files"};
    bool result = true;

    const FileSetServices& s = FileSetHooks();
    if (s.SetCardStates) {
        bool ok = false;
        if (!Attempt(where, [&] { ok = s.SetCardStates(cfg.SlotLetters, t); }) || !ok)
            result = false;
    }

    // The files are read from the working database in one transaction,
    // each file's own a savepoint within it: the engine takes its lock and
    // looks its cache over once for the whole set, not once per file. What
    // a writer changed there is kept, as each file's transaction kept it.
    std::optional<Transaction> reading;
    Attempt(where, [&] { reading.emplace(ConfigDb()); });

    FileWriteContext ctx;
    ctx.sysType = t;
    ctx.version = v;
    ctx.folder = folder;
    ctx.reads = std::make_shared<SaveReads>();
    WrittenTwins written;
    for (const WriteStep& step : writeSteps()) {
        if (!result)
            break;
        bool gate = false;
        if (!Attempt(where, [&] {
                for (int n : step.files)
                    gate = gate || writesFile(n, t, v);
            }))
            result = false;
        if (step.progressAlways || gate)
            setProgress(step.progress);
        for (int n : step.files) {
            if (!result)
                break;
            bool write = false;
            if (!Attempt(where, [&] { write = writesFile(n, t, v); }))
                result = false;
            else if (write && !writeOne(n, ctx, listing, written))
                result = false;
        }
    }

    if (result) {
        setProgress(84);
        if (!CreateDatFile(folder, 0, cfg.SlotLetters, Ctx().link.ConnectedSystemID, t, cfg.CurFileRevision, v))
            result = false;
    }
    if (result) {
        setProgress(88);
        if (SysHasOstrel(t, v) && cfg.OstrelInUse) {
            bool ok = false;
            if (!s.CreateOstrelFile || !Attempt(where, [&] { ok = s.CreateOstrelFile(folder, cfg.SlotLetters, t); }) || !ok)
                result = false;
        }
    }
    if (reading && !Attempt(where, [&] { reading->commit(); }))
        result = false;
    reading.reset();
    if (result) {
        setProgress(92);
        bool ok = false;
        Attempt({kXferModule, "CopyTmpFile2usr"}, [&] { ok = commit(folder, t, v, cfg.OstrelInUse, written); });
        if (ok)
            cfg.FileSetRevision = cfg.CurFileRevision;
        else
            result = false;
    }

    setProgress(96);
    RemoveTmps(FolderListing::filesNow(folder));
    setProgress(100);
    return result;
}

} // namespace

} // namespace qmb
