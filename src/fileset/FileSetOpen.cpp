#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/VersionInfo.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileRegistry.h"
#include "fileset/Binary.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/FolderSnapshot.h"
#include "fileset/SetFileIO.h"
#include "fileset/SetFolderLock.h"
#include "startup/CardConsistency.h"
#include "startup/FeatureConsistency.h"
#include "startup/SetChangeWatch.h"
#include "startup/VoiceChipImage.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace qmb {

FileSetServices DefaultFileSetServices()
{
    FileSetServices s;
    s.ResetUnavailableAuxSources = [](int t, Single v) { ResetUnavailableAuxSources(t, v); };
    s.ResetUnavailableInputs = [](int t, Single v) { ResetUnavailableInputs(t, v); };
    s.ResetVCIPhraseUsage = [](int t, Single v) { ResetVCIPhraseUsage(t, v); };
    s.ResetTimeClock = [](int t, Single v) { ResetTimeClock(t, v); };
    s.ResetToneData = [] { ResetToneData(); };
    s.ResetMiscEnhanced = [](int t, Single v) { ResetMiscEnhanced(t, v); };
    s.ModifyDSTForTimeServer = [](int t, Single v, bool& changed) {
        return ModifyDSTForTimeServer(std::int16_t(t), v, changed);
    };
    s.SetCardStates = [](const SlotLetterArray& letters, int t) { return SetCardStates(letters, t); };
    s.FixVChipDurations = [](int t) { return FixVChipDurations(std::int16_t(t)); };
    return s;
}

FileSetServices& FileSetHooks()
{
    static FileSetServices s = DefaultFileSetServices();
    return s;
}

namespace {

const char* const kModule = "ModReadFiles";

/// Files of the last opening that were shorter than their layout.
QStringList& shortFiles()
{
    static QStringList names;
    return names;
}

/// Why files of the last opening could not be read, one sentence each.
QStringList& unreadFiles()
{
    static QStringList why;
    return why;
}

/// Card slots the last opening changed from what the header names.
std::vector<CardSlotChange>& cardChanges()
{
    static std::vector<CardSlotChange> changes;
    return changes;
}

int toolSysType()
{
    return Ctx().build.ToolSysType != 0 ? Ctx().build.ToolSysType : kToolSysType;
}

/// One reading step of an opening: the files it reads and, when the set or
/// the current type lacks them, the file whose defaults stand in.
struct ReadStep {
    int progress;
    std::vector<int> files;
    int defaultsOf; ///< 0: nothing stands in
};

std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int n = from; n <= to; ++n)
        v.push_back(n);
    return v;
}

const std::vector<ReadStep>& readSteps()
{
    static const std::vector<ReadStep> steps = [] {
        std::vector<int> events = range(17, 24);
        for (int n : range(41, 48))
            events.push_back(n);
        return std::vector<ReadStep>{
            {12, {1}, 0},          {16, {25}, 0},     {20, events, 0},   {24, range(2, 16), 0},
            {28, {26}, 0},         {32, {27}, 27},    {36, {28, 38}, 0}, {40, {30}, 30},
            {44, {29}, 29},        {48, {32}, 32},    {52, {33, 34, 35}, 34},
            {68, {36}, 0},         {72, {37}, 37},    {76, {39}, 39},    {80, {40}, 40},
            {84, {49}, 49},        {88, {50}, 50},    {92, {51}, 51},
        };
    }();
    return steps;
}

bool usedByBoth(int n, const FileReadContext& c)
{
    return FileIsUsed(n, c.setSysType, c.setVersion) && FileIsUsed(n, c.curSysType, c.curVersion);
}

/// The folder's entries from one reading of it: every name, and the
/// case-folded names of the entries other than folders (also behind a
/// link), as a listing of its files names them. An entry the reading tells
/// is no folder needs no look of its own.
struct FolderEntries {
    QStringList names;
    QSet<QString> filesFolded;
    /// The names of the entries the reading tells are regular files (no
    /// links), as they are written.
    QSet<QString> regularFiles;
#ifdef Q_OS_UNIX
    /// The folder as the reading opened it, kept open: its files are
    /// opened within it (null where it could not be read).
    std::unique_ptr<DIR, int (*)(DIR*)> dir{nullptr, &::closedir};
    int fd() const { return dir ? ::dirfd(dir.get()) : -1; }
#else
    int fd() const { return -1; }
#endif
};

/// GetDATFileInfo, with the header read within the listed folder where
/// its listing found the header as a regular file (read as any file of the
/// set is, with the same checks); where that read fails, as GetDATFileInfo
/// reads it.
bool headerInfo(const QString& folder, const FolderEntries* listed, int& setType, QString& revision, Single& version,
                QStringList& lines)
{
    if (listed && listed->regularFiles.contains(kHeaderFile)) {
        QByteArray bytes;
        if (ReadListedFileIn(listed->fd(), WithSeparator(folder), kHeaderFile, bytes)) {
            QStringList read = SplitHeaderLines(bytes);
            if (!DatInfoFromLines(read, setType, revision, version))
                return false;
            lines = std::move(read);
            return true;
        }
    }
    return GetDATFileInfo(folder, setType, revision, version, &lines);
}

/// The first read of a file of the set, under its very name: the file of
/// that name is read at once, without looking for it first; one the watched
/// folder's listing found as a regular file is opened without a look at its
/// name first. False where the name is no file's or that read failed
/// (nothing is said then: the file is looked for under its name written
/// otherwise, and told of, when it is parsed).
bool readUnderItsName(int n, const QString& folder, const FolderEntries* listed, QByteArray& data)
{
    const QString name = UsrFileName(n);
    data.clear();
    return !name.isEmpty() && (listed && listed->regularFiles.contains(name)
                                   ? ReadListedFileIn(listed->fd(), WithSeparator(folder), name, data)
                                   : ReadWholeFile(WithSeparator(folder) + name, data));
}

/// The statements the last whole reading of a set ran on the working
/// database, those that read no rows.
std::vector<QString>& statementsOfTheLastReading()
{
    static std::vector<QString> texts;
    return texts;
}

/// A file's first read, made ahead of the parsing (see readUnderItsName).
struct ReadAhead {
    bool done = false; ///< read ahead at all
    bool ok = false;   ///< and read whole
    QByteArray data;
};

/// Reads one file of the set through its handler; false when the set lacks
/// a required file, the file cannot be read, no reader knows it, or the
/// reader failed. listed: the folder's listing, where the folder was
/// listed under a watch. ahead: the file's first read where it was made
/// before (else it is made now).
bool readOne(int n, FileReadContext ctx, const FolderEntries* listed, ReadAhead* ahead = nullptr)
{
    const QString name = UsrFileName(n);
    QByteArray data;
    bool readAtOnce = false;
    if (ahead && ahead->done) {
        // Taken once: a file read again is read afresh.
        readAtOnce = ahead->ok;
        data = std::move(ahead->data);
        *ahead = ReadAhead();
    } else {
        readAtOnce = readUnderItsName(n, ctx.folder, listed, data);
    }
    const QString path = readAtOnce ? WithSeparator(ctx.folder) + name : FindSetFile(ctx.folder, name);
    if (path.isEmpty())
        return !FileIsRequired(n);
    const FileHandler* h = FindFileHandler(n);
    if (!h || !h->read) {
        // A set read only in part would be saved back incomplete.
        ReportError(5, QStringLiteral("No reader for file %1 (%2)").arg(n).arg(UsrFileName(n)), Ctx().ProgramName,
                    QString::fromLatin1(kModule), QStringLiteral("OpenAllFiles"));
        return false;
    }
    QString why;
    if (!readAtOnce && !ReadWholeFile(path, data, &why)) {
        unreadFiles() << why;
        ReportError(75, QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + why, Ctx().ProgramName,
                    QString::fromLatin1(kModule), QStringLiteral("OpenAllFiles"));
        return false;
    }
    ctx.fileNo = n;
    bool ok = false;
    const long shortBefore = ShortReadCount();
    Attempt({kModule, "OpenAllFiles"}, [&] { ok = h->read(data, ctx); });
    if (ShortReadCount() != shortBefore)
        shortFiles() << QFileInfo(path).fileName();
    return ok;
}

void applyDefaults(int n, FileReadContext ctx)
{
    const FileHandler* h = FindFileHandler(n);
    if (!h || !h->defaults)
        return;
    ctx.fileNo = n;
    Attempt({kModule, "OpenAllFiles"}, [&] { h->defaults(ctx); });
}

FolderEntries listFolder(const QString& folder)
{
    FolderEntries listed;
    QStringList& names = listed.names;
    QSet<QString>& out = listed.filesFolded;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(folder);
    listed.dir.reset(::opendir(native.constData()));
    DIR* const dir = listed.dir.get();
    if (!dir)
        return listed;
    const int dirFd = ::dirfd(dir);
    // Room for a whole set's files and its save's, without growing.
    constexpr qsizetype kRoom = 2 * (kMaxFileNo + 1) + 16;
    names.reserve(kRoom);
    out.reserve(kRoom);
    listed.regularFiles.reserve(kRoom);
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        bool folderEntry = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            // A link is what it leads to; one that leads nowhere is listed.
            struct stat st {};
            if (::fstatat(dirFd, e->d_name, &st, 0) == 0 ||
                ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                folderEntry = S_ISDIR(st.st_mode);
        }
        QString name = QFile::decodeName(e->d_name);
        if (e->d_type == DT_REG)
            listed.regularFiles.insert(name);
        if (!folderEntry)
            out.insert(name.toCaseFolded());
        names << std::move(name);
    }
#else
    names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        out.insert(e.toCaseFolded());
#endif
    return listed;
}

/// The files the set needs that do not lie among the folder's files (their
/// case-folded names): one listing of the folder answers for every name, in
/// any case, instead of a look at each file in turn.
QStringList filesNotThere(const QSet<QString>& files, int t, Single v)
{
    const auto there = [&](const QString& name) { return !name.isEmpty() && files.contains(name.toCaseFolded()); };
    QStringList out;
    if (!there(kHeaderFile))
        out << kHeaderFile;
    const int last = SysEnhanced(t, v) ? kMaxFileNo : 30;
    for (int n = 0; n <= last; ++n) {
        if (!FileIsUsed(n, t, v) || !FileIsRequired(n))
            continue;
        if (!there(UsrFileName(n)))
            out << UsrFileName(n);
    }
    return out;
}

bool filesAllThere(const QSet<QString>& files, int t, Single v) { return filesNotThere(files, t, v).isEmpty(); }

/// Where the set cannot be read for lack of these files: each entry under
/// one of their names (in any case) that is no file that can be read (a
/// folder, a link that leads out of the folder, a pipe) is told, named, as
/// a file that could not be read.
void tellEntriesNotRead(const QString& folder0, const QStringList& names)
{
    const QString folder = WithSeparator(folder0);
    QSet<QString> folded;
    for (const QString& name : names)
        folded.insert(name.toCaseFolded());
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (!folded.contains(entry.toCaseFolded()))
            continue;
        const QString kind = NonFileEntryKind(folder + entry);
        QByteArray bytes;
        QString why;
        if (kind == QLatin1String("a folder") || kind == QLatin1String("a link to a folder"))
            unreadFiles() << QStringLiteral("%1 is %2, not a file, and was not read.").arg(entry, kind);
        else if (!ReadWholeFile(folder + entry, bytes, &why) && !unreadFiles().contains(why))
            unreadFiles() << why;
    }
}

template <class F>
void callHook(const F& hook, const char* proc, auto&&... args)
{
    if (hook)
        Attempt({kModule, proc}, [&] { hook(args...); });
}

} // namespace

QString FixFileRev(int sysType, const QString& revision, Single version, bool& raised)
{
    raised = false;
    QString out = revision;
    Attempt({kModule, "FixFileRev"}, [&] {
        const Single first = GetFirstFileVers(sysType, false, false);
        if (first == 0.0f)
            return;
        if (version < first) {
            out = SetFileRevStr(sysType, first);
            raised = true;
        } else {
            out = SetFileRevStr(sysType, version);
        }
    });
    return out;
}

namespace {

/// FilesAllThere, from a listing of the folder made before.
bool filesAllListed(const QSet<QString>& files, int sysType, Single version)
{
    bool ok = false;
    Attempt({"ModQMBFileXFer", "FilesAllThere"}, [&] { ok = filesAllThere(files, sysType, version); });
    return ok;
}

} // namespace

bool FilesAllThere(const QString& folder, int sysType, Single version)
{
    return filesAllListed(listFolder(folder).filesFolded, sysType, version);
}

QList<int> UnhandledFiles(int sysType, Single version)
{
    QList<int> out;
    for (int n = 1; n <= kMaxFileNo; ++n)
        if (FileIsUsed(n, sysType, version)) {
            const FileHandler* h = FindFileHandler(n);
            if (!h || !h->read || !h->write)
                out << n;
        }
    return out;
}

void FixEnhancedDiffs(int t, Single v, SlotLetterArray& letters)
{
    if (!SysEnhanced(t, v))
        return;
    Attempt({kModule, "FixEnhancedDiffs"}, [&] {
        const clsCards& cards = CardCatalog();
        const int cardSlots = SysNumStnCardsUsed(t);
        const int modules = SysNumModulesUsed(t);
        QString none;
        if (auto info = cards.GetInfoFromType(0))
            none = info->CardLetter();
        for (int slot = 1; slot <= kNumSlots; ++slot) {
            QString& letter = letters[std::size_t(slot - 1)];
            const bool counted = (slot <= 15 && slot <= cardSlots) || (slot >= 17 && slot <= 20) ||
                                 (slot >= 21 && slot <= 20 + modules);
            const int type = counted ? int(cards.GetTypeFromLetter(letter)) : 0;
            if (type == 0 && letter != none) {
                cardChanges().push_back({slot, letter, none, false});
                letter = none;
                Ctx().config.DataChanged = true;
            }
        }
    });
    const FileSetServices& s = FileSetHooks();
    callHook(s.ResetTimeClock, "FixEnhancedDiffs", t, v);
    callHook(s.ResetToneData, "FixEnhancedDiffs");
    callHook(s.ResetMiscEnhanced, "FixEnhancedDiffs", t, v);
    if (s.ModifyDSTForTimeServer)
        Attempt({kModule, "FixEnhancedDiffs"}, [&] {
            bool changed = false;
            s.ModifyDSTForTimeServer(t, v, changed);
            if (changed)
                Ctx().config.DataChanged = true;
        });
}

void RunOpeningRules(SetChangeWatch& watch, int t, Single v, SlotLetterArray& slotLetters)
{
    const FileSetServices& s = FileSetHooks();
    watch.step(QStringLiteral("Music sources that this controller does not have were cleared."),
               [&] { callHook(s.ResetUnavailableAuxSources, "OpenAllFiles", t, v); });
    watch.step(QStringLiteral("Inputs that this controller does not have were cleared."),
               [&] { callHook(s.ResetUnavailableInputs, "OpenAllFiles", t, v); });
    watch.step(QStringLiteral("Uses of phrases that this controller does not have were cleared."),
               [&] { callHook(s.ResetVCIPhraseUsage, "OpenAllFiles", t, v); });
    watch.step(QStringLiteral("Settings that this controller type and format do not have were reset."),
               [&] { FixEnhancedDiffs(t, v, slotLetters); });
    watch.step(QStringLiteral("Phrase durations were brought into line with the voice chip."), [&] {
        if (s.FixVChipDurations)
            Attempt({kModule, "OpenAllFiles"}, [&] {
                if (s.FixVChipDurations(t))
                    Ctx().config.DataChanged = true;
            });
    });
}

QStringList ShortFilesOfLastOpen() { return shortFiles(); }

QStringList UnreadFilesOfLastOpen() { return unreadFiles(); }

std::vector<CardSlotChange> CardSlotChangesOfLastOpen() { return cardChanges(); }

std::vector<int> FilesHoldingTable(const QString& table, const std::set<int>& boards, int sysType, Single version)
{
    // Which writer puts a table's rows into which file.
    static const std::map<QString, std::vector<int>> kFiles = [] {
        std::vector<int> events = range(17, 24);
        for (int n : range(41, 48))
            events.push_back(n);
        std::map<QString, std::vector<int>> m;
        for (const char* t : {"ADMIN", "MISC", "DAYNIGHTTIMES", "HOLIDAYLIST", "DEFTONES", "PROGRAMTONERATES",
                              "TIMECLOCKDIALING", "SMDR", "TIMESERVER", "CARDSTATES", "FILETYPE", "DEFAUX", "INPUTS"})
            m[QString::fromLatin1(t)] = {1};
        m[QStringLiteral("RELAYS")] = {25, 32};
        m[QStringLiteral("FOLLOWGROUPS")] = {25};
        m[QStringLiteral("GRAPHICS")] = {26};
        m[QStringLiteral("SPECIALLIST")] = {27};
        m[QStringLiteral("INPUTCARDS")] = {28, 38};
        m[QStringLiteral("INPUTCARDINFO")] = {28};
        m[QStringLiteral("LINKINFO")] = {29};
        m[QStringLiteral("LINKXPT")] = {29};
        m[QStringLiteral("PAGEGROUPS")] = {30};
        m[QStringLiteral("AUDIOGROUPS")] = {32};
        m[QStringLiteral("TIMEGROUPS")] = {32};
        m[QStringLiteral("EVENTS")] = events;
        m[QStringLiteral("SCHEDULEDAYS")] = events;
        m[QStringLiteral("MUSICGROUPS")] = {36};
        m[QStringLiteral("AUXSOURCES")] = {36};
        m[QStringLiteral("VOICECHIP")] = {37};
        m[QStringLiteral("CBINPUTMAPS")] = {39};
        m[QStringLiteral("SCHEDULEDATES")] = {40};
        m[QStringLiteral("SCHEDULEGROUPS")] = {40};
        m[QStringLiteral("VOICEVOLUMES")] = {49};
        m[QStringLiteral("CARDDATA")] = {50};
        m[QStringLiteral("RAFILES")] = {51};
        m[QStringLiteral("TEXTMESSAGES")] = {34};
        m[QStringLiteral("TONEMESSAGES")] = {35};
        return m;
    }();
    std::vector<int> files;
    const QString key = table.toUpper();
    if (key == QLatin1String("DEFINEDARCH") || key == QLatin1String("GROUPS") || key == QLatin1String("EVENTDIST")) {
        for (int b : boards)
            files.push_back(b + 2);
    } else if (const auto f = kFiles.find(key); f != kFiles.end()) {
        files = f->second;
    }
    std::vector<int> used;
    for (int n : files)
        if (FileIsUsed(n, sysType, version))
            used.push_back(n);
    return used;
}

namespace {

/// One reading of the set. disturbed: the folder may have changed while it
/// was read by a copy holding no lock there (nothing read is kept then).
int readSetOnce(const QString& folder0, bool showProgress, bool& revisionRaised, IFileSetProgress* progress,
                bool& disturbed)
{
    disturbed = false;
    revisionRaised = false;
    // The statements the last reading ran are prepared at once, before
    // anything is read: the engine compiles them together for less than one
    // at a time between the readers' work. Those this reading runs are told
    // at its end.
    Attempt({kModule, "OpenAllFiles"}, [&] {
        const Db db = ConfigDb();
        if (!db.isOpen())
            return;
        db.prepareAhead(statementsOfTheLastReading());
        (void)db.keptStatementsRun(); // counts this reading's runs from here
    });
    shortFiles().clear();
    unreadFiles().clear();
    cardChanges().clear();
    OpenedSetRuleChanges().clear();
    const QString folder = WithSeparator(folder0);
    auto setProgress = [&](int v) {
        if (showProgress && progress)
            progress->setValue(v);
    };
    if (progress)
        progress->setBusy(true);
    if (showProgress && progress) {
        progress->setValue(4);
        progress->setVisible(true);
    }

    int result = kOpenOk;
    auto& cfg = Ctx().config;
    int setType = 0;
    QString revision;
    Single setVersion = 0;
    QStringList headerLines; ///< the header as read once

    // Another copy's save is not read half written. A folder that holds
    // nothing a save leaves is read without a lock of this copy's own: it
    // is watched, and read again where a copy changed it meanwhile.
    std::optional<SetFolderLock> held(std::in_place, folder0, SetFolderLock::Use::Look);
    // One listing of the watched folder tells both whether it holds a save
    // to recover and, where it holds none, whether the set's files are all
    // there: a change meanwhile disturbs the watch, and the set is read again.
    std::optional<FolderEntries> listed;
    if (held->watching())
        listed = listFolder(folder0);
    const bool quiet = listed && !HoldsSaveToRecover(listed->names);
    if (!quiet)
        listed.reset();
    if (held->watching() && !quiet) {
        held.reset();
        held.emplace(folder0, SetFolderLock::Use::Read);
    }
    const SetFolderLock& lock = *held;
    // A save cut off in this folder is finished or undone before anything is read.
    if (!lock.heldOrTell()) {
        result = kOpenFolderBusy;
    } else if (!quiet && !RecoverCutOffSaveAndTell(folder0)) {
        result = kOpenMissingOrCorrupt;
    } else if (!headerInfo(folder, listed ? &*listed : nullptr, setType, revision, setVersion, headerLines)) {
        tellEntriesNotRead(folder, {kHeaderFile});
        result = kOpenMissingOrCorrupt;
    } else {
        cfg.FileSetRevision = revision;
        bool proper = false;
        Attempt({kModule, "OpenAllFiles"}, [&] { proper = ProperVersionForRead(setType, setVersion); });
        if (!proper)
            result = kOpenWrongVersion;
        else if (!(listed ? filesAllListed(listed->filesFolded, setType, setVersion)
                          : FilesAllThere(folder, setType, setVersion))) {
            QStringList missing;
            Attempt({kModule, "OpenAllFiles"}, [&] {
                missing =
                    filesNotThere(listed ? listed->filesFolded : listFolder(folder0).filesFolded, setType, setVersion);
            });
            tellEntriesNotRead(folder, missing);
            result = kOpenMissingOrCorrupt;
        }
    }

    if (result == kOpenOk) {
        // The whole reading is one transaction: a failing statement is undone
        // on its own and the reading goes on, as it would without one.
        std::optional<Transaction> tx;
        Attempt({kModule, "OpenAllFiles"}, [&] { tx.emplace(ConfigDb()); });
        cfg.CurSystemType = toolSysType();
        cfg.CurFileRevision = FixFileRev(cfg.CurSystemType, revision, setVersion, revisionRaised);
        cfg.CurFileVersion = VersionFromText(cfg.CurFileRevision);
        Attempt({kModule, "OpenAllFiles"}, [&] {
            SetToneNames(cfg.CurSystemType, cfg.CurFileVersion);
            SetInputNames(cfg.CurSystemType, cfg.CurFileVersion);
        });
        if (revisionRaised)
            cfg.DataChanged = true;

        FileReadContext ctx;
        ctx.setSysType = setType;
        ctx.setVersion = setVersion;
        ctx.folder = folder;
        ctx.curSysType = cfg.CurSystemType;
        ctx.curVersion = cfg.CurFileVersion;
        ctx.stepOverFollows = true;

        setProgress(8);
        if (progress && showProgress)
            progress->setVisible(true);
        SlotLetterArray letters;
        if (GetConfigFromDatLines(headerLines, setType, letters))
            cfg.SlotLetters = letters;
        else
            result = kOpenMissingOrCorrupt;

        // A file that fails fails the whole opening: the readers' own
        // transactions join the opening's rather than each keeping a
        // savepoint of its own.
        std::optional<JoinNested> joined;
        if (tx)
            joined.emplace(ConfigDb());
        // The files the steps parse are read first, one after another, each
        // as the step would read it: the reading is not spread between the
        // parsing and the database's work. Whatever cannot be read so is
        // looked for and told of in its step, in the steps' order. The
        // folder's watch (where there is one) covers the reading as before:
        // it began before the listing and is asked once everything is done.
        const FolderEntries* const listing = listed ? &*listed : nullptr;
        std::array<ReadAhead, kMaxFileNo + 1> ahead;
        if (result == kOpenOk)
            for (const ReadStep& step : readSteps()) {
                if (step.defaultsOf != 0 && !usedByBoth(step.files.front(), ctx))
                    continue;
                for (int n : step.files)
                    if (n >= 0 && n <= kMaxFileNo && usedByBoth(n, ctx) && !ahead[std::size_t(n)].done) {
                        ReadAhead& a = ahead[std::size_t(n)];
                        a.ok = readUnderItsName(n, folder, listing, a.data);
                        a.done = true;
                    }
            }
        for (const ReadStep& step : readSteps()) {
            if (result != kOpenOk)
                break;
            setProgress(step.progress);
            if (step.defaultsOf != 0 && !usedByBoth(step.files.front(), ctx)) {
                applyDefaults(step.defaultsOf, ctx);
                continue;
            }
            bool ok = true;
            for (int n : step.files)
                if (usedByBoth(n, ctx) &&
                    !readOne(n, ctx, listing, n >= 0 && n <= kMaxFileNo ? &ahead[std::size_t(n)] : nullptr))
                    ok = false; // the other files of the step are still read
            // Rows a reader held back for a later file of the step that was
            // not read are written now.
            for (int n : step.files)
                if (const FileHandler* h = FindFileHandler(n); h && h->stepOver)
                    Attempt({kModule, "OpenAllFiles"}, [&] { h->stepOver(); });
            if (!ok)
                result = kOpenMissingOrCorrupt;
        }
        joined.reset();

        if (result == kOpenOk) {
            setProgress(96);
            // What these corrections change in the set is told once it is open.
            SetChangeWatch watch;
            RunOpeningRules(watch, cfg.CurSystemType, cfg.CurFileVersion, cfg.SlotLetters);
            OpenedSetRuleChanges() = watch.changes();
        }
        // What this reading ran, for the next to prepare.
        if (result == kOpenOk)
            Attempt({kModule, "OpenAllFiles"}, [&] { statementsOfTheLastReading() = ConfigDb().keptStatementsRun(); });
        // A reader that holds no lock keeps what it read only where no copy
        // changed the folder meanwhile.
        if (lock.held() && !lock.undisturbed())
            disturbed = true;
        else if (tx && !Attempt({kModule, "OpenAllFiles"}, [&] { tx->commit(); }))
            result = kOpenMissingOrCorrupt;
    } else if (lock.held() && !lock.undisturbed()) {
        disturbed = true;
    }

    if (showProgress && progress) {
        progress->setValue(100);
        progress->setVisible(false);
    }
    if (progress)
        progress->setBusy(false);
    return result;
}

} // namespace

int OpenAllFiles(const QString& folder0, bool showProgress, bool& revisionRaised, IFileSetProgress* progress)
{
    for (int reads = 1;; ++reads) {
        bool disturbed = false;
        const int result = readSetOnce(folder0, showProgress, revisionRaised, progress, disturbed);
        if (!disturbed)
            return result;
        if (reads == kReadsOfAChangingFolder) {
            MsgBox(SetFolderChangingMessage(folder0), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Folder in Use"));
            return kOpenFolderBusy;
        }
    }
}

} // namespace qmb
