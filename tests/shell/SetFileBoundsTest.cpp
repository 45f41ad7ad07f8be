// A set's file is read no further than the largest length its format gives
// it, and an entry under a set file's name that is no file a save can
// replace is named: a file of gigabytes is refused at once with its length,
// and a save into a folder holding a pipe, a link to a device, a folder or a
// file that cannot be read fails saying which entry is in its way and what
// it is, leaving the folder's set as it was.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/SetFileIO.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/SetGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmb::test
{
namespace
{

/// Every file of a folder by name, with its bytes.
std::map<QString, QByteArray> FilesOf(const QString& folder)
{
    std::map<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        out[name] = FileBytes(folder + name);
    return out;
}

class SetFileBounds : public ::testing::Test
{
  protected:
    SetFileBounds()
    {
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        RegisterAllFileHandlers();
        guard.allowErrors(); // a file refused is logged as well as told
    }
    ~SetFileBounds() override { CloseWorkingDatabase(); }

    /// A generated set of the format in a folder of its own.
    QString generated(const QString& name, const SetFormat& format, std::uint32_t seed = 5)
    {
        const QString folder = root_.path() + "/" + name + "/";
        EXPECT_TRUE(QDir().mkpath(folder));
        QString error;
        EXPECT_TRUE(GenerateSet(folder, format, seed, nullptr, &error)) << error.toStdString();
        return folder;
    }

    /// The message the Open shows, as the user reads it ("" for none).
    QString shownOpenMessage(OpenOutcome outcome)
    {
        guard.messages.asked.clear();
        ShowOpenOutcome(outcome);
        return guard.messages.asked.empty() ? QString() : guard.messages.asked.back().text;
    }

    ContextGuard guard;
    ScratchFolder data_{"QMB_DATA_DIR"};
    QTemporaryDir root_;
};

TEST_F(SetFileBounds, EveryFileOfAGeneratedOrNewSetIsWithinItsLargestLength)
{
    // The bound never refuses a set as the formats write it: generated sets
    // of every format and the sets a new configuration saves.
    for (const SetFormat& format : ToolSetFormats()) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const QString folder = generated(QStringLiteral("g%1-%2").arg(format.name).arg(seed), format, seed);
            for (const auto& [name, bytes] : FilesOf(folder)) {
                const qint64 largest = LargestSetFileLength(name);
                EXPECT_GE(largest, qint64(bytes.size())) << format.name << " " << name.toStdString();
            }
        }
        ASSERT_TRUE(CreateNewConfiguration(4, format.version)) << format.name;
        const QString fresh = root_.path() + "/new-" + format.name + "/";
        ASSERT_TRUE(QDir().mkpath(fresh));
        ASSERT_TRUE(SaveAllData2Files(fresh, false)) << format.name;
        CloseWorkingDatabase();
        for (const auto& [name, bytes] : FilesOf(fresh))
            EXPECT_GE(LargestSetFileLength(name), qint64(bytes.size())) << format.name << " " << name.toStdString();
        // And a set of that format opens as it did.
        EXPECT_EQ(OpenSetFolder(fresh, false), OpenOutcome::Opened) << format.name;
        CloseWorkingDatabase();
    }
    EXPECT_EQ(LargestSetFileLength(QStringLiteral("notes.txt")), -1) << "no file of a set";
    EXPECT_EQ(LargestSetFileLength(QStringLiteral("QMB_ADMN.TMP")), LargestSetFileLength(1)) << "a twin, any case";
}

struct LongFile {
    const char* file;
    qint64 length;
};

TEST_F(SetFileBounds, AFileLongerThanItsFormatIsRefusedAtOnceNamingItAndItsLength)
{
    const LongFile cases[] = {
        {"qmb_admn.usr", qint64(3) << 30}, // the sparse file of gigabytes
        {"qmb_bd01.usr", qint64(1) << 20}, // a mebibyte: it opened and then failed to save
        {"qmb_ev_a.usr", 64 * 1024},       // a list without a count is bounded too
        {"QMB_FILE.DAT", qint64(2) << 30}, // the header
    };
    for (const LongFile& c : cases) {
        SCOPED_TRACE(c.file);
        const QString folder =
            generated(QStringLiteral("long-%1").arg(QString::fromLatin1(c.file)), ToolSetFormats().back());
        {
            // Its length only: nothing is written.
            QFile f(folder + QString::fromLatin1(c.file));
            if (!f.open(QIODevice::ReadWrite) || !f.resize(c.length))
                GTEST_SKIP() << "this file system cannot hold a sparse file of " << c.length << " bytes";
        }
        QElapsedTimer clock;
        clock.start();
        const OpenOutcome outcome = OpenSetFolder(folder, false);
        const qint64 took = clock.elapsed();
        EXPECT_EQ(outcome, OpenOutcome::MissingOrCorrupt);
        // Reading it took tens of seconds and gigabytes; refusing it costs
        // what an Open of a small set does.
        EXPECT_LT(took, 10000) << "ms";
        EXPECT_FALSE(ConfigDb().isOpen());
        if (QString::fromLatin1(c.file) == kHeaderFile)
            continue; // a header that cannot be read is a set that is missing
        const QString length = QString::number(c.length);
        ASSERT_EQ(UnreadFilesOfLastOpen().size(), 1) << UnreadFilesOfLastOpen().join('|').toStdString();
        const QString why = UnreadFilesOfLastOpen().first();
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.file)) && why.contains(length)) << why.toStdString();
        const QString shown = shownOpenMessage(outcome);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("One or more files is missing or corrupt.")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(why)) << shown.toStdString();
    }
}

TEST_F(SetFileBounds, AFileUpToItsLargestLengthIsReadByteForByteAndOneByteMoreIsRefused)
{
    // Lengths about the bound of a board file and of the header, each read
    // whole or refused naming its length.
    struct Case {
        QString name;
        qint64 length;
        bool read;
    };
    const qint64 board = LargestSetFileLength(QStringLiteral("qmb_bd01.usr"));
    const qint64 header = LargestSetFileLength(kHeaderFile);
    ASSERT_GT(board, 1);
    ASSERT_GT(header, 1);
    const Case cases[] = {
        {QStringLiteral("qmb_bd01.usr"), 0, true},          {QStringLiteral("qmb_bd01.usr"), 1, true},
        {QStringLiteral("qmb_bd01.usr"), board - 1, true},  {QStringLiteral("qmb_bd01.usr"), board, true},
        {QStringLiteral("qmb_bd01.usr"), board + 1, false}, {kHeaderFile, header, true},
        {kHeaderFile, header + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " of " + std::to_string(c.length));
        const QString path = root_.path() + QStringLiteral("/") + c.name;
        QByteArray bytes(c.length, '\0');
        for (qint64 i = 0; i < c.length; ++i)
            bytes[i] = char((i * 7 + 3) & 0xff);
        PutFile(path, bytes);
        QByteArray data("left from before");
        QString why;
        EXPECT_EQ(ReadWholeFile(path, data, &why), c.read) << why.toStdString();
        if (c.read) {
            EXPECT_EQ(data, bytes);
        } else {
            EXPECT_TRUE(data.isEmpty());
            EXPECT_TRUE(why.contains(c.name) && why.contains(QString::number(c.length))) << why.toStdString();
        }
    }
}

TEST_F(SetFileBounds, AFileTheListingFoundIsReadOrRefusedAsAnyFileWhateverCameAtItsNameSince)
{
    // A name a folder's listing found as a regular file may stand for
    // anything by the time it is read: each is read, or refused, with the
    // same bytes and words as a file read with a look at its name first,
    // and nothing is waited for.
    const qint64 board = LargestSetFileLength(QStringLiteral("qmb_bd01.usr"));
    ASSERT_GT(board, 1);
    const QByteArray bytes(int(board), 'b');
    enum class Now { File, TooLong, Empty, Missing, Pipe, FilledPipe, LinkToFile, LinkToDevice, LinkNowhere, Folder };
    const std::pair<Now, const char*> cases[] = {
        {Now::File, "a file"},
        {Now::TooLong, "a file one byte too long"},
        {Now::Empty, "an empty file"},
        {Now::Missing, "nothing"},
        {Now::Pipe, "a named pipe"},
        {Now::FilledPipe, "a named pipe a writer has put bytes into"},
        {Now::LinkToFile, "a link to a file"},
        {Now::LinkToDevice, "a link to a device"},
        {Now::LinkNowhere, "a link that leads nowhere"},
        {Now::Folder, "a folder"},
    };
    const QString path = root_.path() + QStringLiteral("/qmb_bd01.usr");
    const QByteArray native = QFile::encodeName(path);
    for (const auto& [now, what] : cases) {
        SCOPED_TRACE(what);
        QFile::remove(path);
        QDir(path).removeRecursively();
        int writer = -1; // a pipe's writing end, held open for the case
        const auto closeWriter = qScopeGuard([&] {
            if (writer >= 0)
                ::close(writer);
        });
        switch (now) {
        case Now::File:
            PutFile(path, bytes);
            break;
        case Now::TooLong:
            PutFile(path, bytes + 'x');
            break;
        case Now::Empty:
            PutFile(path, QByteArray());
            break;
        case Now::Missing:
            break;
        case Now::Pipe:
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
            break;
        case Now::FilledPipe:
            // Its bytes wait in it for as long as this end is open.
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
            writer = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(::write(writer, bytes.constData(), 64), 64);
            break;
        case Now::LinkToFile:
            PutFile(root_.path() + QStringLiteral("/elsewhere.bin"), bytes);
            ASSERT_EQ(::symlink("elsewhere.bin", native.constData()), 0);
            break;
        case Now::LinkToDevice:
            ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0);
            break;
        case Now::LinkNowhere:
            ASSERT_EQ(::symlink("nowhere.bin", native.constData()), 0);
            break;
        case Now::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        }
        QByteArray looked("left from before"), listed("left from before");
        QString lookedWhy, listedWhy;
        const bool lookedRead = ReadWholeFile(path, looked, &lookedWhy);
        QElapsedTimer t;
        t.start();
        const bool listedRead = ReadListedFile(path, listed, &listedWhy);
        EXPECT_LT(t.elapsed(), 5000) << "the read waited";
        EXPECT_EQ(listedRead, lookedRead);
        EXPECT_EQ(listed, looked);
        EXPECT_EQ(listedWhy, lookedWhy);
        const bool readable = now == Now::File || now == Now::Empty || now == Now::LinkToFile;
        EXPECT_EQ(listedRead, readable) << listedWhy.toStdString();
        if (readable) {
            EXPECT_EQ(listed, now == Now::Empty ? QByteArray() : bytes);
        } else {
            EXPECT_FALSE(listedWhy.isEmpty());
        }
        // And the same, opened within the folder as its listing opened it.
        const int folderFd = ::open(QFile::encodeName(root_.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folderFd, 0);
        QByteArray within("left from before");
        QString withinWhy;
        t.restart();
        const bool withinRead = ReadListedFileIn(folderFd, root_.path() + QStringLiteral("/"),
                                                 QStringLiteral("qmb_bd01.usr"), within, &withinWhy);
        ::close(folderFd);
        EXPECT_LT(t.elapsed(), 5000) << "the read waited";
        EXPECT_EQ(withinRead, lookedRead);
        EXPECT_EQ(within, looked);
        EXPECT_EQ(withinWhy, lookedWhy);
    }
    QFile::remove(path);
}

/// What is put in the set's folder before the save.
enum class Kind { Folder, Pipe, LinkToDevice, Unreadable };

struct InTheWay {
    const char* name;
    Kind kind;
    const char* at;
    const char* told; ///< what the message says it is
};

bool Make(Kind kind, const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (kind != Kind::Unreadable && QFileInfo::exists(path) && !QFile::remove(path))
        return false;
    switch (kind) {
    case Kind::Folder:
        return QDir().mkdir(path);
    case Kind::Pipe:
        return ::mkfifo(native.constData(), 0600) == 0;
    case Kind::LinkToDevice:
        return ::symlink("/dev/null", native.constData()) == 0;
    case Kind::Unreadable:
        return ::chmod(native.constData(), 0) == 0;
    }
    return false;
}

class SaveInTheWay : public SetFileBounds, public ::testing::WithParamInterface<InTheWay>
{
};

TEST_P(SaveInTheWay, TheSaveFailsNamingTheEntryAndWhatItIsAndTheSetStaysAsItWas)
{
    const InTheWay& c = GetParam();
    const QString source = generated(QStringLiteral("source"), ToolSetFormats().back(), 9);
    const QString folder = generated(QStringLiteral("target"), ToolSetFormats().back(), 4);
    const QString path = folder + QString::fromLatin1(c.at);
    ASSERT_TRUE(Make(c.kind, path)) << c.at;
    if (c.kind == Kind::Unreadable && ::access(QFile::encodeName(path).constData(), R_OK) == 0)
        GTEST_SKIP() << "this user reads a file without read permission (root): an unreadable file cannot be made";
    const auto before = FilesOf(folder);

    ASSERT_EQ(OpenSetFolder(source, false), OpenOutcome::Opened);
    guard.messages.asked.clear();
    // Into the set's own folder, as File > Save does: no question.
    EXPECT_EQ(SaveSetIntoFolder(folder, folder), SaveIntoOutcome::Failed);
    const QString message = UnableToSaveMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to save files.\n\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.at) + QStringLiteral(" is ") + QString::fromLatin1(c.told)) ||
                (c.kind == Kind::Unreadable &&
                 message.contains(QStringLiteral("The file %1 cannot be read").arg(QString::fromLatin1(c.at)))))
        << message.toStdString();
    EXPECT_EQ(FilesOf(folder), before) << "the folder's set is as it was";
    // Only the file made unreadable is given its mode back: a link's target
    // (the device a link leads to) is never touched.
    if (c.kind == Kind::Unreadable)
        ::chmod(QFile::encodeName(path).constData(), 0600);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SaveInTheWay,
    ::testing::Values(InTheWay{"FolderNamedLikeATwin", Kind::Folder, "qmb_admn.tmp", "a folder"},
                      InTheWay{"FolderNamedLikeTheHeaderTwin", Kind::Folder, "QMB_FILE.TMP", "a folder"},
                      InTheWay{"FolderInPlaceOfAFile", Kind::Folder, "qmb_name.usr", "a folder"},
                      InTheWay{"PipeInPlaceOfAFile", Kind::Pipe, "qmb_bd01.usr", "a named pipe"},
                      InTheWay{"LinkToADeviceInPlaceOfAFile", Kind::LinkToDevice, "qmb_rly.usr", "a link to a device"},
                      InTheWay{"FileThatCannotBeRead", Kind::Unreadable, "qmb_graf.usr", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qmb::test
