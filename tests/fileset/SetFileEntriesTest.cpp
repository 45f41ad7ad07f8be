// What a save's own steps leave where its commit failed and its journal
// stays (no file the journal names is removed, by the commit's undoing or
// by the removal of the twins), and entries of a set's folder that no save
// left: each dealt with once and told for what it is.
#include "SetFolderFixture.h"

#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/SetFileIO.h"
#include "fileset/recovery/Executor.h"
#include "fileset/recovery/JournalFormat.h"
#include "support/FileBytes.h"
#include "support/RecoveryModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace qmb::test::setentries {
namespace {

/// The names of a folder's files, with a mark where two folders differ in content.
std::string Names(const FolderFiles& files, const FolderFiles& other = {})
{
    std::string out;
    for (const auto& [name, bytes] : files) {
        const auto o = other.find(name);
        out += name.toStdString() + (o != other.end() && o->second != bytes ? "(differs) " : " ");
    }
    return out;
}

using Files = FolderFiles;

/// The journal of a commit of `twins` over `finals`, every final set aside.
SaveJournal CommitJournal(const Files& finals, const Files& twins)
{
    SaveJournal j;
    quint32 random = 0x20000000u;
    for (const auto& [name, bytes] : finals)
        j.asides.push_back({name, AsideName(name, ++random), ContentOf(bytes)});
    for (const auto& [twin, bytes] : twins)
        j.places.push_back({twin, model::FinalOfTwin(twin), ContentOf(bytes)});
    for (const auto& file : finals)
        if (std::none_of(j.places.cbegin(), j.places.cend(),
                         [&](const JournalPlace& p) { return p.finalName == file.first; }))
            j.removes << file.first;
    return j;
}

/// A folder in memory where one twin cannot take its final name, and the
/// first file the commit put in place cannot go back to its twin's name.
class StuckFolder : public model::MemoryFolder {
public:
    StuckFolder(const MemoryFolder& m, QString refused, QString stuck)
        : MemoryFolder(m), refused_(std::move(refused)), stuck_(std::move(stuck))
    {
    }
    bool move(const QString& from, const QString& to) override
    {
        if ((to == refused_ && model::IsTwin(from)) || (from == stuck_ && model::IsTwin(to)))
            return false;
        return MemoryFolder::move(from, to);
    }

private:
    QString refused_, stuck_;
};

bool Holds(const model::MemoryFolder& f, const QString& name, const JournalContent& c)
{
    return f.files.contains(name) && f.files.value(name).content == c;
}

// A commit that fails where a file it put in place cannot go back keeps
// that file and its journal: every content the journal names still lies in
// the folder, and the next open ends the commit in one whole set.
TEST(CommitUndoing, AFileThatCannotGoBackStaysWithItsJournalAndTheNextOpenEndsTheCommit)
{
    const Files oldSet = SetFiles(4.01f, "old"), twins = SetFiles(4.01f, "new", true);
    const SaveJournal j = CommitJournal(oldSet, twins);
    Files start = oldSet;
    start.insert(twins.begin(), twins.end());
    ASSERT_GE(j.places.size(), 2u);
    StuckFolder folder(model::InMemory(start), j.places.back().finalName, j.places.front().finalName);

    ContextGuard guard;
    guard.allowErrors();
    EXPECT_FALSE(CarryOutCommit(folder, PlanCommit(j), "/the/set/"));
    EXPECT_TRUE(folder.files.contains(kSaveJournalFile)) << "the journal names a file that did not go back";
    for (const JournalPlace& p : j.places)
        EXPECT_TRUE(Holds(folder, p.twin, p.content) || Holds(folder, p.finalName, p.content))
            << "the new " << p.finalName.toStdString() << " is gone";
    for (const JournalAside& a : j.asides)
        EXPECT_TRUE(Holds(folder, a.aside, a.content) || Holds(folder, a.original, a.content))
            << "the old " << a.original.toStdString() << " is gone";

    const model::Opened opened = model::Open(folder, "/the/set/");
    EXPECT_TRUE(opened.result.outcome == CutOffSave::Finished || opened.result.outcome == CutOffSave::Undone)
        << opened.message.toStdString();
    EXPECT_TRUE(model::IsExactly(folder, model::ModelSet(SetFiles(4.01f, "new"))) ||
                model::IsExactly(folder, model::ModelSet(oldSet)));
    EXPECT_FALSE(folder.files.contains(kSaveJournalFile));
}

/// A folder of its own, no sync waited for.
class TwinRemoval : public UnsyncedSetFolderTest {};

// The twins left after a failed save (or receive) go, but for those its
// journal names, where the commit kept it: with them the next open finishes
// the commit. A journal that cannot be read may name any: none goes.
TEST_F(TwinRemoval, TheTwinsAKeptJournalNamesStayAndTheNextOpenFinishesTheCommit)
{
    guard.allowErrors();
    const Files oldSet = SetFiles(5.08f, "old"), twins = SetFiles(4.01f, "new", true);
    // A twin of a file the new set does not use, which no journal names.
    QString extra;
    for (int n = 1; n <= kMaxFileNo && extra.isEmpty(); ++n)
        if (!UsrFileName(n).isEmpty() && FileIsUsed(n, 4, 5.08f) && !FileIsUsed(n, 4, 4.01f))
            extra = TmpFileName(n);
    ASSERT_FALSE(extra.isEmpty());
    enum class Journal { Readable, Damaged, None };
    for (const Journal journal : {Journal::Readable, Journal::Damaged, Journal::None}) {
        SCOPED_TRACE(int(journal));
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        PutFiles(folder, oldSet);
        PutFiles(folder, twins);
        PutFiles(folder, {{extra, "extra"}});
        if (journal == Journal::Readable)
            PutFiles(folder, {{kSaveJournalFile, JournalText(CommitJournal(oldSet, twins))}});
        else if (journal == Journal::Damaged)
            PutFiles(folder, {{kSaveJournalFile, "QMB save journal 2\n"}});
        Files expected = FolderSnapshot(folder);

        RemoveTmps(folder);

        if (journal != Journal::Damaged)
            expected.erase(extra);
        if (journal == Journal::None)
            for (const auto& [twin, bytes] : twins)
                expected.erase(twin);
        const Files left = FolderSnapshot(folder);
        EXPECT_TRUE(left == expected) << Names(left, expected) << "\nexpected " << Names(expected);
        if (journal == Journal::Readable) {
            EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::Finished);
            const Files found = FolderSnapshot(folder), newSet = SetFiles(4.01f, "new");
            EXPECT_TRUE(found == newSet) << Names(found, newSet) << "\nexpected " << Names(newSet);
        }
    }
}

/// A folder of its own, no sync waited for (the stray's test).
class StrayAside : public UnsyncedSetFolderTest {};

// A file set aside that a readable journal does not name is dealt with at
// the first open, which finishes (or undoes) the commit: it goes among the
// leftovers, whole, and the message says where; every later open finds
// nothing to say.
TEST_F(StrayAside, IsMovedAmongTheLeftoversAtTheFirstOpenAndEveryLaterOpenSaysTheSame)
{
    const Files oldSet = SetFiles(5.08f, "old"), twins = SetFiles(4.01f, "new", true);
    for (const bool finishing : {true, false}) {
        SCOPED_TRACE(finishing ? "finished" : "undone");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        PutFiles(folder, oldSet);
        Files cut = twins;
        if (!finishing)
            cut.erase(cut.begin()); // one new content is nowhere: the commit is undone
        PutFiles(folder, cut);
        PutFiles(folder, {{kSaveJournalFile, JournalText(CommitJournal(oldSet, twins))}});
        const QString stray = QStringLiteral(".qmb_ev_a.usr.0badf00d.bak");
        PutFiles(folder, {{stray, "set aside by no save of this journal"}});
        guard.messages.asked.clear();

        CutOffSaveResult r;
        EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
        EXPECT_EQ(r.outcome, finishing ? CutOffSave::Finished : CutOffSave::Undone);
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        const QString told = guard.messages.asked[0].text;
        const QStringList inside =
            QDir(folder).entryList({QStringLiteral("Interrupted save *")}, QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(inside.size(), 1) << told.toStdString();
        EXPECT_TRUE(told.contains(stray) && told.contains("\"" + inside[0] + "\"")) << told.toStdString();
        EXPECT_EQ(FileBytes(folder + inside[0] + "/qmb_ev_a.usr.0badf00d.bak"), "set aside by no save of this journal");
        const Files expected = finishing ? SetFiles(4.01f, "new") : oldSet;
        const Files found = FolderSnapshot(folder);
        EXPECT_TRUE(found == expected) << Names(found, expected) << "\nexpected " << Names(expected);

        for (int again = 0; again < 2; ++again) {
            EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
            EXPECT_EQ(r.outcome, CutOffSave::None);
            EXPECT_EQ(guard.messages.asked.size(), 1u) << guard.messages.asked.back().text.toStdString();
            EXPECT_TRUE(FolderSnapshot(folder) == expected);
        }
    }
}

/// What is put under a name of the folder.
enum class Odd { Pipe, TooLong, LinkOutOfTheFolder, SavesTwin, Sparse3GB };

bool MakeOdd(Odd odd, const QString& path, const QString& outside)
{
    const QByteArray native = QFile::encodeName(path);
    switch (odd) {
    case Odd::Pipe:
        return ::mkfifo(native.constData(), 0600) == 0;
    case Odd::TooLong:
        PutFile(path, QByteArray(64 * 1024, 'x'));
        return true;
    case Odd::LinkOutOfTheFolder:
        PutFile(outside + "/elsewhere", "elsewhere");
        return ::symlink(QFile::encodeName(outside + "/elsewhere").constData(), native.constData()) == 0;
    case Odd::SavesTwin:
        PutFile(path, "half");
        return true;
    case Odd::Sparse3GB: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(qint64(3) << 30);
    }
    }
    return false;
}

/// A folder of its own holding a whole set.
class OddEntries : public UnsyncedSetFolderTest {
protected:
    void SetUp() override { PutFiles(folder, SetFiles(5.08f, "old")); }
    QTemporaryDir outside;
};

// An entry under a twin's name that no save writes is moved out of a save's
// way with what an interrupted save left, but told for what it is.
TEST_F(OddEntries, AnEntryUnderATwinsNameThatNoSaveLeftIsToldForWhatItIs)
{
    const struct {
        Odd odd;
        const char* told; ///< empty: a twin a save may have left
    } cases[] = {
        {Odd::Pipe, "qmb_admn.tmp (a named pipe)"},
        {Odd::TooLong, "qmb_admn.tmp (65536 bytes long"},
        {Odd::LinkOutOfTheFolder, "qmb_admn.tmp (a link to a file)"},
        {Odd::SavesTwin, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.odd));
        for (const QString& e : QDir(folder).entryList({QStringLiteral("Interrupted save *")}, QDir::Dirs))
            ASSERT_TRUE(QDir(folder + e).removeRecursively());
        QFile::remove(folder + kMoveJournalFile);
        ASSERT_TRUE(MakeOdd(c.odd, folder + "qmb_admn.tmp", outside.path()));
        guard.messages.asked.clear();
        bool moved = false;
        EXPECT_TRUE(MoveSaveLeftovers(folder, &moved));
        EXPECT_TRUE(moved);
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        const QString text = guard.messages.asked[0].text;
        if (*c.told) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.told))) << text.toStdString();
            EXPECT_FALSE(text.contains("interrupted save left")) << text.toStdString();
        } else {
            EXPECT_TRUE(text.startsWith("The files an interrupted save left in " + folder)) << text.toStdString();
            EXPECT_FALSE(text.contains("no save left")) << text.toStdString();
        }
        const QStringList into = QDir(folder).entryList({QStringLiteral("Interrupted save *")}, QDir::Dirs);
        ASSERT_EQ(into.size(), 1);
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(folder + into[0] + "/qmb_admn.usr.tmp").constData(), &st), 0)
            << "moved whole, deleted by no one";
        // (The move's journal stays until the save it came before commits.)
        Files left = FolderSnapshot(folder);
        EXPECT_EQ(left.erase(kMoveJournalFile), 1u);
        EXPECT_TRUE(left == SetFiles(5.08f, "old"));
    }
}

// A move journal that is no file, or far too long to be one, is said to be
// unreadable (not a folder a hand changed), kept aside, and nothing moves.
TEST_F(OddEntries, AMoveJournalThatCannotBeReadIsSaidToBeUnreadable)
{
    guard.allowErrors();
    const std::pair<Odd, const char*> cases[] = {
        {Odd::Pipe, "(it is a named pipe)"},
        {Odd::LinkOutOfTheFolder, "(it is a link to a file)"},
        {Odd::Sparse3GB, "(it is 3221225472 bytes long"},
    };
    for (const auto& [odd, told] : cases) {
        SCOPED_TRACE(told);
        const QStringList kept =
            QDir(folder).entryList({QStringLiteral("qmb_move.jnl*")}, QDir::AllEntries | QDir::System);
        for (const QString& name : kept)
            ASSERT_TRUE(QFile::remove(folder + name));
        if (!MakeOdd(odd, folder + kMoveJournalFile, outside.path()))
            GTEST_SKIP() << "this file system cannot hold " << told;
        const std::size_t before = guard.errors().size();
        RecoverCutOffSave(folder);
        QStringList said;
        for (std::size_t i = before; i < guard.errors().size(); ++i)
            said << guard.errors()[i].description;
        const QString text = said.join('\n');
        EXPECT_TRUE(text.contains(" could not be read " + QString::fromUtf8(told))) << text.toStdString();
        EXPECT_FALSE(text.contains("do not lie as")) << text.toStdString();
        QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeIf([](const QString& n) { return n.startsWith(kKeptMoveJournalFile); });
        left.sort();
        QStringList set;
        for (const auto& file : SetFiles(5.08f, "old"))
            set << file.first;
        set.sort();
        EXPECT_EQ(left, set) << "kept aside, nothing else moved";
    }
}

// A file written whole takes its name from whatever lay there but a folder:
// an old file, a link (never what it leads to) or a pipe gives way; a folder,
// or a link to one, stays and the write fails.
TEST(WholeFileWrite, TakesItsNameFromAFileALinkOrAPipeButNeverFromAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + QLatin1Char('/');
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(d + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    };
    put("elsewhere", "kept");
    put("old.tmp", "an old twin, longer than the new one");
    ASSERT_TRUE(QFile::link(d + "elsewhere", d + "link.tmp"));
    ASSERT_TRUE(QFile::link(d + "nowhere", d + "dead.tmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "pipe.tmp").constData(), 0600), 0);
    ASSERT_TRUE(QDir(d).mkdir("folder.tmp"));
    ASSERT_TRUE(QFile::link(d + "folder.tmp", d + "dirlink.tmp"));

    for (const char* name : {"new.tmp", "old.tmp", "link.tmp", "dead.tmp", "pipe.tmp"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(WriteWholeFile(d + name, "new"));
        const QFileInfo written(d + name);
        EXPECT_TRUE(written.isFile() && !written.isSymLink());
        EXPECT_EQ(FileBytes(d + name), "new");
    }
    for (const char* name : {"folder.tmp", "dirlink.tmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WriteWholeFile(d + name, "new"));
        EXPECT_TRUE(QFileInfo(d + name).isDir());
    }
    EXPECT_EQ(FileBytes(d + "elsewhere"), "kept");
    EXPECT_TRUE(QFileInfo(d + "dirlink.tmp").isSymLink());
}

} // namespace
} // namespace qmb::test::setentries
