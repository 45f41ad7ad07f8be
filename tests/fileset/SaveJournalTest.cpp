// The commit's journal and the recovery of a commit cut off in a folder:
// what the journal accepts as whole, what a recovery does with a folder it
// cannot trust, and every step of a commit over files in another case and
// files the new format no longer uses.
#include "SetFolderFixture.h"

#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/JournalFormat.h"
#include "fileset/recovery/Front.h"
#include "fileset/SetChoice.h"
#include "fileset/SetFolderLock.h"
#include "support/CommitCuts.h"
#include "support/RecoveryModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <unistd.h>

using namespace qmb;

namespace {

using Files = test::FolderFiles;
using test::FolderSnapshot;
using test::PutFiles;

SaveJournal SampleJournal()
{
    SaveJournal j;
    j.asides = {{"qmb_admn.usr", ".qmb_admn.usr.0000abcd.bak", ContentOf("old")},
                {"QMB_FILE.DAT", ".QMB_FILE.DAT.1234abcd.bak", ContentOf("old header")}};
    j.places = {{"qmb_admn.tmp", "qmb_admn.usr", ContentOf("new")}, {"QMB_FILE.TMP", "QMB_FILE.DAT", ContentOf("")}};
    return j;
}

TEST(SaveJournalText, AWholeJournalReadsBackAsWritten)
{
    const SaveJournal j = SampleJournal();
    SaveJournal back;
    ASSERT_TRUE(ParseJournal(JournalText(j), back));
    ASSERT_EQ(back.asides.size(), j.asides.size());
    ASSERT_EQ(back.places.size(), j.places.size());
    for (qsizetype i = 0; i < j.asides.size(); ++i) {
        EXPECT_EQ(back.asides[i].original, j.asides[i].original);
        EXPECT_EQ(back.asides[i].aside, j.asides[i].aside);
        EXPECT_EQ(back.asides[i].content, j.asides[i].content) << "the content it replaces";
    }
    for (qsizetype i = 0; i < j.places.size(); ++i) {
        EXPECT_EQ(back.places[i].twin, j.places[i].twin);
        EXPECT_EQ(back.places[i].finalName, j.places[i].finalName);
        EXPECT_EQ(back.places[i].content, j.places[i].content) << "the content it writes";
    }
}

bool SameJournal(const SaveJournal& a, const SaveJournal& b)
{
    return JournalText(a) == JournalText(b);
}

TEST(SaveJournalText, OneDamagedByteOrACutInItsSecondCopyLeavesTheJournalReadable)
{
    const SaveJournal j = SampleJournal();
    const QByteArray text = JournalText(j);
    const qsizetype copy = text.size() / 2;
    SaveJournal back;
    for (qsizetype i = 0; i < text.size(); ++i)
        for (const int bit : {0x01, 0x80}) {
            QByteArray changed = text;
            changed[i] = char(changed[i] ^ bit);
            EXPECT_TRUE(ParseJournal(changed, back) && SameJournal(back, j)) << "byte " << i << " changed";
        }
    for (qsizetype n = copy; n < text.size(); ++n)
        EXPECT_TRUE(ParseJournal(text.left(n), back) && SameJournal(back, j)) << "cut after " << n << " bytes";
}

TEST(SaveJournalText, AJournalWithBothCopiesDamagedOrCutInItsFirstIsRefused)
{
    const QByteArray text = JournalText(SampleJournal());
    const qsizetype copy = text.size() / 2;
    SaveJournal back;
    for (qsizetype n = 0; n < copy; ++n)
        EXPECT_FALSE(ParseJournal(text.left(n), back)) << "cut after " << n << " bytes";
    for (qsizetype i = 0; i < copy; ++i) {
        QByteArray changed = text;
        changed[i] = char(changed[i] ^ 0x01);
        changed[copy + (i * 7) % copy] = char(changed[copy + (i * 7) % copy] ^ 0x04);
        EXPECT_FALSE(ParseJournal(changed, back)) << "bytes " << i << " and " << copy + (i * 7) % copy << " changed";
    }
}

struct BadName {
    const char* name;
    QString value;
};

class SaveJournalNames : public ::testing::TestWithParam<BadName> {};

TEST_P(SaveJournalNames, ANameThatLeadsOutOfTheFolderIsRefused)
{
    for (int field = 0; field < 4; ++field) {
        SaveJournal j = SampleJournal();
        switch (field) {
        case 0: j.asides[0].original = GetParam().value; break;
        case 1: j.asides[0].aside = GetParam().value; break;
        case 2: j.places[0].twin = GetParam().value; break;
        case 3: j.places[0].finalName = GetParam().value; break;
        }
        SaveJournal back;
        EXPECT_FALSE(ParseJournal(JournalText(j), back)) << "field " << field;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SaveJournalNames,
                         ::testing::Values(BadName{"Empty", ""}, BadName{"Up", ".."}, BadName{"Here", "."},
                                           BadName{"Slash", "../qmb_admn.usr"}, BadName{"Absolute", "/etc/x"},
                                           BadName{"Backslash", "a\\b"}, BadName{"Tab", "a\tb"}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A journal whose names lie inside the folder but are not the set's files,
/// their twins or their hidden names: a recovery would move or remove a file
/// of the user's.
struct ForeignName {
    const char* name;
    std::function<void(SaveJournal&)> change;
};

class SaveJournalForeignNames : public ::testing::TestWithParam<ForeignName> {};

TEST_P(SaveJournalForeignNames, ANameOutsideTheSetIsRefused)
{
    SaveJournal j = SampleJournal();
    GetParam().change(j);
    SaveJournal back;
    EXPECT_FALSE(ParseJournal(JournalText(j), back));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveJournalForeignNames,
    ::testing::Values(
        ForeignName{"AsideOfAnotherFile", [](SaveJournal& j) { j.asides[0] = {"keep_me.txt", ".keep_me.txt.0000abcd.bak", {}}; }},
        ForeignName{"AsideUnderAnotherFilesName", [](SaveJournal& j) { j.asides[0].aside = ".qmb_bd01.usr.0000abcd.bak"; }},
        ForeignName{"AsideUnderAPlainName", [](SaveJournal& j) { j.asides[0].aside = "keep_me.txt"; }},
        ForeignName{"AsideUnderANameWithoutItsRandomPart", [](SaveJournal& j) { j.asides[0].aside = ".qmb_admn.usr.bak"; }},
        ForeignName{"PlaceOverAnotherFile", [](SaveJournal& j) { j.places[0].finalName = "keep_me.txt"; }},
        ForeignName{"PlaceFromAnotherFile", [](SaveJournal& j) { j.places[0].twin = "keep_me.txt"; }},
        ForeignName{"PlaceFromAnotherFilesTwin", [](SaveJournal& j) { j.places[0].twin = "qmb_bd01.tmp"; }},
        ForeignName{"PlaceFromTheFinalItself", [](SaveJournal& j) { j.places[0].twin = "qmb_admn.usr"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveJournalText, TheSetsNamesInAnyCaseAreAccepted)
{
    SaveJournal j = SampleJournal();
    j.asides.push_back({"QMB_ADMN.USR", ".QMB_ADMN.USR.00000001.bak", ContentOf("OLD")});
    j.places[1].twin = "qmb_file.tmp";
    SaveJournal back;
    ASSERT_TRUE(ParseJournal(JournalText(j), back));
    EXPECT_EQ(back.asides.size(), 3);
}

/// A folder of its own, the context scripted.
class CutOffRecovery : public test::SetFolderTest {};

TEST_F(CutOffRecovery, TwinsOfASaveCutOffBeforeItsCommitStayBesideTheWholeSetAndNothingIsSaid)
{
    Files set = test::SetFiles(5.08f, "old");
    set["notes.txt"] = "the user's";
    PutFiles(folder, set);
    const Files left{{"qmb_admn.tmp", "half"}, {"QMB_FILE.TMP", "h"}, {kSaveJournalTmpFile, "QMB save"}};
    PutFiles(folder, left);

    const CutOffSaveResult r = RecoverCutOffSave(folder);
    EXPECT_EQ(r.outcome, CutOffSave::None);
    Files expected = set;
    expected.insert(left.begin(), left.end());
    EXPECT_EQ(FolderSnapshot(folder), expected) << "no journal proves them strays";
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(CutOffRecovery, AJournalThatCannotBeReadIsKeptAsideAndNoFileOfTheSetIsMoved)
{
    guard.allowErrors();
    const QByteArray damaged = "QMB save journal 2\n";
    // Every file of a set set aside, one twin beside them.
    const Files set = test::SetFiles(5.08f, "old");
    quint32 random = 0xabcd;
    for (const auto& [name, bytes] : set)
        PutFiles(folder, {{AsideName(name, random++), bytes}});
    PutFiles(folder, {{"qmb_admn.tmp", "new"}, {kSaveJournalFile, damaged}});

    const Files left = FolderSnapshot(folder);
    CutOffSaveResult r;
    EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
    Files expected = left;
    expected.erase(kSaveJournalFile);
    expected[kDamagedJournalFile] = damaged;
    Files found = FolderSnapshot(folder);
    EXPECT_EQ(found.erase(kUnresolvedSaveFile), 1u);
    EXPECT_EQ(found, expected);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, "Interrupted Save");
    EXPECT_TRUE(guard.messages.asked[0].text.startsWith(
        "The last save to " + folder +
        " was interrupted before it was complete.  Its journal could not be read and has been kept as "
        "qmb_save.jnl.damaged.  The files could not be restored with certainty and have been left as they are."))
        << guard.messages.asked[0].text.toStdString();
    // The next open says the same and changes nothing.
    EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::Unresolved);
    found = FolderSnapshot(folder);
    found.erase(kUnresolvedSaveFile);
    EXPECT_EQ(found, expected);
}

/// A format 5.08 set whose system file and header lie in another case, and
/// the twins of a format 4.01 set to commit over it.
class CutOffSets : public test::UnsyncedSetFolderTest {
protected:
    Files oldSet() const
    {
        Files f = test::SetFiles(5.08f, "old");
        f.erase("qmb_admn.usr");
        f.erase(kHeaderFile);
        f["QMB_ADMN.USR"] = "old system file";
        f["qmb_file.dat"] = test::SetHeader(5.08f, "old");
        return f;
    }
    Files newSet() const { return test::SetFiles(4.01f, "new"); }
    Files twins() const { return test::SetFiles(4.01f, "new", true); }
    void fresh(const Files& files)
    {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        PutFiles(folder, files);
    }
    /// Runs the commit of the twins in a child that dies after the given
    /// step, as a kill would leave the folder; true when the commit ran to
    /// its end instead.
    bool commitStoppedAt(int step)
    {
        return stoppedAt([step] { SetCommitStepHook([step](int s) {
                                      if (s == step)
                                          _exit(0);
                                  }); },
                         [this] { return CopyTmpFile2usr(folder, 4, 4.01f, false); });
    }
    /// The same for the recovery of the folder.
    bool recoveryStoppedAt(int step)
    {
        return stoppedAt([step] { SetRecoveryStepHook([step](int s) {
                                      if (s == step)
                                          _exit(0);
                                  }); },
                         [this] { return RecoverCutOffSave(folder).outcome != CutOffSave::Failed; });
    }

private:
    static bool stoppedAt(const std::function<void()>& hook, const std::function<bool()>& work)
    {
        const pid_t child = fork();
        if (child == 0) {
            hook();
            _exit(work() ? 3 : 4);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 4) << "the work failed";
        return WIFEXITED(status) && WEXITSTATUS(status) == 3;
    }
};

/// The commit stopped dead after each of its steps.
class CutOffCommit : public CutOffSets, public ::testing::WithParamInterface<bool> {};

TEST_P(CutOffCommit, EveryStepEndsInTheOldSetOrTheNewOne)
{
    const bool damaged = GetParam();
    const Files oldFiles = oldSet();
    const Files newFiles = newSet();
    const Files twinFiles = twins();
    // The journal, every old file set aside, every twin put in place, every
    // old file removed, the journal removed.
    const int last = 2 + 2 * int(oldFiles.size()) + int(twinFiles.size());
    ASSERT_TRUE(QDir().mkpath(folder));
    PutFiles(folder, oldFiles);
    PutFiles(folder, twinFiles);
    QTemporaryDir copies;
    test::CommitCuts cuts(copies.path());
    ASSERT_TRUE(cuts.record(folder, [&] { return CopyTmpFile2usr(folder, 4, 4.01f, false); })) << cuts.why();
    ASSERT_EQ(cuts.lastStep(), last) << "every step was stopped after";
    for (int step = 1; step <= last; ++step) {
        SCOPED_TRACE("stopped after step " + std::to_string(step));
        ASSERT_TRUE(cuts.restore(step, folder));

        bool undo = false;
        if (damaged && QFile::exists(folder + "qmb_bd05.tmp")) {
            PutFiles(folder, {{"qmb_bd05.tmp", "new"}}); // cut short
            undo = true;
        }
        const CutOffSaveResult r = RecoverCutOffSave(folder);
        // The twin cut short is no copy of anything the journal names: it stays.
        Files expected = undo ? oldFiles : newFiles;
        if (undo)
            expected["qmb_bd05.tmp"] = "new";
        EXPECT_EQ(FolderSnapshot(folder), expected);
        EXPECT_FALSE(r.folderHadNoSet);
        EXPECT_EQ(r.outcome, step == last ? CutOffSave::None : undo ? CutOffSave::Undone : CutOffSave::Finished);
    }
}

INSTANTIATE_TEST_SUITE_P(Twins, CutOffCommit, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "OneCutShort" : "AsLeft"); });

TEST_F(CutOffRecovery, AJournalNamingAFileOutsideTheSetLeavesThatFileAlone)
{
    guard.allowErrors();
    Files set = test::SetFiles(5.08f, "old");
    set["keep_me.txt"] = "the user's";
    PutFiles(folder, set);
    PutFiles(folder, {{"qmb_admn.tmp", "new"}, {"QMB_FILE.TMP", "new header"}});
    SaveJournal j;
    j.asides = {{"keep_me.txt", ".keep_me.txt.0000abcd.bak", ContentOf("the user's")}};
    j.places = {{"QMB_FILE.TMP", "QMB_FILE.DAT", ContentOf("new header")}, {"qmb_admn.tmp", "qmb_admn.usr", ContentOf("new")}};
    const QByteArray text = JournalText(j);
    PutFiles(folder, {{kSaveJournalFile, text}});

    CutOffSaveResult r;
    EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
    Files expected = set;
    expected["qmb_admn.tmp"] = "new";
    expected["QMB_FILE.TMP"] = "new header";
    expected[kDamagedJournalFile] = text;
    Files found = FolderSnapshot(folder);
    EXPECT_EQ(found.erase(kUnresolvedSaveFile), 1u);
    EXPECT_EQ(found, expected) << "the journal cannot be trusted: every file stays as it lies, the user's too";
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
    EXPECT_EQ(guard.messages.asked.size(), 1u);
}

TEST_F(CutOffRecovery, AFolderThatShowsNoSureWayIsLeftAsItLiesAndSaysWhatIsMissingAndWhere)
{
    guard.allowErrors();
    // Two hidden files for one name, beside the header's twin.
    const Files left{{"QMB_FILE.TMP", "new header"},
                     {"QMB_FILE.DAT", "old header"},
                     {".qmb_admn.usr.00000001.bak", "one"},
                     {".qmb_admn.usr.00000002.bak", "other"},
                     {"qmb_bd01.usr", "old"}};
    PutFiles(folder, left);
    PutFiles(folder, {{kSaveJournalFile, "damaged"}});

    CutOffSaveResult r;
    EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r)) << "the folder is not refused";
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
    Files expected = left;
    expected[kDamagedJournalFile] = "damaged";
    Files found = FolderSnapshot(folder);
    EXPECT_EQ(found.erase(kUnresolvedSaveFile), 1u) << "the folder remembers it";
    EXPECT_EQ(found, expected);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, "Interrupted Save");
    EXPECT_EQ(guard.messages.asked[0].text,
              "The last save to " + folder +
                  " was interrupted before it was complete.  Its journal could not be read and has been kept as "
                  "qmb_save.jnl.damaged.  The files could not be restored with certainty and have been left as they "
                  "are.  Show Details lists the files.");
    EXPECT_EQ(guard.messages.asked[0].details.toStdString(),
              ("These files of the set are missing: qmb_admn.usr.\n\nThe files the save set aside lie in " + folder +
                  " as .qmb_admn.usr.00000001.bak, .qmb_admn.usr.00000002.bak.\n\nThe files the save wrote lie in " +
                  folder +
                  " as QMB_FILE.TMP.\n\n\"Put back the earlier set\" is not offered: The folder does not tell how "
                  "far the save came.\n\"Keep the set the save wrote\" is not offered: The folder does not tell how "
                  "far the save came.")
                  .toStdString());
    // A second damaged journal does not overwrite the first one kept.
    PutFiles(folder, {{kSaveJournalFile, "damaged again"}});
    EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
    EXPECT_EQ(r.journalKeptAs, kDamagedJournalFile + "2");
    EXPECT_EQ(test::FileBytes(folder + kDamagedJournalFile), "damaged");
    EXPECT_EQ(test::FileBytes(folder + kDamagedJournalFile + "2"), "damaged again");
}

enum class Damage { CutShort, BitChanged, NameOutside };

QByteArray Damaged(const QByteArray& text, Damage damage)
{
    switch (damage) {
    case Damage::CutShort:
        return text.left(text.size() / 2);
    case Damage::BitChanged: {
        QByteArray changed = text;
        changed[text.size() / 3] = char(changed[text.size() / 3] ^ 0x01);
        return changed;
    }
    case Damage::NameOutside: {
        // Whole and well formed, but for one name that leads out of the folder.
        QByteArray body = text.left(text.lastIndexOf("end\t"));
        const QByteArray before = body;
        body.replace("\tqmb_admn.tmp\t", "\t../qmb_admn.tmp\t");
        EXPECT_NE(body, before);
        return body + "end\t" + JournalDigest(body).toHex() + '\n';
    }
    }
    return text;
}

struct DamageCase {
    const char* name;
    Damage damage;
    bool ownFolder; ///< over an old set, or into an empty folder
};

/// A commit stopped dead after each of its steps whose journal is then
/// damaged as no kill or power cut damages it: one byte of it changed or
/// half of it lost leaves one copy whole, which finishes the commit as an
/// undamaged journal does; a name that leads out of the folder, in both
/// copies, leaves nothing to go by.
class DamagedJournal : public CutOffSets, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedJournal, EveryStepEndsInTheNewSetOrLeavesEveryFileAsItLies)
{
    guard.allowErrors();
    const DamageCase c = GetParam();
    const Files oldFiles = c.ownFolder ? oldSet() : Files{};
    const Files newFiles = newSet();
    const Files twinFiles = twins();
    // The journal, every old file set aside, every twin put in place (the
    // last of them at step `placed`), every old file removed, the journal removed.
    const int placed = 1 + int(oldFiles.size()) + int(twinFiles.size());
    const int last = placed + int(oldFiles.size()) + 1;
    // Before the first set-aside, among the set-asides, among the renames (the
    // first, and half of them), every twin in place, among the removals.
    const int stops[] = {1, 1 + int(oldFiles.size()) / 2, 1 + int(oldFiles.size()) + 1,
                         1 + int(oldFiles.size()) + int(twinFiles.size()) / 2, placed, placed + int(oldFiles.size()) / 2};
    const bool readable = c.damage != Damage::NameOutside;
    for (const int step : stops) {
        SCOPED_TRACE("stopped after step " + std::to_string(step));
        ASSERT_LT(step, last);
        fresh(oldFiles);
        PutFiles(folder, twinFiles);
        ASSERT_FALSE(commitStoppedAt(step));
        const QByteArray damaged = Damaged(test::FileBytes(folder + kSaveJournalFile), c.damage);
        test::PutFile(folder + kSaveJournalFile, damaged);

        guard.messages.asked.clear();
        Files expected = FolderSnapshot(folder);
        expected.erase(kSaveJournalFile);
        expected.erase(kSetFolderLockFile); // the stopped commit's
        const Files lying = expected;
        CutOffSaveResult r;
        EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
        if (readable)
            expected = newFiles;
        else
            expected[kDamagedJournalFile] = damaged;
        Files found = FolderSnapshot(folder);
        EXPECT_EQ(found.erase(kUnresolvedSaveFile), readable ? 0u : 1u);
        EXPECT_EQ(found, expected);
        EXPECT_EQ(r.outcome, readable ? CutOffSave::Finished : CutOffSave::Unresolved);
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        const QString told = guard.messages.asked[0].text;
        EXPECT_TRUE(told.contains(folder + " was interrupted"));
        EXPECT_EQ(told.contains("kept as " + kDamagedJournalFile + "."), !readable) << told.toStdString();
        EXPECT_EQ(told.contains("has now been completed."), readable) << told.toStdString();

        // The next open finds it as it was left and says the same; the next
        // save moves what lay there into a folder of its own and goes through.
        // (Where the commit had ended but for its journal, nothing of the
        // save is left to tell of.)
        const bool leftovers = std::any_of(lying.begin(), lying.end(), [](const auto& f) {
            return f.first.endsWith(".bak") || f.first.endsWith(".tmp", Qt::CaseInsensitive);
        });
        EXPECT_EQ(RecoverCutOffSaveAndTell(folder, &r), true);
        EXPECT_EQ(r.outcome, readable || !leftovers ? CutOffSave::None : CutOffSave::Unresolved);
        if (!readable && leftovers) {
            ASSERT_EQ(guard.messages.asked.size(), 2u);
            EXPECT_EQ(guard.messages.asked[1].text, told);
        }
        const Files before = FolderSnapshot(folder);
        EXPECT_TRUE(MoveSaveLeftovers(folder));
        PutFiles(folder, twinFiles);
        EXPECT_TRUE(CopyTmpFile2usr(folder, 4, 4.01f, false));
        // The damaged journal goes with the files it describes, and every
        // file that lay there keeps its bytes under a name a file manager shows.
        // (Where the commit had ended but for its journal, the damaged
        // journal is all there is to move.)
        EXPECT_EQ(FolderSnapshot(folder), newFiles);
        const QStringList kept = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(kept.size(), readable ? 0 : 1);
        if (!readable) {
            Files moved;
            if (leftovers) {
                for (const auto& [name, bytes] : before)
                    moved[LeftoverName(name)] = bytes;
            } else {
                moved[LeftoverName(kDamagedJournalFile)] = damaged;
            }
            Files there = FolderSnapshot(folder + kept[0] + "/");
            // (Beside them the record of their roles, which stays.)
            EXPECT_EQ(there.erase(kLeftoversRecordFile), 1u);
            EXPECT_EQ(there, moved) << "every file that lay there, whole";
            for (const auto& [name, bytes] : lying)
                EXPECT_TRUE(!leftovers || moved.count(LeftoverName(name))) << name.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedJournal,
                         ::testing::Values(DamageCase{"CutShort", Damage::CutShort, true},
                                           DamageCase{"BitChanged", Damage::BitChanged, true},
                                           DamageCase{"NameOutside", Damage::NameOutside, true},
                                           DamageCase{"CutShortIntoAnEmptyFolder", Damage::CutShort, false},
                                           DamageCase{"BitChangedIntoAnEmptyFolder", Damage::BitChanged, false},
                                           DamageCase{"NameOutsideIntoAnEmptyFolder", Damage::NameOutside, false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The folder as each folder sync of a commit or a recovery found it.
class SyncLog {
public:
    explicit SyncLog(QString folder, std::function<bool(const Files&)> fails = {})
        : folder_(std::move(folder)), fails_(std::move(fails))
    {
        SetSyncHook([this](const QString& path) {
            if (!QFileInfo(path).isDir())
                return true;
            const Files now = FolderSnapshot(folder_);
            seen.push_back(now);
            return !(fails_ && fails_(now));
        });
    }
    ~SyncLog() { SetSyncHook([](const QString&) { return true; }); }
    SyncLog(const SyncLog&) = delete;
    SyncLog& operator=(const SyncLog&) = delete;

    std::vector<Files> seen;

    /// A power cut keeps what the last sync saw and any part of what came
    /// after it: the journal must not go in one stretch with a file set
    /// aside, or that file would lie there for good.
    void expectTheJournalOutlivesTheFilesSetAside() const
    {
        std::vector<Files> states = seen;
        states.push_back(FolderSnapshot(folder_));
        for (std::size_t i = 0; i + 1 < states.size(); ++i) {
            if (!states[i].count(kSaveJournalFile) || states[i + 1].count(kSaveJournalFile))
                continue;
            for (const auto& [name, bytes] : states[i])
                EXPECT_FALSE(name.endsWith(".bak")) << name.toStdString() << " goes with the journal, unsynced";
        }
    }

private:
    QString folder_;
    std::function<bool(const Files&)> fails_;
};

bool HasTwin(const Files& files)
{
    return std::any_of(files.begin(), files.end(), [](const auto& f) { return f.first.endsWith(".tmp", Qt::CaseInsensitive); });
}

TEST_F(CutOffSets, ACommitSyncsTheFolderAfterItsFilesSetAsideGoAndBeforeItsJournalDoes)
{
    fresh(oldSet());
    PutFiles(folder, twins());
    SyncLog log(folder);
    ASSERT_TRUE(CopyTmpFile2usr(folder, 4, 4.01f, false));
    EXPECT_EQ(FolderSnapshot(folder), newSet());
    log.expectTheJournalOutlivesTheFilesSetAside();
}

TEST_F(CutOffSets, ARecoverySyncsTheFolderAfterTheFilesItRemovesAndBeforeTheJournalGoes)
{
    const int asides = int(oldSet().size());
    const int placed = 1 + asides + int(twins().size());
    for (const bool undo : {false, true}) {
        SCOPED_TRACE(undo ? "undoing" : "finishing");
        fresh(oldSet());
        PutFiles(folder, twins());
        ASSERT_FALSE(commitStoppedAt(undo ? 1 + asides + 5 : placed));
        if (undo)
            PutFiles(folder, {{"qmb_bd15.tmp", "cut short"}});
        SyncLog log(folder);
        EXPECT_EQ(RecoverCutOffSave(folder).outcome, undo ? CutOffSave::Undone : CutOffSave::Finished);
        Files expected = undo ? oldSet() : newSet();
        if (undo)
            expected["qmb_bd15.tmp"] = "cut short"; // no copy of anything the journal names
        EXPECT_EQ(FolderSnapshot(folder), expected);
        log.expectTheJournalOutlivesTheFilesSetAside();
    }
}

TEST_F(CutOffSets, AFolderSyncThatFailsAfterTheRenamesFailsTheSaveAndTheNextOpenFinishesIt)
{
    guard.allowErrors();
    fresh(oldSet());
    PutFiles(folder, twins());
    {
        // The sync that would make the new set durable: every twin in place,
        // the journal still there.
        SyncLog log(folder, [](const Files& now) { return now.count(kSaveJournalFile) && !HasTwin(now); });
        EXPECT_FALSE(CopyTmpFile2usr(folder, 4, 4.01f, false));
    }
    EXPECT_TRUE(QFile::exists(folder + kSaveJournalFile));
    const CutOffSaveResult r = RecoverCutOffSave(folder);
    EXPECT_EQ(r.outcome, CutOffSave::Finished);
    EXPECT_EQ(FolderSnapshot(folder), newSet());
}

/// How a recovery is made to work: it finishes the commit, undoes it (a twin
/// cut short), or reads the journal from its first copy (the second cut short).
enum class RecoveryKind { Finishing, Undoing, FromTheJournalsFirstCopy };

struct RecoveryCase {
    const char* name;
    RecoveryKind kind;
};

/// A recovery stopped dead after each of its steps, then run again.
class CutOffRecoveryStep : public CutOffSets, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(CutOffRecoveryStep, EveryStepOfTheRecoveryEndsInTheOldSetOrTheNewOne)
{
    guard.allowErrors();
    const RecoveryKind kind = GetParam().kind;
    const Files oldFiles = oldSet();
    const Files newFiles = newSet();
    const int asides = int(oldFiles.size());
    const int placed = 1 + asides + int(twins().size());
    // Commits stopped among the set-asides, among the renames (the header, the
    // system file and three boards in place, qmb_bd15's twin not yet) and
    // among the removals.
    std::vector<int> commitStops{1 + asides / 2, 1 + asides + 5};
    if (kind == RecoveryKind::Finishing)
        commitStops = {1 + asides + 5, placed + asides / 2};
    else if (kind == RecoveryKind::FromTheJournalsFirstCopy)
        commitStops.push_back(placed + asides / 2);
    for (const int commitStop : commitStops) {
        // The folder as the commit left it, once.
        fresh(oldFiles);
        PutFiles(folder, twins());
        ASSERT_FALSE(commitStoppedAt(commitStop));
        if (kind == RecoveryKind::Undoing) {
            ASSERT_TRUE(QFile::exists(folder + "qmb_bd15.tmp"));
            PutFiles(folder, {{"qmb_bd15.tmp", "cut short"}});
        }
        if (kind == RecoveryKind::FromTheJournalsFirstCopy)
            PutFiles(folder, {{kSaveJournalFile, test::FileBytes(folder + kSaveJournalFile).chopped(5)}});
        Files expected = kind == RecoveryKind::Undoing ? oldFiles : newFiles;
        if (kind == RecoveryKind::Undoing)
            expected["qmb_bd15.tmp"] = "cut short"; // no copy of anything the journal names
        // The recovery runs once, the folder kept after each of its steps.
        SCOPED_TRACE("commit stopped after step " + std::to_string(commitStop));
        QTemporaryDir copies;
        test::CommitCuts cuts(copies.path(), test::CutSteps::OfTheRecovery);
        ASSERT_TRUE(cuts.record(folder, [this] { return RecoverCutOffSave(folder).outcome != CutOffSave::Failed; }))
            << cuts.why();
        const int last = cuts.lastStep();
        EXPECT_GE(last, 3) << "the recovery took steps";
        // The folder as the recovery left it when it ran to its end (0), then
        // as each of its steps left it, recovered again.
        for (int step = 0; step <= last; ++step) {
            SCOPED_TRACE(step == 0 ? std::string("recovery run to its end")
                                   : "recovery stopped after step " + std::to_string(step));
            if (step > 0) {
                ASSERT_TRUE(cuts.restore(step, folder));
            }
            const CutOffSaveResult r = RecoverCutOffSave(folder);
            EXPECT_EQ(FolderSnapshot(folder), expected);
            if (step > 0) {
                EXPECT_NE(r.outcome, CutOffSave::Failed);
            }
            EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::None);
            if (HasFailure())
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CutOffRecoveryStep,
                         ::testing::Values(RecoveryCase{"Finishing", RecoveryKind::Finishing},
                                           RecoveryCase{"Undoing", RecoveryKind::Undoing},
                                           RecoveryCase{"FromTheJournalsFirstCopy", RecoveryKind::FromTheJournalsFirstCopy}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A folder in memory where one name cannot be taken the first time.
using RefusingFolder = test::model::RefusingOnce<test::model::MemoryFolder>;

/// The commit's plan, carried out by the recovery's executor over a folder
/// in memory as over the disk: the new set takes the finals' names and
/// nothing of the old one or of the commit's own is left, each step counted
/// as on disk; where a twin cannot take its name, every file moved goes back
/// and the journal goes.
TEST(CommitPlan, TheExecutorPutsTheNewSetInPlaceOrEveryFileBack)
{
    const Files oldSet = test::SetFiles(4.01f, "old"), twins = test::SetFiles(4.01f, "new", true);
    SaveJournal j;
    quint32 random = 0x10000000u;
    for (const auto& [name, bytes] : oldSet)
        j.asides.push_back({name, AsideName(name, ++random), ContentOf(bytes)});
    for (const auto& [twin, bytes] : twins)
        j.places.push_back({twin, test::model::FinalOfTwin(twin), ContentOf(bytes)});
    Files start = oldSet;
    start.insert(twins.begin(), twins.end());
    const test::model::MemoryFolder before = test::model::InMemory(start);

    test::model::MemoryFolder whole = before;
    std::vector<int> steps;
    SetCommitStepHook([&](int s) { steps.push_back(s); });
    EXPECT_TRUE(CarryOutCommit(whole, PlanCommit(j), "/the/set/"));
    SetCommitStepHook({});
    EXPECT_TRUE(test::model::IsExactly(whole, test::model::ModelSet(test::SetFiles(4.01f, "new"))));
    EXPECT_FALSE(whole.files.contains(kSaveJournalFile));
    ASSERT_EQ(steps.size(), 2 * j.asides.size() + j.places.size() + 2);
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], int(i) + 1);

    for (const JournalPlace& p : j.places) {
        SCOPED_TRACE(p.finalName.toStdString());
        RefusingFolder refusing(before, p.finalName);
        EXPECT_FALSE(CarryOutCommit(refusing, PlanCommit(j), "/the/set/"));
        EXPECT_TRUE(test::model::SameSetFiles(refusing, before)) << "not every file went back";
        EXPECT_FALSE(refusing.files.contains(kSaveJournalFile));
    }
}

} // namespace
