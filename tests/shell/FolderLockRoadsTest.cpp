// Every road that reads, writes or recovers a set folder while another copy
// of the program holds the folder's lock: one message naming the other copy,
// and nothing changed, not even the other copy's twins.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/FileSetServices.h"
#include "fileset/recovery/SaveNames.h"
#include "fileset/SetFolderLock.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/CommitCuts.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/ForeignFolderLock.h"
#include "support/LeftOverLocks.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScratchFolder.h"
#include "support/SetGenerator.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace qmb::test {
namespace {

/// The main window as far as File > Save needs it.
class LockedSaveHost : public IFileCommandHost {
public:
    // The tests set this directly before a save; PerformSaveFiles gets it through CurrentFolder().
    QString folder;
    QString CurrentFolder() const override { return folder; }
    void SetCurrentFolder(const QString& f) override { folder = f; }
    // Keeps the last SetBusy() value, so that a hook can read it in the middle of a save.
    bool busy = false;
    bool SaveEnabled() const override { return true; }
    bool closeAllForms(int, bool, bool) override { return true; }
    bool FormsAllClosed(int) const override { return true; }
    bool SaveAllOpenChildren() override { return true; }
    void FileClose_DoMenu_Options() override {}
    void UpdateFileSaveOption() override {}
    void AddMRU(const QString&) override {}
    void SetStatusMsg(const QString&) override {}
    void SetBusy(bool b) override { busy = b; }
    void SetFolderCaption(const QString&) override {}
    QString ShowSaveFiles(const QString&) override { return QString(); }
    bool SendFolder(const QString&) override { return false; }
    void Disconnect() override {}
};

// One way into a set folder, with its outcome reduced to refused or not, so that a single test
// body serves them all.
struct LockedRoad {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores. ReadOnlyFolderRoads also compares it with "Open" to tell the reader from the
    // writers.
    const char* name;
    /// Runs the road on the locked folder (the configuration of another
    /// folder is open); true when it ended as a refusal.
    std::function<bool(const QString& locked, const QString& open)> refused;
};

// Built at the first call and shared by the suites that are instantiated from it, so a road added
// here is run by each of them.
const std::vector<LockedRoad>& Roads()
{
    // Open and the two SaveAs roads count only FolderBusy as a refusal, while Save and
    // SaveAllFiles return a bool, so for them any failure counts. That is why the tests also look
    // at the messages and run the road again on a free folder.
    static const std::vector<LockedRoad> roads{
        {"Open", [](const QString& f, const QString&) { return OpenSetFolder(f, false) == OpenOutcome::FolderBusy; }},
        {"SaveAs",
         [](const QString& f, const QString& open) {
             return SaveSetIntoFolder(f, open) == SaveIntoOutcome::FolderBusy;
         }},
        {"SaveAsIntoItsOwnFolder",
         [](const QString& f, const QString&) { return SaveSetIntoFolder(f, f) == SaveIntoOutcome::FolderBusy; }},
        {"Save",
         [](const QString& f, const QString&) {
             LockedSaveHost host;
             host.folder = f;
             return !PerformSaveFiles(host, false, false);
         }},
        {"SaveAllFiles", [](const QString& f, const QString&) { return !SaveAllData2Files(f, false); }},
    };
    return roads;
}

class FolderLockRoadsFixture : public ::testing::Test {
protected:
    FolderLockRoadsFixture()
    {
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        RegisterAllFileHandlers();
        // A wait of its own for these tests. The setting outlives the fixture object, so the
        // destructor sets it to -1 again.
        SetSetFolderLockWait(150);
    }
    ~FolderLockRoadsFixture() override
    {
        SetSetFolderLockWait(-1);
        // The destructor's body runs before the members go, so the database is closed while the
        // temporary folders still exist.
        CloseWorkingDatabase();
    }

    /// A generated set in <root>/set/ (returned), and the configuration of
    /// another one, in <root>/open/, open; false in ok when either failed.
    QString setBesideAnOpenOne(int seed, bool& ok)
    {
        // Folder names here end in a slash, because file names are simply appended to them.
        const QString base = root_.path() + QLatin1Char('/');
        const QString folder = base + "set/";
        open_ = base + "open/";
        const SetFormat& format = ToolSetFormats().back();
        // The chain stops at the first failure. The two sets get neighbouring seeds, such as 33
        // and 34, so that saving the open set over the other can show as a change.
        ok = QDir().mkpath(folder) && QDir().mkpath(open_) && GenerateSet(folder, format, seed) &&
             GenerateSet(open_, format, seed + 1) && OpenSetFolder(open_, false) == OpenOutcome::Opened;
        Ctx().config.CurDataDir = open_;
        return folder;
    }

    // Declared first and so destroyed last: the message and main window recorders outlive the
    // folders declared after it.
    ContextGuard guard;
    ScratchFolder data_{"QMB_DATA_DIR"};
    QTemporaryDir root_;
    // Empty until setBesideAnOpenOne() has run; tests that lay out their own folders leave it so.
    QString open_;
};

class FolderLockRoads : public FolderLockRoadsFixture, public ::testing::WithParamInterface<LockedRoad> {};

// Maps each file name to its bytes, so comparing two maps finds files added, removed or altered.
// Subfolders are not entered, and the folder name must end in a slash.
std::map<QString, QByteArray> EveryFile(const QString& folder)
{
    std::map<QString, QByteArray> m;
    // Hidden files are included, as names with a leading dot would otherwise escape the
    // comparison.
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        m[e] = FileBytes(folder + e);
    return m;
}

TEST_P(FolderLockRoads, AreRefusedWithOneMessageAndChangeNothing)
{
    const QString base = root_.path() + QLatin1Char('/');
    const QString locked = base + "locked/";
    const QString open = base + "open/";
    const SetFormat& format = ToolSetFormats().back();
    ASSERT_TRUE(QDir().mkpath(locked) && QDir().mkpath(open));
    ASSERT_TRUE(GenerateSet(locked, format, 31));
    ASSERT_TRUE(GenerateSet(open, format, 32));
    ASSERT_EQ(OpenSetFolder(open, false), OpenOutcome::Opened);
    Ctx().config.CurDataDir = open;
    // The other copy's save is under way: its twins lie beside the set.
    PutFile(locked + kHeaderTmpFile, "the other copy's header twin");
    PutFile(locked + TmpFileName(1), "the other copy's twin");

    ForeignFolderLock other(locked);
    ASSERT_TRUE(other.holding());
    // Taken after the twins are planted and the lock is held, so both belong to what the road must
    // leave untouched.
    const auto before = EveryFile(locked);
    guard.messages.asked.clear();
    EXPECT_TRUE(GetParam().refused(locked, open));
    EXPECT_EQ(EveryFile(locked), before) << "nothing changed";
    // An ASSERT, since front() below needs at least one message. On failure the texts are printed,
    // joined by bars.
    ASSERT_EQ(guard.messages.asked.size(), 1u) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(guard.messages.asked.front().title, QStringLiteral("Folder in Use"));
    EXPECT_TRUE(guard.messages.asked.front().text.contains(QString::number(other.pid())));
    EXPECT_TRUE(guard.messages.asked.front().text.contains(QLatin1String("is in use by another copy")));
    EXPECT_FALSE(guard.mainWindow.waits.empty()) << "the wait shows";
    // As many waits ended as were begun, so a refusal does not leave the waiting display up.
    EXPECT_EQ(guard.mainWindow.waitsEnded, guard.mainWindow.waits.size()) << "and ends";

    // Once the other copy is done, the road goes.
    other.release();
    guard.messages.asked.clear();
    // The same call on the same folder must now get through, which shows that the held lock caused
    // the refusal above and not some other failure.
    EXPECT_FALSE(GetParam().refused(locked, open));
}

INSTANTIATE_TEST_SUITE_P(Each, FolderLockRoads, ::testing::ValuesIn(Roads()),
                         [](const ::testing::TestParamInfo<LockedRoad>& info) { return std::string(info.param.name); });

using FileSave = FolderLockRoadsFixture;

// The folder stays empty: the lock alone is enough to have the save wait and be refused.
TEST_F(FileSave, ShowsItIsBusyBeforeItWaitsForTheLock)
{
    const QString folder = root_.path() + QStringLiteral("/set/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ForeignFolderLock other(folder);
    ASSERT_TRUE(other.holding());
    LockedSaveHost host;
    host.folder = folder;
    std::vector<bool> busyAsItWaits;
    // Samples the host's busy flag at the moment a wait begins; after the save it would be too
    // late to see the order.
    guard.mainWindow.onBeginWait = [&] { busyAsItWaits.push_back(host.busy); };
    EXPECT_FALSE(PerformSaveFiles(host, false, false));
    // Demands exactly one wait, begun when busy was already set. Setting busy too late would give
    // {false}, and no wait at all an empty list.
    EXPECT_EQ(busyAsItWaits, std::vector<bool>{true}) << "the pointer waits from the press on";
    EXPECT_FALSE(host.busy) << "and no longer once the save is refused";
}

/// A save holds its folder from its recovery until its commit: another copy
/// that tries for the folder while the save's twins lie there is refused.
struct SavingRoad {
    const char* name;
    // True when the save went through, the opposite sense to LockedRoad::refused.
    std::function<bool(const QString& folder)> save;
};

class SaveHoldsItsFolder : public FolderLockRoadsFixture, public ::testing::WithParamInterface<SavingRoad> {
protected:
    // The hook captures locals of the test body by reference, so it must not stay installed after
    // the test, even when an ASSERT ends the body early.
    ~SaveHoldsItsFolder() override { SetCommitStepHook({}); }
};

TEST_P(SaveHoldsItsFolder, WhileItsTwinsAreWritten)
{
    const QString folder = root_.path() + QStringLiteral("/set/");
    const SetFormat& format = ToolSetFormats().back();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(GenerateSet(folder, format, 41));
    ASSERT_EQ(OpenSetFolder(folder, false), OpenOutcome::Opened);
    Ctx().config.CurDataDir = folder;
    std::vector<bool> otherHeld;
    SetCommitStepHook([&](int step) {
        if (step != 0) // every twin written, the commit not yet begun
            return;
        // Lives only until the hook returns, so a lock wrongly obtained here is let go again
        // before the commit goes on.
        ForeignFolderLock other(folder);
        otherHeld.push_back(other.holding());
    });
    EXPECT_TRUE(GetParam().save(folder));
    // Exactly one try, and it failed. An empty list fails too, so the test cannot pass when the
    // hook never ran.
    EXPECT_EQ(otherHeld, std::vector<bool>{false}) << "the other copy got the folder while the save wrote into it";
}

// Each of these saves the open set into its own folder, so one body and one expected result fit
// them all; SaveAs is therefore given the same folder twice.
INSTANTIATE_TEST_SUITE_P(
    Each, SaveHoldsItsFolder,
    ::testing::Values(SavingRoad{"Save",
                                 [](const QString& f) {
                                     LockedSaveHost host;
                                     host.folder = f;
                                     return PerformSaveFiles(host, false, false);
                                 }},
                      SavingRoad{"SaveAllFiles", [](const QString& f) { return SaveAllData2Files(f, false); }},
                      SavingRoad{"SaveAs",
                                 [](const QString& f) {
                                     return SaveSetIntoFolder(f, f) == SaveIntoOutcome::Written;
                                 }}),
    [](const ::testing::TestParamInfo<SavingRoad>& info) { return std::string(info.param.name); });

/// Every road takes over a lock that no copy holds, at once and leaving
/// nothing of it.
class LeftOverLockRoads : public FolderLockRoadsFixture,
                          public ::testing::WithParamInterface<std::tuple<LeftOverLock, LockedRoad>> {};

TEST_P(LeftOverLockRoads, TakeTheLockOverAtOnce)
{
    const auto& [kind, road] = GetParam();
    bool ok = false;
    const QString folder = setBesideAnOpenOne(33, ok);
    ASSERT_TRUE(ok);
    const QString& open = open_;
    // Planted only after both sets are generated and the other one is open, so the road under test
    // is the first to meet the left-over lock.
    ASSERT_TRUE(kind.plant(folder));
    guard.messages.asked.clear();

    EXPECT_FALSE(road.refused(folder, open));
    // Other messages are allowed, since saving over an existing set may ask its own question; only
    // the refusal must not appear.
    for (const MsgRequest& m : guard.messages.asked)
        EXPECT_NE(m.title, QStringLiteral("Folder in Use")) << m.text.toStdString();
    EXPECT_TRUE(guard.mainWindow.waits.empty()) << "no wait for a lock no copy holds";
    EXPECT_FALSE(LockEntryThere(folder)) << "nothing of the lock stays";
}

// Pairs each kind of left-over lock with each road. The test name puts the road first, although
// the tuple holds the kind first.
INSTANTIATE_TEST_SUITE_P(Each, LeftOverLockRoads,
                         ::testing::Combine(::testing::ValuesIn(LeftOverLocks()), ::testing::ValuesIn(Roads())),
                         [](const ::testing::TestParamInfo<std::tuple<LeftOverLock, LockedRoad>>& info) {
                             return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
                         });

/// A folder this user may read but not write, holding the lock of a copy
/// that died: Open reads the set past it; the roads that write say, once,
/// that this user cannot write the folder. Nothing is changed.
class ReadOnlyFolderRoads : public FolderLockRoadsFixture, public ::testing::WithParamInterface<LockedRoad> {};

TEST_P(ReadOnlyFolderRoads, ReadPastALeftOverLockAndWriteNot)
{
    bool ok = false;
    const QString folder = setBesideAnOpenOne(35, ok);
    ASSERT_TRUE(ok);
    const QString& open = open_;
    {
        // The block ends before the snapshot below, so what this lock leaves behind when it goes
        // is already in the folder and is counted as its unchanged state.
        ForeignFolderLock dead(folder, QString(), true);
        ASSERT_TRUE(dead.holding());
    }
    const auto before = EveryFile(folder);
    const bool reads = std::string(GetParam().name) == "Open";
    // The body runs in a child process, so its finding comes back as a number: 0 is good, and 1 to
    // 5 pick a text from faults below.
    const int verdict = RunWithFolderReadOnly(folder, [&](const std::function<void()>&) {
        guard.messages.asked.clear();
        const bool refused = GetParam().refused(folder, open);
        // The reader must succeed in silence: 1 when refused, 2 when it got through but showed a
        // message.
        if (reads)
            return refused ? 1 : guard.messages.asked.empty() ? 0 : 2;
        if (!refused)
            return 3;
        // Checked before front() is used, which needs a message to be there.
        if (guard.messages.asked.size() != 1)
            return 4;
        const MsgRequest& told = guard.messages.asked.front();
        return told.text.contains(QLatin1String("cannot be written by this user")) &&
                       !told.text.contains(QLatin1String("in use by another copy"))
                   ? 0
                   : 5;
    });
    if (verdict == kNoReadOnlyFolder)
        GTEST_SKIP() << "this machine makes no read-only folder for a process (no mount namespace, and root's powers over files cannot be given up)";
    // The index is the verdict, so the order must follow the return values above; a 4, for
    // instance, gives "the writer was told more or less than once". The first entry only fills the
    // place of 0.
    const char* faults[] = {"", "the reader was refused", "the reader was told something",
                            "the writer went ahead", "the writer was told more or less than once",
                            "the writer was not told that this user cannot write the folder"};
    // The range check keeps a verdict that is none of the body's own from indexing outside the
    // array.
    EXPECT_EQ(verdict, 0) << (verdict > 0 && verdict < 6 ? faults[verdict] : "the child died");
    // Compared inside EXPECT_TRUE, so a failure does not print the bytes of whole files.
    EXPECT_TRUE(EveryFile(folder) == before) << "nothing changed";
}

INSTANTIATE_TEST_SUITE_P(Each, ReadOnlyFolderRoads, ::testing::ValuesIn(Roads()),
                         [](const ::testing::TestParamInfo<LockedRoad>& info) { return std::string(info.param.name); });

TEST_F(FileSave, AsLeavesTheFolderFreeWhileTheOverwriteQuestionWaits)
{
    bool ok = false;
    const QString folder = setBesideAnOpenOne(37, ok);
    ASSERT_TRUE(ok);
    const QString& open = open_;
    std::vector<bool> otherHeld;
    // Tries for the lock from within the question, the one moment when the save is stopped waiting
    // for the user. The try ends with the hook, so the save can take the lock afterwards.
    guard.messages.onAsk = [&](const MsgRequest& r) {
        if (r.title != QStringLiteral("Files Exist"))
            return;
        ForeignFolderLock other(folder);
        otherHeld.push_back(other.holding());
    };
    guard.messages.answers = {MsgAnswer::Yes};
    const auto before = EveryFile(folder);
    EXPECT_EQ(SaveSetIntoFolder(folder, open), SaveIntoOutcome::Written);
    EXPECT_EQ(otherHeld, std::vector<bool>{true}) << "another copy was refused while the question waited";
    // Guards against a pass in which the save reported success but wrote nothing.
    EXPECT_TRUE(EveryFile(folder) != before) << "the set asked about was saved over";
}

TEST_F(FileSave, AsRecoversASaveCutOffInTheFolderWhileTheOverwriteQuestionWaited)
{
    bool ok = false;
    const QString folder = setBesideAnOpenOne(43, ok);
    ASSERT_TRUE(ok);
    const SetFormat& format = ToolSetFormats().back();
    // Another copy's save of a third set over the folder's, stopped dead
    // half way through its commit.
    const QString base = root_.path() + QLatin1Char('/');
    const QString third = base + "third/";
    // A copy of the folder as it stands just before a commit: its own files under their names, the
    // third set's under their twin names. The commit is recorded here, so the real folder stays
    // whole until the question is asked.
    const QString work = base + "work/";
    ASSERT_TRUE(QDir().mkpath(third) && QDir().mkpath(work) && GenerateSet(third, format, 45));
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(folder + name, work + name));
    for (const QString& name : QDir(third).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(third + name, work + TwinOf(name)));
    CommitCuts cuts(base + "cuts");
    // Runs the commit once in the work folder and records its steps, so that the state at a chosen
    // step can be put into another folder later.
    ASSERT_TRUE(cuts.record(work, [&] { return CopyTmpFile2usr(work, 4, format.version, false); })) << cuts.why();
    const int halfWay = cuts.lastStep() / 2;
    // Needs at least four steps: 4 / 2 gives 2 and passes, 3 / 2 gives 1 and fails. The cut then
    // falls inside the commit and not at its start.
    ASSERT_GT(halfWay, 1);

    bool cut = false;
    guard.messages.onAsk = [&](const MsgRequest& r) {
        if (r.title != QStringLiteral("Files Exist"))
            return;
        // The journal must be there as well, or the restored state would not be the half-done
        // commit that this test is about.
        cut = cuts.restore(halfWay, folder) && QFileInfo::exists(folder + kSaveJournalFile);
        // Leaves the save to meet only the cut-off commit, with no lock file beside it. The result
        // is ignored, as there may be no such file.
        QFile::remove(folder + kSetFolderLockFile);
    };
    guard.messages.answers = {MsgAnswer::Yes};
    guard.messages.asked.clear();
    EXPECT_EQ(SaveSetIntoFolder(folder, open_), SaveIntoOutcome::Written)
        << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    // Stays false when the question never came or the restore failed; the checks below would then
    // say nothing about recovery.
    ASSERT_TRUE(cut);
    QStringList titles;
    for (const MsgRequest& m : guard.messages.asked)
        titles << m.title;
    // The order matters: the recovery is told after the question, so it happened once the answer
    // was given and not before the folder was cut.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Files Exist"), QStringLiteral("Interrupted Save")}))
        << "the cut-off save is recovered, and told, before this save writes";
    // Nothing of either save is left beside the set.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        EXPECT_TRUE(!e.startsWith(QLatin1Char('.')) && !e.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive) &&
                    e != kSaveJournalFile)
            << e.toStdString();
    // Compares names only. A file left from the folder's old set or from the third one shows as an
    // extra name.
    QStringList openSet = QDir(open_).entryList(QDir::Files);
    QStringList savedSet = QDir(folder).entryList(QDir::Files);
    openSet.sort();
    savedSet.sort();
    EXPECT_EQ(savedSet, openSet) << "the open set's files, and no other";
}

using ReadOnlyOpen = FolderLockRoadsFixture;

TEST_F(ReadOnlyOpen, ReadsTheSetAgainWhereItsOwnerSavedWhileItWasRead)
{
    bool ok = false;
    const QString folder = setBesideAnOpenOne(39, ok);
    ASSERT_TRUE(ok);
    {
        ForeignFolderLock dead(folder, QString(), true);
        ASSERT_TRUE(dead.holding());
    }
    // The first function reads in the child; the second is the owner's save, which the child sets
    // off by calling meanwhile().
    const int verdict = RunWithFolderReadOnly(
        folder,
        [&](const std::function<void()>& meanwhile) {
            // The last step of a reading: the owner saves just before it.
            int reads = 0;
            // Kept so that the replacement can still call it, and a reading does all it did
            // before.
            const auto step = FileSetHooks().ResetUnavailableAuxSources;
            FileSetHooks().ResetUnavailableAuxSources = [&](int t, Single v) {
                // The owner saves only during the first reading; a save in each one would make
                // every result stale. Expected: reads is 1, the owner saves, the set is read
                // again, reads is 2.
                if (++reads == 1)
                    meanwhile();
                if (step)
                    step(t, v);
            };
            if (OpenSetFolder(folder, false) != OpenOutcome::Opened)
                return 1;
            // A count of 1 means the first reading was kept although the files had changed under
            // it.
            return reads == 2 ? 0 : 2;
        },
        [&] {
            // The owner saves under the lock, as a real copy would, with seed 41 instead of the
            // folder's 39, so the set's contents differ from what was being read.
            const SetFolderLock owners(folder);
            GenerateSet(folder, ToolSetFormats().back(), 41);
        });
    if (verdict == kNoReadOnlyFolder)
        GTEST_SKIP() << "this machine makes no read-only folder for a process (no mount namespace, and root's powers over files cannot be given up)";
    EXPECT_EQ(verdict, 0) << (verdict == 1   ? "the open was refused"
                              : verdict == 2 ? "what was read while the owner saved was kept"
                                             : "the child died");
}

} // namespace
} // namespace qmb::test
