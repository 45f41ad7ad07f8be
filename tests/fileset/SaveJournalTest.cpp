// The commit's journal and the recovery of a commit cut off in a folder:
// what the journal accepts as whole, what a recovery does with a folder it
// cannot trust, and every step of a commit over files in another case and
// files the new format no longer uses.
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/SaveJournal.h"
#include "support/CommitCuts.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <unistd.h>

using namespace qmb;

namespace {

using Files = std::map<QString, QByteArray>;

Files Snapshot(const QString& folder)
{
    Files m;
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        m[e] = test::FileBytes(folder + e);
    return m;
}

void Put(const QString& folder, const Files& files)
{
    for (const auto& [name, bytes] : files)
        test::PutFile(folder + name, bytes);
}

SaveJournal SampleJournal()
{
    SaveJournal j;
    j.asides = {{"qmb_admn.usr", ".qmb_admn.usr.0000abcd.bak"}, {"QMB_FILE.DAT", ".QMB_FILE.DAT.1234abcd.bak"}};
    j.places = {{"qmb_admn.tmp", "qmb_admn.usr", 3, JournalDigest("new")},
                {"QMB_FILE.TMP", "QMB_FILE.DAT", 0, JournalDigest("")}};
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
    }
    for (qsizetype i = 0; i < j.places.size(); ++i) {
        EXPECT_EQ(back.places[i].twin, j.places[i].twin);
        EXPECT_EQ(back.places[i].finalName, j.places[i].finalName);
        EXPECT_EQ(back.places[i].size, j.places[i].size);
        EXPECT_EQ(back.places[i].digest, j.places[i].digest);
    }
}

TEST(SaveJournalText, EveryCutShortOrChangedJournalIsRefused)
{
    const QByteArray text = JournalText(SampleJournal());
    SaveJournal back;
    for (qsizetype n = 0; n < text.size(); ++n)
        EXPECT_FALSE(ParseJournal(text.left(n), back)) << "cut after " << n << " bytes";
    for (qsizetype i = 0; i < text.size(); ++i) {
        QByteArray changed = text;
        changed[i] = char(changed[i] ^ 0x01);
        EXPECT_FALSE(ParseJournal(changed, back)) << "byte " << i << " changed";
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

/// A folder of its own, the context scripted.
class CutOffRecovery : public ::testing::Test {
protected:
    test::ContextGuard guard;
    QTemporaryDir dir;
    QString folder = dir.path() + "/";
};

TEST_F(CutOffRecovery, TwinsOfASaveCutOffBeforeItsCommitGoQuietly)
{
    const Files set{{"QMB_FILE.DAT", "header"}, {"qmb_admn.usr", "admin"}, {"notes.txt", "the user's"}};
    Put(folder, set);
    Put(folder, {{"qmb_admn.tmp", "half"}, {"QMB_FILE.TMP", "h"}, {kSaveJournalTmpFile, "QMB save"}});

    const CutOffSaveResult r = RecoverCutOffSave(folder);
    EXPECT_EQ(r.outcome, CutOffSave::None);
    EXPECT_EQ(Snapshot(folder), set);
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(CutOffRecovery, AJournalThatCannotBeReadLeavesTheFolderAsItIsAndSaysSo)
{
    guard.allowErrors();
    const Files left{{"qmb_admn.tmp", "new"}, {".qmb_admn.usr.0000abcd.bak", "old"}, {kSaveJournalFile, "QMB save journal 1\n"}};
    Put(folder, left);

    CutOffSaveResult r;
    EXPECT_FALSE(RecoverCutOffSaveAndTell(folder, &r));
    EXPECT_EQ(r.outcome, CutOffSave::Failed);
    EXPECT_EQ(Snapshot(folder), left) << "nothing is guessed";
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, "Interrupted Save");
    EXPECT_EQ(guard.messages.asked[0].text, "The last save to " + folder +
                                                " was interrupted before it was complete.  The files could not be "
                                                "restored.");
    // Neither the commit nor a save goes on over it.
    EXPECT_FALSE(CopyTmpFile2usr(folder, 4, 5.08f, false));
    EXPECT_EQ(Snapshot(folder), left);
}

/// A commit of a format 4.01 set over a format 5.08 set whose system file
/// and header lie in another case, stopped dead after each of its steps.
class CutOffCommit : public CutOffRecovery, public ::testing::WithParamInterface<bool> {
protected:
    Files oldSet() const
    {
        Files f;
        for (int n = 1; n <= kMaxFileNo; ++n)
            if (FileIsUsed(n, 4, 5.08f))
                f[UsrFileName(n)] = "old " + QByteArray::number(n);
        f.erase("qmb_admn.usr");
        f["QMB_ADMN.USR"] = "old system file";
        f["qmb_file.dat"] = "old header";
        return f;
    }
    Files newSet() const
    {
        Files f;
        for (int n = 1; n <= kMaxFileNo; ++n)
            if (FileIsUsed(n, 4, 4.01f))
                f[UsrFileName(n)] = "new " + QByteArray::number(n);
        f[kHeaderFile] = "new header";
        return f;
    }
    Files twins() const
    {
        Files f;
        for (int n = 1; n <= kMaxFileNo; ++n)
            if (FileIsUsed(n, 4, 4.01f))
                f[TmpFileName(n)] = "new " + QByteArray::number(n);
        f[kHeaderTmpFile] = "new header";
        return f;
    }
};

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
    Put(folder, oldFiles);
    Put(folder, twinFiles);
    QTemporaryDir copies;
    test::CommitCuts cuts(copies.path());
    ASSERT_TRUE(cuts.record(folder, [&] { return CopyTmpFile2usr(folder, 4, 4.01f, false); })) << cuts.why();
    ASSERT_EQ(cuts.lastStep(), last) << "every step was stopped after";
    for (int step = 1; step <= last; ++step) {
        SCOPED_TRACE("stopped after step " + std::to_string(step));
        ASSERT_TRUE(cuts.restore(step, folder));

        bool undo = false;
        if (damaged && QFile::exists(folder + "qmb_bd05.tmp")) {
            Put(folder, {{"qmb_bd05.tmp", "new"}}); // cut short
            undo = true;
        }
        const CutOffSaveResult r = RecoverCutOffSave(folder);
        EXPECT_EQ(Snapshot(folder), undo ? oldFiles : newFiles);
        EXPECT_FALSE(r.folderHadNoSet);
        EXPECT_EQ(r.outcome, step == last ? CutOffSave::None : undo ? CutOffSave::Undone : CutOffSave::Finished);
    }
}

INSTANTIATE_TEST_SUITE_P(Twins, CutOffCommit, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "OneCutShort" : "AsLeft"); });

} // namespace
