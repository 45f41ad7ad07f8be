/*
 * Saves a whole set of files to a temporary folder and opens it again, checking what lands on
 * disk, in the database and in the configuration, both when it works and when it is refused. The
 * real system file handler runs beside one-byte stubs, so most checks concern the set and not the
 * contents of its files. A round trip goes from the database through the handlers' writers to
 * twins and final names, then through the readers into a fresh database. The handler registry, the
 * service hooks and Ctx().config are shared by the tests, so the fixture sets them before each one
 * and resets registry and hooks afterwards.
 */
#include "KnownState.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileSet.h"
#include "fileset/FileVersion.h"
#include "fileset/SystemFile.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/HexDiff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace qmb;

namespace {

// Keeps the calls of each kind in arrival order, so a test can compare whole sequences. The three
// lists are separate, so how calls of different kinds interleave is not recorded.
class RecordingProgress : public IFileSetProgress {
public:
    QList<int> values;
    QList<bool> visible;
    QList<bool> busy;
    void setValue(int v) override { values << v; }
    void setVisible(bool b) override { visible << b; }
    void setBusy(bool b) override { busy << b; }
};

class FileSetTest : public ::testing::Test {
protected:
    // Declared before dbs and setDir, so it is destroyed after both of them.
    test::ContextGuard guard;
    std::unique_ptr<test::ScratchDatabases> dbs = std::make_unique<test::ScratchDatabases>();
    QTemporaryDir setDir;
    QString folder;
    QString none;

    void SetUp() override
    {
        ASSERT_TRUE(CardCatalog().InitSystemCards(4));
        none = CardCatalog().GetLetterFromType(kCardNone);
        // The bound is inclusive: numbers 0 to kMaxFileNo are cleared, so no handler from
        // elsewhere takes part in the test.
        for (int n = 0; n <= kMaxFileNo; ++n)
            UnregisterFileHandler(n);
        // The system file for real; every other file a stub that writes its
        // version byte, so the frames are tested on their own.
        RegisterSystemFile();
        // Starting at 2 leaves the system file's real handler in place. Numbers without a file
        // name get no stub.
        for (int n = 2; n <= kMaxFileNo; ++n)
            if (!UsrFileName(n).isEmpty())
                registerStub(n, QByteArray());
        FileSetHooks() = FileSetServices{}; // the frames alone; one test below runs the real corrections
        folder = setDir.path() + "/";
        configure(4, VersionFromText("(5.08)"), "(5.08)");
        // No slot holds a card at the start, so a test that needs one places its letter itself.
        Ctx().config.SlotLetters.fill(none);
        test::SetKnownSystemState();
    }
    void TearDown() override
    {
        for (int n = 0; n <= kMaxFileNo; ++n)
            UnregisterFileHandler(n);
        // The hooks outlive the fixture, so the real services go back in; otherwise later tests
        // would run with the blank or faked ones.
        FileSetHooks() = DefaultFileSetServices();
    }
    void configure(int type, Single version, const QString& revision)
    {
        Ctx().config.CurSystemType = type;
        Ctx().config.CurFileVersion = version;
        Ctx().config.CurFileRevision = revision;
    }
    // Stands in for a restart between saving and opening. Type 0 and a cleared DataChanged mean
    // that a later type 4 or a set flag must come from the opening. A test that saves again
    // without a successful opening in between has to call configure first, because the type is
    // still 0.
    void freshDatabase()
    {
        // The old databases are destroyed before the new ones are built; a plain assignment would
        // have both alive for a moment.
        dbs.reset();
        dbs = std::make_unique<test::ScratchDatabases>();
        Ctx().config.CurSystemType = 0;
        Ctx().config.DataChanged = false;
    }
    /// The final names a save of that type and format leaves (no music
    /// groups in the template, so no aux file), with the header.
    static QStringList expectedFinals(int type, Single version)
    {
        QStringList l{kHeaderFile};
        // Number 36 is the aux file excluded above; the header has no number and is therefore put
        // in by hand.
        for (int n = 1; n <= kMaxFileNo; ++n)
            if (FileIsUsed(n, type, version) && n != 36)
                l << UsrFileName(n);
        l.sort();
        return l;
    }
    /// Every file of the folder with its bytes.
    std::map<QString, QByteArray> snapshot() const
    {
        // Keyed by name, so comparing two snapshots reveals added, missing and altered files
        // alike. Folders are not listed, so a test that plants one has to check it separately.
        std::map<QString, QByteArray> m;
        for (const QString& e : QDir(setDir.path()).entryList(QDir::Files | QDir::Hidden))
            m[e] = test::FileBytes(setDir.filePath(e));
        return m;
    }
    QStringList entries() const
    {
        // Folders and hidden entries count too, so leftovers of a save show up. QDir's default
        // order ignores case, hence the second, case-sensitive sort, which matches expectedFinals:
        // QMB_FILE.DAT comes before qmb_admn.usr.
        QStringList e = QDir(setDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        e.sort();
        return e;
    }
    /// A handler that writes fixed bytes and counts reads and defaults.
    struct Counts {
        int reads = 0;
        int defaults = 0;
    };
    // Empty bytes ask for the default content, a single version byte worked out at save time from
    // the type and format being written, so one stub suits every configuration. The lambdas share
    // ownership of the counters, which a test can therefore still read after the handler is
    // replaced. Without a counts argument each call gets counters of its own.
    void registerStub(int fileNo, QByteArray bytes, std::shared_ptr<Counts> counts = std::make_shared<Counts>())
    {
        FileHandler h;
        h.fileNo = fileNo;
        h.read = [counts](const QByteArray&, const FileReadContext&) {
            ++counts->reads;
            return true;
        };
        h.write = [bytes, fileNo](QByteArray& out, const FileWriteContext& c) {
            out = bytes.isEmpty() ? QByteArray(1, char(FileVersionByte(fileNo, c.sysType, c.version))) : bytes;
            return true;
        };
        h.defaults = [counts](const FileReadContext&) { ++counts->defaults; };
        RegisterFileHandler(std::move(h));
    }
    void writeHeaderLines(const QStringList& lines)
    {
        QFile f(folder + "QMB_FILE.DAT");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n").toLatin1() + "\r\n");
    }
    // Builds exactly count lines: four fixed ones with the tag in fourth place, zeros as filler,
    // and the revision last. For a count of 34 that is 4 + 29 zeros + 1. The count must be at
    // least 5 to come out right.
    static QStringList headerLines(const QString& tag, int count, const QString& revision)
    {
        QStringList l{"12345678", "01/01/26", "10:00:00", tag};
        while (l.size() < count - 1)
            l << "0";
        l << revision;
        return l;
    }
};

TEST_F(FileSetTest, ASavedSetOpensBackIntoAFreshDatabase)
{
    RecordingProgress saveProgress;
    ASSERT_TRUE(SaveAllData2Files(folder, true, &saveProgress));
    EXPECT_EQ(entries(), expectedFinals(4, 5.08f)) << "no twin or backup is left";
    EXPECT_EQ(Ctx().config.FileSetRevision, "(5.08)");
    // 254 is the byte expected for the first default tone, whose duration the known state sets to
    // 300, more than one byte can hold.
    EXPECT_TRUE(test::SameBytes(test::GoldenSystemFile(7, 254), test::FileBytes(folder + "qmb_admn.usr")));
    // The bar moves in steps of 4 with one jump from 40 to 56, so 44, 48 and 52 are not reported
    // during a save.
    EXPECT_EQ(saveProgress.values, QList<int>({4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 56, 60, 64, 68, 72, 76, 80, 84,
                                               88, 92, 96, 100}));

    freshDatabase();
    // Starts as true so that the check for false proves the opening writes the flag even when
    // nothing is raised.
    bool raised = true;
    RecordingProgress openProgress;
    ASSERT_EQ(OpenAllFiles(folder, true, raised, &openProgress), kOpenOk);
    EXPECT_FALSE(raised);
    EXPECT_EQ(Ctx().config.CurSystemType, 4);
    EXPECT_EQ(Ctx().config.CurFileRevision, "(5.08)");
    EXPECT_EQ(Ctx().config.CurFileVersion, 5.08f);
    EXPECT_EQ(Ctx().config.FileSetRevision, "(5.08)");
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(Ctx().config.SlotLetters[0], none);
    // Building the system file again from the freshly filled database shows that reading lost
    // nothing: a field the reader dropped would come out with the template's value and, where that
    // differs, break the byte comparison.
    QByteArray again;
    ASSERT_TRUE(BuildSystemFile(again, 4, 5.08f));
    EXPECT_TRUE(test::SameBytes(test::GoldenSystemFile(7, 254), again));
    // The jump lies elsewhere than in a save: here it goes from 52 to 68, leaving out 56, 60 and
    // 64.
    EXPECT_EQ(openProgress.values, QList<int>({4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 68, 72, 76, 80, 84,
                                               88, 92, 96, 100}));
    EXPECT_EQ(openProgress.visible, QList<bool>({true, true, false}));
    EXPECT_EQ(openProgress.busy, QList<bool>({true, false}));
}

// A progress object is passed although the flag is false, which shows that the flag alone silences
// the values and the bar, while the busy state is still switched on and off.
TEST_F(FileSetTest, WithoutProgressOnlyThePointerChanges)
{
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    freshDatabase();
    RecordingProgress p;
    bool raised = false;
    ASSERT_EQ(OpenAllFiles(folder, false, raised, &p), kOpenOk);
    EXPECT_TRUE(p.values.isEmpty());
    EXPECT_TRUE(p.visible.isEmpty());
    EXPECT_EQ(p.busy, QList<bool>({true, false}));
}

// File 32 is not used by type 1, so the save skips it, but the opening raises the set to type 4,
// which does use it. Its handler must then be asked for defaults once and not for a read.
// FileSetRevision keeps what the folder holds, (1.00), while CurFileRevision moves on to (4.01),
// and DataChanged tells that memory and disk now differ.
TEST_F(FileSetTest, ATypeOneSetOpensAsTypeFourWithDefaultsForWhatItLacks)
{
    auto names = std::make_shared<Counts>();
    registerStub(32, "\x02", names);
    configure(1, 1.0f, "(1.00)");
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    EXPECT_FALSE(QFile::exists(folder + "qmb_name.usr")) << "type 1 has no names file";

    freshDatabase();
    bool raised = false;
    ASSERT_EQ(OpenAllFiles(folder, false, raised), kOpenOk);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(Ctx().config.CurSystemType, 4);
    EXPECT_EQ(Ctx().config.CurFileRevision, "(4.01)");
    EXPECT_EQ(Ctx().config.CurFileVersion, VersionFromText("(4.01)"));
    EXPECT_EQ(Ctx().config.FileSetRevision, "(1.00)");
    EXPECT_EQ(names->reads, 0);
    EXPECT_EQ(names->defaults, 1);
}

// The cases run from no header at all to a good header without its system file, each header
// overwriting the one before. Two answers are told apart: a set of a kind that is not accepted,
// and one that is incomplete or unreadable.
TEST_F(FileSetTest, OpeningAnswersWhyASetCannotBeRead)
{
    bool raised = false;
    // A dump taken beforehand shows that a refusal for want of a header leaves the configuration
    // database as it was.
    const QString before = test::DumpDatabase(ConfigDb());
    EXPECT_EQ(OpenAllFiles(folder, false, raised), kOpenMissingOrCorrupt) << "no header";
    EXPECT_EQ(test::DumpDatabase(ConfigDb()), before);

    writeHeaderLines(headerLines("QuorelORV", 35, "(1.05)"));
    EXPECT_EQ(OpenAllFiles(folder, false, raised), kOpenWrongVersion) << "type 6";

    writeHeaderLines(headerLines("TYSystem", 36, "(4.01)"));
    EXPECT_EQ(OpenAllFiles(folder, false, raised), kOpenWrongVersion) << "unrecognised header, type 0";

    writeHeaderLines(headerLines("7629", 34, "R3.20"));
    EXPECT_EQ(OpenAllFiles(folder, false, raised), kOpenWrongVersion) << "type 3 from 3.20";

    writeHeaderLines(headerLines("TYSystemExt", 35, "(5.08)"));
    EXPECT_EQ(OpenAllFiles(folder, false, raised), kOpenMissingOrCorrupt) << "no system file";
    // The revision is expected from the last header even though that set is refused, whereas the
    // system type must not follow it.
    EXPECT_EQ(Ctx().config.FileSetRevision, "(5.08)");
    EXPECT_EQ(Ctx().config.CurSystemType, 4) << "set up in SetUp, untouched";
}

// What stands under a set file's name decides whether Open reads it: a
// regular file (in the catalogue's case or another, behind a link, empty)
// is read whole; a pipe, a device or a folder is not, and Open answers at
// once that the set cannot be read.
TEST_F(FileSetTest, OnlyARegularFileUnderAFilesNameIsRead)
{
#ifdef Q_OS_UNIX
    // The length is given because the bytes contain a zero; without it the array would end after
    // 03 and the test would miss a reader that stops at zeros.
    const QByteArray bytes("\x01\x02\x03\x00\xff", 5);
    enum class Entry { Plain, OtherCase, LinkToFile, Empty, Pipe, LinkToDevice, Folder, LinkOutOfTheFolder };
    // The optional separates two outcomes that look alike: an empty file is read and delivers no
    // bytes, while a refused entry delivers nothing because the reader is not called. A folder is
    // refused without a reported error, unlike the pipe and the two refused links.
    const struct {
        Entry entry;
        const char* what;
        std::optional<QByteArray> read; ///< the bytes the reader gets, or none when the set is refused
        long error;                     ///< the error reported (0: none)
    } cases[] = {
        {Entry::Plain, "the file itself", bytes, 0},
        {Entry::OtherCase, "the name in capitals", bytes, 0},
        {Entry::LinkToFile, "a link to a regular file", bytes, 0},
        {Entry::Empty, "an empty file", QByteArray(), 0},
        {Entry::Pipe, "a pipe", std::nullopt, 75},
        {Entry::LinkToDevice, "a link to /dev/zero", std::nullopt, 75},
        {Entry::Folder, "a folder: no file of that name", std::nullopt, 0},
        {Entry::LinkOutOfTheFolder, "a link to a file outside the folder", std::nullopt, 75},
    };
    // Where the set is refused, the message names the entry and what it is.
    const std::map<Entry, QString> told{
        {Entry::Pipe, "a named pipe"},
        {Entry::LinkToDevice, "a link to a device"},
        {Entry::Folder, "a folder"},
        {Entry::LinkOutOfTheFolder, "a link that leads out of its folder"},
    };
    // A second temporary folder gives the last case a target that really lies outside the set's
    // folder.
    QTemporaryDir outside;
    guard.allowErrors();
    const QString name = UsrFileName(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with an empty folder, since the pipe, link or folder of the previous
        // one would get in the way of the save. The configuration is set again because
        // freshDatabase cleared the type.
        QDir(setDir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(setDir.path()));
        configure(4, 5.08f, "(5.08)");
        ASSERT_TRUE(SaveAllData2Files(folder, false));
        const QString path = folder + name;
        const QByteArray native = QFile::encodeName(path);
        // The saved file makes room, so that the entry under test is the sole one to answer to the
        // name; the rest of the set stays complete.
        ASSERT_TRUE(QFile::remove(path));
        switch (c.entry) {
        case Entry::Plain:
        case Entry::Empty:
            test::PutFile(path, c.entry == Entry::Plain ? bytes : QByteArray());
            break;
        case Entry::OtherCase:
            test::PutFile(folder + name.toUpper(), bytes);
            break;
        case Entry::LinkToFile:
            test::PutFile(setDir.path() + "/elsewhere.bin", bytes);
            // A relative target is resolved from the link's own folder, so this link stays inside
            // the set.
            ASSERT_EQ(::symlink("elsewhere.bin", native.constData()), 0);
            break;
        case Entry::Pipe:
            // Opening a pipe for reading normally waits for a writer, and there is none here, so
            // code that simply opened it would hang the test.
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
            break;
        case Entry::LinkToDevice:
            // This device delivers zeros without end, so reading it whole would not finish.
            ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0);
            break;
        case Entry::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        case Entry::LinkOutOfTheFolder:
            test::PutFile(outside.path() + "/elsewhere.bin", bytes);
            ASSERT_EQ(::symlink(QFile::encodeName(outside.path() + "/elsewhere.bin").constData(), native.constData()),
                      0);
            break;
        }
        // Stays empty unless the reader runs. The handler below holds a reference to this
        // variable, which ends with the pass, so the stub is registered again at the bottom of the
        // loop.
        std::optional<QByteArray> given;
        FileHandler h;
        h.fileNo = 2;
        h.read = [&given](const QByteArray& data, const FileReadContext&) {
            given = data;
            return true;
        };
        h.write = [](QByteArray& out, const FileWriteContext&) {
            out = "\x01";
            return true;
        };
        RegisterFileHandler(h);
        freshDatabase();
        bool raised = false;
        // Errors pile up across the cases, so only the growth during this opening is compared.
        const size_t errorsBefore = guard.errors().size();
        EXPECT_EQ(OpenAllFiles(folder, false, raised), c.read ? kOpenOk : kOpenMissingOrCorrupt);
        ASSERT_EQ(guard.errors().size(), errorsBefore + (c.error ? 1 : 0));
        if (c.error) {
            EXPECT_EQ(guard.errors().back().number, c.error);
        }
        // Has to be an ASSERT: the next check dereferences the optional, which must not happen
        // when it is empty.
        ASSERT_EQ(given.has_value(), c.read.has_value());
        if (c.read) {
            EXPECT_EQ(*given, *c.read);
        }
        // Readable entries are absent from the table, so the message is checked for refused ones
        // alone.
        if (const auto t = told.find(c.entry); t != told.end()) {
            EXPECT_TRUE(UnreadFilesOfLastOpen().join('\n').contains(name + " is " + t->second))
                << UnreadFilesOfLastOpen().join('|').toStdString();
        }
        registerStub(2, QByteArray());
    }
#else
    GTEST_SKIP() << "pipes and links are the Unix file system's";
#endif
}

// A header that is no file of the folder leaves the set unread, and the
// message names it as what it is.
TEST_F(FileSetTest, AHeaderThatIsNoFileOfTheFolderIsNamed)
{
#ifdef Q_OS_UNIX
    guard.allowErrors();
    QTemporaryDir outside;
    const std::pair<const char*, std::function<bool(const QByteArray&)>> cases[] = {
        {"a folder", [](const QByteArray& at) { return ::mkdir(at.constData(), 0700) == 0; }},
        {"a named pipe", [](const QByteArray& at) { return ::mkfifo(at.constData(), 0600) == 0; }},
        {"a link that leads out of its folder",
         [&](const QByteArray& at) {
             // The target outside is a copy of the valid header, so its place, and not its
             // content, is the reason for the refusal.
             test::PutFile(outside.path() + "/header.dat", test::FileBytes(folder + "keep.dat"));
             return ::symlink(QFile::encodeName(outside.path() + "/header.dat").constData(), at.constData()) == 0;
         }},
    };
    for (const auto& [kind, make] : cases) {
        SCOPED_TRACE(kind);
        QDir(setDir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(setDir.path()));
        configure(4, 5.08f, "(5.08)");
        ASSERT_TRUE(SaveAllData2Files(folder, false));
        // Moving the header aside frees its name and keeps its bytes in keep.dat for the link
        // case.
        ASSERT_TRUE(QFile::rename(folder + kHeaderFile, folder + "keep.dat"));
        ASSERT_TRUE(make(QFile::encodeName(folder + kHeaderFile)));
        freshDatabase();
        bool raised = false;
        EXPECT_EQ(OpenAllFiles(folder, false, raised), kOpenMissingOrCorrupt);
        EXPECT_TRUE(UnreadFilesOfLastOpen().join('\n').contains(kHeaderFile + " is " + kind))
            << UnreadFilesOfLastOpen().join('|').toStdString();
    }
#else
    GTEST_SKIP() << "pipes and links are the Unix file system's";
#endif
}

// Two separate causes lead to the same answer: a required file is gone, or a reader returns false.
// The second save writes qmb_bd01.usr again, so by then the failing reader is the only cause left.
TEST_F(FileSetTest, AFailedReaderEndsTheOpening)
{
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    ASSERT_TRUE(QFile::remove(folder + "qmb_bd01.usr"));
    freshDatabase();
    bool raised = false;
    EXPECT_EQ(OpenAllFiles(folder, false, raised), kOpenMissingOrCorrupt) << "qmb_bd01.usr is required";

    FileHandler failing;
    failing.fileNo = 2;
    failing.read = [](const QByteArray&, const FileReadContext&) { return false; };
    failing.write = [](QByteArray& out, const FileWriteContext&) {
        out = "\x01";
        return true;
    };
    RegisterFileHandler(failing);
    configure(4, 5.08f, "(5.08)");
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    freshDatabase();
    EXPECT_EQ(OpenAllFiles(folder, false, raised), kOpenMissingOrCorrupt);
}

TEST_F(FileSetTest, TheCommitIsAllOrNothing)
{
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    // The relay file's final name is taken by a folder: its twin cannot be
    // put in place after the system file and the board files already were.
    ASSERT_TRUE(QFile::remove(folder + "qmb_rly.usr"));
    ASSERT_TRUE(QDir(setDir.path()).mkdir("qmb_rly.usr"));
    const auto before = snapshot();
    // The system file and file 2 now differ from what is on disk. Without that, a final that had
    // been replaced and not restored could hold the same bytes and go unnoticed.
    ConfigDb().exec("UPDATE MISC SET SystemID = '99999999'");
    registerStub(2, "\x01\x02\x03");
    // A marker value: a failed save must not announce a new revision for the folder.
    Ctx().config.FileSetRevision = "before";
    EXPECT_FALSE(SaveAllData2Files(folder, false));

    EXPECT_EQ(snapshot(), before) << "every old final is back, no twin or backup is left";
    EXPECT_TRUE(QFileInfo(folder + "qmb_rly.usr").isDir());
    EXPECT_EQ(Ctx().config.FileSetRevision, "before");
}

// Calls the commit step directly on twins made by hand, so its own undoing is tested apart from
// any clean-up done by a save.
TEST_F(FileSetTest, AFailedCommitLeavesTheTwinsAndTheFinalsAsItFoundThem)
{
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    // Twins of every final, each a little different from its final.
    for (const QString& name : QDir(setDir.path()).entryList(QDir::Files)) {
        // The header has no file number, so its twin is named here; for the others the number is
        // found from the final name and gives the twin's name.
        QString twin = name == QLatin1String("QMB_FILE.DAT") ? QStringLiteral("QMB_FILE.TMP") : QString();
        for (int n = 1; n <= kMaxFileNo && twin.isEmpty(); ++n)
            if (UsrFileName(n) == name)
                twin = TmpFileName(n);
        ASSERT_FALSE(twin.isEmpty()) << name.toStdString();
        QFile f(folder + twin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::FileBytes(folder + name) + "twin");
    }
    // The relay final is removed only after its twin was written, so the commit has a twin to
    // place but finds a folder in the way.
    ASSERT_TRUE(QFile::remove(folder + "qmb_rly.usr"));
    ASSERT_TRUE(QDir(setDir.path()).mkdir("qmb_rly.usr"));
    const auto before = snapshot();

    EXPECT_FALSE(CopyTmpFile2usr(folder, 4, 5.08f, false));
    EXPECT_EQ(snapshot(), before) << "finals back in place, twins where they were, no backup left";
}

TEST_F(FileSetTest, AFailingWriterLeavesTheFolderAsItWas)
{
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    const QStringList before = entries();
    const QByteArray oldSystem = test::FileBytes(folder + "qmb_admn.usr");
    guard.allowErrors();
    // Station 2 is one of the four stations in the system file; without its row the file cannot be
    // built and the save has to fail.
    ConfigDb().exec("DELETE FROM ADMIN WHERE StationNo = 2");
    EXPECT_FALSE(SaveAllData2Files(folder, false));
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(test::FileBytes(folder + "qmb_admn.usr"), oldSystem);
}

// The four files listed belong to format 5.08 but not to 4.01. Leaving them behind would mix two
// formats in one folder, so the save must delete them as well as write the system file at its
// older size.
TEST_F(FileSetTest, SavingAnOlderFormatRemovesFilesItDoesNotUse)
{
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    for (const char* name : {"schedday.usr", "qmb_ev_i.usr", "qmb_ev_p.usr", "qmb_vols.usr"})
        EXPECT_TRUE(QFile::exists(folder + name)) << name;

    configure(4, VersionFromText("(4.01)"), "(4.01)");
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    EXPECT_EQ(entries(), expectedFinals(4, 4.01f));
    for (const char* name : {"schedday.usr", "qmb_ev_i.usr", "qmb_ev_p.usr", "qmb_vols.usr"})
        EXPECT_FALSE(QFile::exists(folder + name)) << name;
    EXPECT_EQ(test::FileBytes(folder + "qmb_admn.usr").size(), kSystemFileSizeV6);
}

// Both lookups, the one for an existing set and the one for opening, must ignore case. The save
// afterwards has to replace the capital names and not add to them: on a case-sensitive file system
// both spellings could otherwise stand side by side. No configure is needed, as the opening has
// set the type again.
TEST_F(FileSetTest, FilesInAnotherCaseAreReplacedUnderTheCataloguesNames)
{
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    ASSERT_TRUE(QFile::rename(folder + "qmb_admn.usr", folder + "QMB_ADMN.USR"));
    ASSERT_TRUE(QFile::rename(folder + "QMB_FILE.DAT", folder + "qmb_file.dat"));
    EXPECT_TRUE(FilesAlreadyThere(folder));

    freshDatabase();
    bool raised = false;
    ASSERT_EQ(OpenAllFiles(folder, false, raised), kOpenOk);
    EXPECT_EQ(ConfigDb().scalar("SELECT SystemID FROM MISC").toString(), "12345678");

    ASSERT_TRUE(SaveAllData2Files(folder, false));
    EXPECT_EQ(entries(), expectedFinals(4, 5.08f));
}

TEST_F(FileSetTest, TheCommitNeedsEveryRequiredTwinBeforeItTouchesAnything)
{
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(folder + "qmb_admn.tmp").open(QIODevice::WriteOnly);
    QFile(folder + "QMB_FILE.TMP").open(QIODevice::WriteOnly);
    QFile old(folder + "qmb_admn.usr");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closing flushes the text to disk, so that the commit and the comparison below see it.
    old.close();
    EXPECT_FALSE(CopyTmpFile2usr(folder, 4, 5.08f, false)) << "the board twins are missing";
    EXPECT_EQ(test::FileBytes(folder + "qmb_admn.usr"), QByteArray("old"));

    // Clears the header's twin as well as the numbered ones, and spares the final.
    RemoveTmps(folder);
    EXPECT_EQ(entries(), QStringList({"qmb_admn.usr"}));
}

TEST_F(FileSetTest, WhetherAFolderAlreadyHoldsASet)
{
    EXPECT_FALSE(FilesAlreadyThere(folder));
    QFile(folder + "QMB_FILE.TMP").open(QIODevice::WriteOnly);
    QFile(folder + "qmb_bd01.tmp").open(QIODevice::WriteOnly);
    EXPECT_FALSE(FilesAlreadyThere(folder)) << "twins are no set";
    QFile(folder + "racFileSizes").open(QIODevice::WriteOnly);
    EXPECT_TRUE(FilesAlreadyThere(folder));
}

// Just one answer is queued, so the second call has no Yes waiting for it and must come back as
// false.
TEST_F(FileSetTest, TheOverwriteQuestion)
{
    guard.messages.answers.push_back(MsgAnswer::Yes);
    EXPECT_TRUE(OverwriteFiles());
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    const MsgRequest& r = guard.messages.asked.front();
    EXPECT_EQ(r.text, "Files already exist.  Do you want to overwrite files?");
    EXPECT_EQ(r.title, "Files Exist");
    EXPECT_EQ(r.buttons, MsgButtons::YesNo);
    EXPECT_EQ(r.icon, MsgIcon::Exclamation);
    EXPECT_EQ(r.defaultButton, 1);
    EXPECT_FALSE(OverwriteFiles()) << "Enter at once chooses No";
}

// The table sits on the borders: below 4.0 the revision is raised to (4.01), from 4.0 it is (4.01)
// without raising, from 5.0 (5.00), and from 5.08 on (5.08). The revision passed in, R?, does not
// show in the result for type 4, whereas type 0 hands its own back unchanged.
TEST_F(FileSetTest, TheRevisionOfTheToolsType)
{
    struct Case {
        Single version;
        const char* revision;
        bool raised;
    } cases[] = {
        {1.0f, "(4.01)", true},  {3.2f, "(4.01)", true},          {4.0f, "(4.01)", false},
        {4.99f, "(4.01)", false}, {5.0f, "(5.00)", false},         {5.07f, "(5.00)", false},
        {VersionFromText("(5.08)"), "(5.08)", false}, {6.0f, "(5.08)", false},
    };
    for (const Case& c : cases) {
        // Preset to the opposite of what is expected, so a call that leaves the flag alone fails
        // the check.
        bool raised = !c.raised;
        EXPECT_EQ(FixFileRev(4, "R?", c.version, raised), c.revision) << c.version;
        EXPECT_EQ(raised, c.raised) << c.version;
    }
    bool raised = true;
    EXPECT_EQ(FixFileRev(0, "(9.99)", 9.99f, raised), "(9.99)");
    EXPECT_FALSE(raised);
}

// The same station letter is kept in the first slot and replaced in slot 16, so position matters
// as well as the letter. The second pass, with nothing to correct, must leave DataChanged alone.
TEST_F(FileSetTest, SlotsTheTypeCannotHoldBecomeTheNoneCard)
{
    SlotLetterArray letters;
    letters.fill(none);
    const QString station = CardCatalog().GetLetterFromType(kCardStation);
    letters[4] = "?";     // a letter the catalogue does not know
    letters[0] = station; // kept
    letters[15] = station; // slot 16 never holds a card
    Ctx().config.DataChanged = false;
    FixEnhancedDiffs(4, 5.08f, letters);
    EXPECT_EQ(letters[0], station);
    EXPECT_EQ(letters[4], none);
    EXPECT_EQ(letters[15], none);
    EXPECT_TRUE(Ctx().config.DataChanged);

    letters.fill(none);
    Ctx().config.DataChanged = false;
    FixEnhancedDiffs(4, 5.08f, letters);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(FileSetTest, OpeningRunsTheCorrectionsForTheCurrentType)
{
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    freshDatabase();
    FileSetHooks() = DefaultFileSetServices();
    int vchip = 0;
    // Records the type and reports no change, so this hook cannot be what sets DataChanged below.
    FileSetHooks().FixVChipDurations = [&](int type) {
        vchip = type;
        return false;
    };
    bool raised = false;
    ASSERT_EQ(OpenAllFiles(folder, false, raised), kOpenOk);
    EXPECT_EQ(vchip, 4);
    // The stored feature bytes of row 2 are not those of the enhanced family.
    EXPECT_EQ(ConfigDb().scalar("SELECT Byte1 || Byte2 || Byte4 FROM FILETYPE WHERE FileNo = 2").toString(), "001");
    // The known state stored 1, 2 and 0 in these columns; the joined text 001 means they now hold
    // 0, 0 and 1, and such a correction counts as a change.
    EXPECT_TRUE(Ctx().config.DataChanged);

    freshDatabase();
    FileSetHooks().FixVChipDurations = [](int) { return true; };
    // An empty hook is skipped. With this correction out of the way, the flag is left to the true
    // returned by the phrase hook.
    FileSetHooks().ResetMiscEnhanced = nullptr;
    ASSERT_EQ(OpenAllFiles(folder, false, raised), kOpenOk);
    EXPECT_TRUE(Ctx().config.DataChanged) << "cleared phrase durations are a change";
}

// Runs the service by itself, without a set: event 40 has its duration of 5 set to 0, and the
// result true reports that something was cleared.
TEST_F(FileSetTest, OpeningClearsVoicePhraseDurationsThroughTheCatalogue)
{
    ConfigDb().exec("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration) VALUES (1, 1, 1, 40, 5)");
    const FileSetServices s = DefaultFileSetServices();
    ASSERT_TRUE(s.FixVChipDurations);
    EXPECT_TRUE(s.FixVChipDurations(4));
    EXPECT_EQ(ConfigDb().scalar("SELECT EDuration FROM EVENTS WHERE EEvent = 40").toInt(), 0);
}

// The hook refuses type 4, the type being saved. Since the folder was empty before, finding it
// still empty shows that the save gave up without leaving twins or finals. The letter X proves
// that the hook receives the configured slots.
TEST_F(FileSetTest, ACardStateRowThatCannotBeWrittenStopsTheSave)
{
    SlotLetterArray seen;
    FileSetHooks().SetCardStates = [&](const SlotLetterArray& letters, int type) {
        seen = letters;
        return type != 4;
    };
    Ctx().config.SlotLetters[3] = "X";
    EXPECT_FALSE(SaveAllData2Files(folder, false));
    EXPECT_EQ(seen[3], "X");
    EXPECT_TRUE(entries().isEmpty());
}

// With the handler of file 5 gone, saving must fail before it changes the folder, and opening must
// fail too, although every file is still there on disk.
TEST_F(FileSetTest, AFileWithoutReaderOrWriterFailsInsteadOfLeavingAnIncompleteSet)
{
    EXPECT_TRUE(UnhandledFiles(4, 5.08f).isEmpty());
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    const auto before = snapshot();

    UnregisterFileHandler(5);
    EXPECT_EQ(UnhandledFiles(4, 5.08f), QList<int>({5}));
    guard.allowErrors();
    EXPECT_FALSE(SaveAllData2Files(folder, false));
    EXPECT_EQ(snapshot(), before);
    ASSERT_FALSE(guard.errors().empty());
    EXPECT_EQ(guard.errors().back().procedure, "SaveAllData2Files");

    freshDatabase();
    bool raised = false;
    EXPECT_EQ(OpenAllFiles(folder, false, raised), kOpenMissingOrCorrupt);
}

} // namespace
