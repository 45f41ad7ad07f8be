// What a recovery may remove: a final file only where its old copy lies set
// aside beside it or a journal it can read shows the file to be the save's
// own. Folders it cannot be sure of keep every file as it lies, and files
// set aside without a journal are never taken for the strays of a save that
// had not begun its commit. And the order of the folder syncs around the
// renames, step by step.
#include "SetFolderFixture.h"

#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/JournalFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace qmb;

// A namespace of its own: the test files of a folder share one unit.
namespace recovery_proof {

using Files = test::FolderFiles;
using test::FolderSnapshot;
using test::PutFiles;

/// A whole format 5.08 set.
Files WholeSet() { return test::SetFiles(5.08f, "old"); }

/// The whole set as a commit over it leaves it among its renames: every old
/// file set aside, the header and the system file put in place, the other
/// twins not yet.
Files AmongTheRenames()
{
    Files f;
    quint32 random = 0x100;
    for (const auto& [name, bytes] : WholeSet())
        f[AsideName(name, ++random)] = bytes;
    f[kHeaderFile] = test::SetHeader(5.08f, "new");
    f["qmb_admn.usr"] = "new system file";
    for (const auto& [twin, bytes] : test::SetFiles(5.08f, "new", true))
        if (twin != kHeaderTmpFile && twin != TmpFileName(1))
            f[twin] = bytes;
    return f;
}

/// Runs the recovery in a child that stops dead after the given step of it.
void RecoveryStoppedAfter(const QString& folder, int step)
{
    const pid_t child = fork();
    if (child == 0) {
        SetRecoveryStepHook([step](int s) {
            if (s == step)
                _exit(0);
        });
        RecoverCutOffSave(folder);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the recovery ended before step " << step;
}

/// Runs the commit of the folder's twins (a format 5.08 set) in a child
/// that stops dead after the given step of it.
void CommitStoppedAfter(const QString& folder, int step)
{
    const pid_t child = fork();
    if (child == 0) {
        SetCommitStepHook([step](int s) {
            if (s == step)
                _exit(0);
        });
        CopyTmpFile2usr(folder, 4, 5.08f, false);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the commit ran to its end";
}

/// What a folder holds once a journal that cannot be read was kept aside.
Files JournalKept(Files files)
{
    files[kDamagedJournalFile] = files[kSaveJournalFile];
    files.erase(kSaveJournalFile);
    return files;
}

struct KeepCase {
    const char* name;
    /// The folder as the recovery finds it.
    std::function<Files()> found;
    /// What happened to the folder before: a recovery ran whole, or one
    /// stopped dead after its first step.
    enum Before { Nothing, Recovered, RecoveryStopped } before;
    CutOffSave outcome;
    std::function<Files(const Files& found)> expected;
    /// Each is in the one message the user is shown.
    std::vector<QString> told;
};

class RecoveryKeeps : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(RecoveryKeeps, EveryFileItCannotProveTheSavesOwn)
{
    guard.allowErrors();
    const KeepCase c = GetParam();
    const Files found = c.found();
    PutFiles(folder, found);
    if (c.before == KeepCase::Recovered)
        RecoverCutOffSave(folder);
    else if (c.before == KeepCase::RecoveryStopped)
        RecoveryStoppedAfter(folder, 1);
    guard.messages.asked.clear();

    CutOffSaveResult r;
    EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r)) << "the folder is not refused";
    EXPECT_EQ(r.outcome, c.outcome);
    Files left = FolderSnapshot(folder);
    EXPECT_EQ(left.erase(kUnresolvedSaveFile), c.outcome == CutOffSave::Unresolved ? 1u : 0u)
        << "a folder left as it lay remembers it";
    EXPECT_EQ(left, c.expected(found));
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, "Interrupted Save");
    // The message with its details: the lists of files are there.
    const QString told = guard.messages.asked[0].text + "\n" + guard.messages.asked[0].details;
    for (const QString& piece : c.told)
        EXPECT_TRUE(told.contains(piece)) << told.toStdString() << "\nlacks: " << piece.toStdString();
}

Files Same(const Files& found) { return found; }

class RecoveryProofBounds : public test::UnsyncedSetFolderTest {};

/// A whole set but for one file that lies only as its set-aside copy.
Files OneFileOnlySetAside()
{
    Files f = WholeSet();
    f[".qmb_bd01.usr.0000abcd.bak"] = f.at("qmb_bd01.usr");
    f.erase("qmb_bd01.usr");
    return f;
}

/// A commit into an empty folder among its renames: the header and the
/// system file in place, the other twins not yet.
Files HalfPlacedIntoAnEmptyFolder()
{
    Files f = test::SetFiles(5.08f, "new", true);
    f[kHeaderFile] = f.at(kHeaderTmpFile);
    f["qmb_admn.usr"] = f.at(TmpFileName(1));
    f.erase(kHeaderTmpFile);
    f.erase(TmpFileName(1));
    return f;
}

SaveJournal AsideWithoutPlace()
{
    SaveJournal j;
    j.asides = {{"qmb_admn.usr", ".qmb_admn.usr.0000abcd.bak", ContentOf("old system file")}};
    return j;
}

INSTANTIATE_TEST_SUITE_P(
    States, RecoveryKeeps,
    ::testing::Values(
        // A save cut off while it wrote its twins, beside a journal that
        // cannot be read: no twin was put in place, none may go as one.
        KeepCase{"AWholeSetBesideAnUnreadableJournalAndOneCutShortTwin",
                 [] {
                     Files f = WholeSet();
                     f["qmb_admn.tmp"] = "cut sh";
                     f[kSaveJournalFile] = "QMB save journal 1\n";
                     return f;
                 },
                 KeepCase::Nothing, CutOffSave::Unresolved, JournalKept,
                 {"kept as qmb_save.jnl.damaged.", "have been left as they are."}},
        // Without its journal nothing shows which save each final is of.
        KeepCase{"TheJournalRemovedByHandWhileFilesSetAsideLieThere", AmongTheRenames, KeepCase::Nothing,
                 CutOffSave::Unresolved, Same, {"Its journal could not be found.", "have been left as they are."}},
        // Two hidden files for one name: the recovery cannot be sure, and the
        // next open finds the folder as the last one left it.
        KeepCase{"TheFolderAnUnsureRecoveryLeftOpenedAgain",
                 [] {
                     Files f = AmongTheRenames();
                     f[".qmb_admn.usr.00000001.bak"] = "another";
                     f[kSaveJournalFile] = "damaged";
                     return f;
                 },
                 KeepCase::Recovered, CutOffSave::Unresolved, JournalKept,
                 {"have been left as they are.", ".qmb_admn.usr.00000001.bak"}},
        // Well formed, but it sets aside a file that it neither replaces nor
        // removes: it would have the old file removed as one not yet set aside.
        KeepCase{"AJournalSettingAsideAFileItNeitherReplacesNorRemoves",
                 [] {
                     Files f = WholeSet();
                     f[kSaveJournalFile] = JournalText(AsideWithoutPlace());
                     return f;
                 },
                 KeepCase::Nothing, CutOffSave::Unresolved, JournalKept,
                 {"kept as qmb_save.jnl.damaged.", "have been left as they are."}},
        // A whole set but for one file that lies only as the copy a save set
        // aside, no journal, no twin: that copy is no stray.
        KeepCase{"AFileLyingOnlyAsItsSetAsideCopy", OneFileOnlySetAside, KeepCase::Nothing, CutOffSave::Unresolved,
                 Same, {"have been left as they are.", "These files of the set are missing: qmb_bd01.usr.",
                        ".qmb_bd01.usr.0000abcd.bak"}},
        // A save into an empty folder, the header and a few files in place,
        // the other twins not yet, and its journal gone: the twins are the
        // only copies of those files.
        KeepCase{"TwinsOfASaveIntoAnEmptyFolderWhoseJournalWent", HalfPlacedIntoAnEmptyFolder, KeepCase::Nothing,
                 CutOffSave::Unresolved, Same, {"have been left as they are.", "The files the save wrote lie in"}},
        // The same with a journal that cannot be read, opened a second time:
        // the folder a recovery left as it lay is no folder of strays.
        KeepCase{"TwinsOfASaveIntoAnEmptyFolderOpenedAgain",
                 [] {
                     Files f = HalfPlacedIntoAnEmptyFolder();
                     f[kSaveJournalFile] = QByteArray(100, '\x5a');
                     return f;
                 },
                 KeepCase::Recovered, CutOffSave::Unresolved, JournalKept,
                 {"kept as qmb_save.jnl.damaged.", "have been left as they are.", "The files the save wrote lie in"}},
        // The twins of a folder left as it lay cleared by hand: the files set
        // aside whose names no file holds are their only copies.
        KeepCase{"TheTwinsClearedByHandAmongTheRenames",
                 [] {
                     Files f;
                     for (const auto& [name, bytes] : AmongTheRenames())
                         if (!name.endsWith(".tmp", Qt::CaseInsensitive))
                             f[name] = bytes;
                     return f;
                 },
                 KeepCase::Nothing, CutOffSave::Unresolved, Same, {"have been left as they are."}},
        // A recovery cut off after it wrote its record, before it kept the
        // journal aside: the next one keeps it under the name the record says.
        KeepCase{"ARecoveryFromADamagedJournalCutOffThenRunAgain",
                 [] {
                     Files f = AmongTheRenames();
                     f[kSaveJournalFile] = "QMB save journal 2\naside\t";
                     return f;
                 },
                 KeepCase::RecoveryStopped, CutOffSave::Unresolved, JournalKept,
                 {"Its journal could not be read and has been kept as qmb_save.jnl.damaged.",
                  "have been left as they are."}}),
    [](const auto& info) { return std::string(info.param.name); });

/// A commit of a new set over the whole one, stopped dead after the step,
/// then changed by hand.
struct HandCase {
    const char* name;
    /// The step the commit stopped after, from the number of the set's files.
    std::function<int(int files)> step;
    std::function<void(const QString& folder)> hand;
};

class RecoveryByContent : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(RecoveryByContent, AFolderNoJournalSideLiesWholeInIsLeftAsItLiesAndSaysSo)
{
    guard.allowErrors();
    const int files = int(WholeSet().size());
    PutFiles(folder, WholeSet());
    PutFiles(folder, test::SetFiles(5.08f, "new", true));
    ASSERT_NO_FATAL_FAILURE(CommitStoppedAfter(folder, GetParam().step(files)));
    GetParam().hand(folder);
    Files before = FolderSnapshot(folder);
    before.erase(kSetFolderLockFile); // the stopped commit's

    CutOffSaveResult r;
    EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
    Files after = FolderSnapshot(folder);
    EXPECT_EQ(after.erase(kUnresolvedSaveFile), 1u);
    EXPECT_TRUE(after == before) << "no file of either save is renamed or removed";
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    const QString told = guard.messages.asked[0].text;
    EXPECT_TRUE(told.contains("have been left as they are.")) << told.toStdString();
    EXPECT_FALSE(told.contains("have been restored") || told.contains("has now been completed")) << told.toStdString();
}

void AppendTo(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    ASSERT_EQ(f.write("x"), 1);
}

void RemoveSetAsideCopyOf(const QString& folder, const QString& name)
{
    const QStringList hidden = QDir(folder).entryList({"." + name + ".*.bak"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(hidden.size(), 1);
    ASSERT_TRUE(QFile::remove(folder + hidden[0]));
}

INSTANTIATE_TEST_SUITE_P(
    Hands, RecoveryByContent,
    ::testing::Values(
        // Every twin in place and two old files gone: the new set lacks the
        // bytes of one of its files, the old set two of its own.
        HandCase{"AByteAppendedToAPlacedFileAfterTwoOldFilesWent", [](int files) { return 1 + 2 * files + 2; },
                 [](const QString& folder) { AppendTo(folder + "qmb_vols.usr"); }},
        // Among the renames: a twin still waiting and the set-aside copy of
        // a file already replaced are gone.
        HandCase{"ATwinAndTheSetAsideCopyOfAPlacedFileDeleted", [](int files) { return 1 + files + 10; },
                 [](const QString& folder) {
                     ASSERT_TRUE(QFile::remove(folder + "qmb_graf.tmp"));
                     RemoveSetAsideCopyOf(folder, "qmb_admn.usr");
                 }},
        // Among the set-asides: the old file not yet set aside changed.
        HandCase{"AnOldFileNotYetSetAsideChangedAndATwinDeleted", [](int files) { return 1 + files / 2; },
                 [](const QString& folder) {
                     AppendTo(folder + "qmb_vols.usr");
                     ASSERT_TRUE(QFile::remove(folder + "qmb_bd03.tmp"));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryProofBounds, AnOversizedRecordStillSaysWhereTheJournalWasKept)
{
    guard.allowErrors();
    PutFiles(folder, AmongTheRenames());
    PutFiles(folder, {{kSaveJournalFile, "QMB save journal 2\ndamaged"}});
    CutOffSaveResult r;
    ASSERT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
    ASSERT_EQ(r.outcome, CutOffSave::Unresolved);
    // The record made twice the most it may be, then damaged in place.
    for (const QByteArray& record : {QByteArray(int(kMaxSaveRecordBytes) * 2, 'r'), QByteArray("QMB unresolved save 2\nkept\t")}) {
        test::PutFile(folder + kUnresolvedSaveFile, record);
        guard.messages.asked.clear();
        ASSERT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
        EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        EXPECT_TRUE(guard.messages.asked[0].text.contains("Its journal could not be read and has been kept as " +
                                                          kDamagedJournalFile + "."))
            << guard.messages.asked[0].text.toStdString();
        Files left = FolderSnapshot(folder);
        left.erase(kUnresolvedSaveFile);
        EXPECT_EQ(left, JournalKept([] {
                      Files f = AmongTheRenames();
                      f[kSaveJournalFile] = "QMB save journal 2\ndamaged";
                      return f;
                  }()));
    }
}

TEST(RecoveryProofJournal, ASetAsideLineNeedsAPlaceOrARemovalOfItsOwnName)
{
    SaveJournal back;
    EXPECT_FALSE(ParseJournal(JournalText(AsideWithoutPlace()), back));
    SaveJournal removed = AsideWithoutPlace();
    removed.removes = {"QMB_ADMN.USR"};
    EXPECT_TRUE(ParseJournal(JournalText(removed), back));
    SaveJournal placed = AsideWithoutPlace();
    placed.places = {{"qmb_admn.tmp", "qmb_admn.usr", ContentOf("new")}};
    EXPECT_TRUE(ParseJournal(JournalText(placed), back));
}

/// The steps of a commit or a recovery and the folder syncs among them, each
/// with the folder as it stood then.
class StepLog {
public:
    explicit StepLog(QString folder) : folder_(std::move(folder))
    {
        SetSyncHook([this](const QString& path) {
            if (QFileInfo(path).isDir())
                events_.push_back({true, FolderSnapshot(folder_)});
            return true;
        });
        SetCommitStepHook([this](int) { events_.push_back({false, FolderSnapshot(folder_)}); });
        SetRecoveryStepHook([this](int) { events_.push_back({false, FolderSnapshot(folder_)}); });
    }
    ~StepLog()
    {
        SetSyncHook({});
        SetCommitStepHook({});
        SetRecoveryStepHook({});
    }
    StepLog(const StepLog&) = delete;
    StepLog& operator=(const StepLog&) = delete;

    /// Every twin is in place before the first file set aside is removed.
    void expectTheRenamesBeforeTheRemovals(const Files& before) const
    {
        int lastRename = -1;
        int firstRemoval = -1;
        Files prev = before;
        for (int i = 0; i < int(events_.size()); ++i) {
            const auto& [sync, now] = events_[i];
            if (!sync) {
                bool twinGone = false, asideGone = false, appeared = false;
                for (const auto& [name, bytes] : prev)
                    if (!now.count(name)) {
                        twinGone = twinGone || name.endsWith(".tmp", Qt::CaseInsensitive);
                        asideGone = asideGone || name.endsWith(".bak");
                    }
                for (const auto& [name, bytes] : now)
                    appeared = appeared || !prev.count(name);
                if (twinGone && appeared)
                    lastRename = i;
                if (asideGone && !appeared && firstRemoval < 0)
                    firstRemoval = i;
            }
            prev = now;
        }
        ASSERT_GE(lastRename, 0) << "no twin was put in place";
        ASSERT_GT(firstRemoval, 0) << "no file set aside was removed";
        EXPECT_LT(lastRename, firstRemoval) << "a file set aside went before the last twin was in place";
    }

    /// A folder sync lies after the last step that put a twin in place or
    /// removed a file set aside, and before the step that removed the
    /// journal: a power cut never leaves the set half in place, or a file
    /// set aside, without the journal that finishes it.
    void expectASyncBetweenTheLastChangeAndTheJournalsRemoval(const Files& before) const
    {
        int lastChange = -1;
        int journalGone = -1;
        Files prev = before;
        for (int i = 0; i < int(events_.size()); ++i) {
            const auto& [sync, now] = events_[i];
            if (!sync) {
                for (const auto& [name, bytes] : prev)
                    if (!now.count(name)) {
                        if (name == kSaveJournalFile && journalGone < 0)
                            journalGone = i;
                        else if (name.endsWith(".tmp", Qt::CaseInsensitive) || name.endsWith(".bak"))
                            lastChange = i;
                    }
            }
            prev = now;
        }
        ASSERT_GE(lastChange, 0) << "no twin was put in place";
        ASSERT_GT(journalGone, lastChange) << "the journal went before the set was in place";
        bool synced = false;
        for (int i = lastChange + 1; i < journalGone; ++i)
            synced = synced || events_[i].first;
        EXPECT_TRUE(synced) << "no folder sync between step " << lastChange << " (the last rename or removal) and step "
                            << journalGone << " (the journal's removal)";
    }

private:
    QString folder_;
    std::vector<std::pair<bool, Files>> events_;
};

/// A commit of a format 5.08 set over the same folder's old one.
struct SyncCase {
    const char* name;
    bool recovery; ///< the commit stopped among its renames, finished by a recovery
};

class SyncOrder : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SyncOrder, TheFolderIsSyncedAfterTheLastRenameAndRemovalAndBeforeTheJournalGoes)
{
    const Files twins = test::SetFiles(5.08f, "new", true);
    PutFiles(folder, WholeSet());
    PutFiles(folder, twins);
    if (GetParam().recovery) { // stopped after the journal, the set-asides and three twins
        ASSERT_NO_FATAL_FAILURE(CommitStoppedAfter(folder, 1 + int(WholeSet().size()) + 3));
    }
    const Files before = FolderSnapshot(folder);
    StepLog log(folder);
    if (GetParam().recovery) {
        EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::Finished);
    } else {
        EXPECT_TRUE(CopyTmpFile2usr(folder, 4, 5.08f, false));
    }
    // A commit's twins are synced before its journal is written, so that a
    // power cut among its renames and removals (or a recovery's finishing
    // them) leaves every new content whole for the journal to finish with:
    // the one sync comes after them.
    if (GetParam().recovery) {
        log.expectTheRenamesBeforeTheRemovals(before);
    }
    log.expectASyncBetweenTheLastChangeAndTheJournalsRemoval(before);
}

INSTANTIATE_TEST_SUITE_P(Steps, SyncOrder,
                         ::testing::Values(SyncCase{"Commit", false}, SyncCase{"FinishingRecovery", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace recovery_proof
