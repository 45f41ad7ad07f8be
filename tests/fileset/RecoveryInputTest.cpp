// What the recovery reads. A save cut off by the program's earlier version,
// whose journal is of its own format (one copy, no contents of the files it
// sets aside): the recovery finishes it where every content it writes lies
// in the folder, and otherwise says that the journal is of an earlier
// version (not that it is damaged) and leaves every file as it lies. And
// the journal's own durability: the journal and every twin reach the disk
// before the commit's first rename. (A folder whose names show nothing to
// recover: model/QuietFoldersTest.cpp.)
#include "SetFolderFixture.h"

#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/Decision.h"
#include "fileset/SetFolderLock.h"
#include "support/CommitCuts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace qmb;

namespace earlier_journal {

using Files = test::FolderFiles;
using test::FolderSnapshot;
using test::PutFiles;

/// The bytes the earlier version's writer gave a commit's journal: its head
/// line, a line for each file set aside (its name and its hidden name),
/// each twin put in place (with the size and digest of what it holds) and
/// each final removed, then an end line with the digest of all before it.
/// recovery: as that version's recovery wrote it in place of a journal it
/// could not read ("undo": put back whatever the twins hold).
QByteArray EarlierJournalText(const SaveJournal& j, bool recovery = false)
{
    QByteArray out = "QMB save journal 1\n";
    if (recovery)
        out += "undo\n";
    for (const JournalAside& a : j.asides)
        out += "aside\t" + a.original.toUtf8() + '\t' + a.aside.toUtf8() + '\n';
    for (const JournalPlace& p : j.places)
        out += "place\t" + p.twin.toUtf8() + '\t' + p.finalName.toUtf8() + '\t' +
               QByteArray::number(p.content.size) + '\t' + p.content.digest.toHex() + '\n';
    for (const QString& r : j.removes)
        out += "remove\t" + r.toUtf8() + '\n';
    return out + "end\t" + QCryptographicHash::hash(out, QCryptographicHash::Sha256).toHex() + '\n';
}

/// Puts the journal of the commit that lies in the folder back as the
/// earlier version wrote it (a file of its own: the folder's files may be
/// links to kept copies).
void MakeJournalEarlier(const QString& folder, bool recovery = false)
{
    SaveJournal j;
    ASSERT_TRUE(ParseJournal(test::FileBytes(folder + kSaveJournalFile), j));
    ASSERT_TRUE(QFile::remove(folder + kSaveJournalFile));
    test::PutFile(folder + kSaveJournalFile, EarlierJournalText(j, recovery));
}

TEST(EarlierJournalText, ReadsBackAsTheCommitOfAnEarlierVersion)
{
    SaveJournal j;
    j.asides = {{"qmb_admn.usr", ".qmb_admn.usr.0000abcd.bak", ContentOf("old")}};
    j.places = {{"qmb_admn.tmp", "qmb_admn.usr", ContentOf("new")}, {"QMB_FILE.TMP", "QMB_FILE.DAT", ContentOf("h")}};
    j.removes = {"qmb_rly.usr"};
    SaveJournal back;
    ASSERT_TRUE(ParseJournal(EarlierJournalText(j), back));
    EXPECT_EQ(back.written, SaveJournal::Written::EarlierCommit);
    ASSERT_EQ(back.asides.size(), 1);
    EXPECT_EQ(back.asides[0].aside, j.asides[0].aside);
    ASSERT_EQ(back.places.size(), 2);
    EXPECT_EQ(back.places[1].content, j.places[1].content) << "the content it writes";
    EXPECT_EQ(back.removes, j.removes);
    ASSERT_TRUE(ParseJournal(EarlierJournalText(j, true), back));
    EXPECT_EQ(back.written, SaveJournal::Written::EarlierRecovery);
    // One byte changed: damaged, as any journal.
    QByteArray changed = EarlierJournalText(j);
    changed[30] = char(changed[30] ^ 1);
    EXPECT_FALSE(ParseJournal(changed, back));
    EXPECT_FALSE(ParseJournal(EarlierJournalText(j).chopped(3), back));
}

/// A format 5.08 set saved over its own folder or into an empty one.
struct EarlierCase {
    const char* name;
    bool ownFolder;
};

class EarlierCommit : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<EarlierCase> {};

TEST_P(EarlierCommit, EveryStepIsFinishedFromTheEarlierJournal)
{
    const Files oldFiles = GetParam().ownFolder ? test::SetFiles(5.08f, "old") : Files{};
    const Files newFiles = test::SetFiles(5.08f, "new");
    const QString work = folder + "set/";
    ASSERT_TRUE(QDir().mkpath(work));
    PutFiles(work, oldFiles);
    PutFiles(work, test::SetFiles(5.08f, "new", true));
    // The journal, every old file set aside, every twin put in place, every
    // old file removed, the journal removed: the earlier version's commit
    // took the same steps.
    const int last = 2 + 2 * int(oldFiles.size()) + int(newFiles.size());
    test::CommitCuts cuts(folder + "cuts");
    ASSERT_TRUE(cuts.record(work, [&] { return CopyTmpFile2usr(work, 4, 5.08f, false); })) << cuts.why();
    ASSERT_EQ(cuts.lastStep(), last);
    for (int step = 1; step < last; ++step) {
        SCOPED_TRACE("stopped after step " + std::to_string(step));
        ASSERT_TRUE(cuts.restore(step, work));
        ASSERT_NO_FATAL_FAILURE(MakeJournalEarlier(work));
        guard.messages.asked.clear();
        CutOffSaveResult r;
        ASSERT_TRUE(RecoverCutOffSaveAndTell(work, &r));
        EXPECT_EQ(r.outcome, CutOffSave::Finished);
        Files found = FolderSnapshot(work);
        found.erase(kSetFolderLockFile);
        EXPECT_EQ(found, newFiles) << "the new set, byte for byte, and nothing else";
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        EXPECT_EQ(guard.messages.asked[0].text, "The last save to " + work +
                                                    " was interrupted before it was complete.  The save has now "
                                                    "been completed.");
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, EarlierCommit,
                         ::testing::Values(EarlierCase{"OwnFolder", true}, EarlierCase{"EmptyFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// What is done to a folder that an earlier version's commit was cut off in
/// before it is opened.
struct UnprovenCase {
    const char* name;
    /// How far the commit came: 1 + the files set aside + this many twins in place.
    int placed;
    void (*change)(const QString& folder);
};

class EarlierUnproven : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<UnprovenCase> {};

TEST_P(EarlierUnproven, IsSaidToBeOfAnEarlierVersionAndEveryFileStaysAsItLies)
{
    guard.allowErrors();
    const Files oldFiles = test::SetFiles(5.08f, "old");
    const QString work = folder + "set/";
    ASSERT_TRUE(QDir().mkpath(work));
    PutFiles(work, oldFiles);
    PutFiles(work, test::SetFiles(5.08f, "new", true));
    const int step = 1 + int(oldFiles.size()) + GetParam().placed;
    test::CommitCuts cuts(folder + "cuts");
    ASSERT_TRUE(cuts.record(work, [&] { return CopyTmpFile2usr(work, 4, 5.08f, false); },
                            [&](int s) { return s == step; }))
        << cuts.why();
    ASSERT_TRUE(cuts.restore(step, work));
    GetParam().change(work);
    Files lying = FolderSnapshot(work);
    lying.erase(kSetFolderLockFile);
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE("open " + std::to_string(open));
        guard.messages.asked.clear();
        CutOffSaveResult r;
        ASSERT_TRUE(RecoverCutOffSaveAndTell(work, &r));
        EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
        EXPECT_TRUE(r.journalKeptAs.isEmpty());
        Files found = FolderSnapshot(work);
        found.erase(kSetFolderLockFile);
        EXPECT_EQ(found.erase(kUnresolvedSaveFile), 1u);
        EXPECT_EQ(found, lying) << "every file as it lay, the journal too";
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        const QString text = guard.messages.asked[0].text;
        EXPECT_TRUE(text.startsWith("The last save to " + work +
                                    " was interrupted before it was complete.  Its journal was written by an "
                                    "earlier version of the program and does not show that the save can be "
                                    "completed.  The files could not be restored with certainty and have been "
                                    "left as they are."))
            << text.toStdString();
        EXPECT_FALSE(text.contains("could not be read")) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, EarlierUnproven,
    ::testing::Values(
        // A twin still waiting for its place was cut short (a disk lost its end).
        UnprovenCase{"ATwinCutShort", 3,
                     [](const QString& folder) {
                         ASSERT_NO_FATAL_FAILURE(MakeJournalEarlier(folder));
                         ASSERT_TRUE(QFile::remove(folder + "qmb_bd10.tmp"));
                         test::PutFile(folder + "qmb_bd10.tmp", "new");
                     }},
        // A placed file changed by hand.
        UnprovenCase{"APlacedFileChanged", 8,
                     [](const QString& folder) {
                         ASSERT_NO_FATAL_FAILURE(MakeJournalEarlier(folder));
                         ASSERT_TRUE(QFile::remove(folder + "qmb_admn.usr"));
                         test::PutFile(folder + "qmb_admn.usr", "changed");
                     }},
        // Written by that version's recovery in place of one it could not
        // read: what it guessed from the folder proves nothing.
        UnprovenCase{"WrittenByItsRecovery", 5,
                     [](const QString& folder) { ASSERT_NO_FATAL_FAILURE(MakeJournalEarlier(folder, true)); }}),
    [](const auto& info) { return std::string(info.param.name); });

/// The commit's syncs, each with the folder's entries and the synced file's
/// bytes as they were then, and its steps.
class DurabilityLog {
public:
    struct Event {
        enum Kind { FileSync, FolderSync, Step } kind;
        QString name;     ///< FileSync: the file's name
        QByteArray bytes; ///< FileSync: what it held
        Files folder;     ///< the folder as it was
    };

    explicit DurabilityLog(QString folder) : folder_(std::move(folder))
    {
        SetSyncHook([this](const QString& path) {
            const QFileInfo info(path);
            if (info.isDir())
                events.push_back({Event::FolderSync, {}, {}, FolderSnapshot(folder_)});
            else
                events.push_back({Event::FileSync, info.fileName(), test::FileBytes(path), FolderSnapshot(folder_)});
            return true;
        });
        SetCommitStepHook([this](int) { events.push_back({Event::Step, {}, {}, FolderSnapshot(folder_)}); });
    }
    ~DurabilityLog()
    {
        SetSyncHook([](const QString&) { return true; });
        SetCommitStepHook({});
    }
    DurabilityLog(const DurabilityLog&) = delete;
    DurabilityLog& operator=(const DurabilityLog&) = delete;

    std::vector<Event> events;

private:
    QString folder_;
};

struct DurabilityCase {
    const char* name;
    bool ownFolder;
};

class JournalDurability : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<DurabilityCase> {};

TEST_P(JournalDurability, TheJournalAndEveryTwinAreSyncedBeforeTheFirstRename)
{
    const Files twins = test::SetFiles(5.08f, "new", true);
    const Files before = GetParam().ownFolder ? test::SetFiles(5.08f, "old") : Files{};
    PutFiles(folder, before);
    PutFiles(folder, twins);
    DurabilityLog log(folder);
    ASSERT_TRUE(CopyTmpFile2usr(folder, 4, 5.08f, false));

    // The first step that renames one of the set's files: a file set aside
    // appears, or a twin goes.
    Files start = before;
    start.insert(twins.begin(), twins.end());
    std::size_t first = log.events.size();
    for (std::size_t i = 0; i < log.events.size() && first == log.events.size(); ++i) {
        if (log.events[i].kind != DurabilityLog::Event::Step)
            continue;
        const Files& now = log.events[i].folder;
        for (const auto& [name, bytes] : now)
            if (name.endsWith(".bak"))
                first = i;
        for (const auto& [name, bytes] : twins)
            if (!now.count(name))
                first = i;
    }
    ASSERT_LT(first, log.events.size()) << "no file of the set was renamed";
    const Files& renamed = log.events[first].folder;
    ASSERT_TRUE(renamed.count(kSaveJournalFile)) << "the journal lies in place at the first rename";
    const QByteArray journal = renamed.at(kSaveJournalFile);

    // Before it: each twin synced as it then was, the journal synced with
    // the bytes it has in place (under the name it is written as), and the
    // folder synced once the journal lay there.
    std::map<QString, bool> synced;
    bool journalSynced = false, folderSynced = false;
    for (std::size_t i = 0; i < first; ++i) {
        const DurabilityLog::Event& e = log.events[i];
        if (e.kind == DurabilityLog::Event::FileSync) {
            if (twins.count(e.name) && e.bytes == twins.at(e.name))
                synced[e.name] = true;
            if (e.name == kSaveJournalTmpFile && e.bytes == journal)
                journalSynced = true;
        } else if (e.kind == DurabilityLog::Event::FolderSync && journalSynced && e.folder.count(kSaveJournalFile) &&
                   e.folder.at(kSaveJournalFile) == journal) {
            folderSynced = true;
        }
    }
    for (const auto& [name, bytes] : twins)
        EXPECT_TRUE(synced[name]) << name.toStdString() << " is not synced before the first rename";
    EXPECT_TRUE(journalSynced) << "the journal is not synced before the first rename";
    EXPECT_TRUE(folderSynced) << "the folder is not synced with the journal in place before the first rename";
}

INSTANTIATE_TEST_SUITE_P(Commits, JournalDurability,
                         ::testing::Values(DurabilityCase{"OverItsOwnFolder", true},
                                           DurabilityCase{"IntoAnEmptyFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace earlier_journal
