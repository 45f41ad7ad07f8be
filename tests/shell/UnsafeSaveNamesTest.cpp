// What may lie in a set's folder under the names a save gives its journal,
// its record, its twins and the journals it keeps, without being a file a
// save wrote: a named pipe, a link to a device, a sparse file of gigabytes, a
// journal of a megabyte of head lines, a folder. Open returns about as soon
// as it does without it (it holds the folder's lock meanwhile, so every other
// copy waits), tells what it found, and a save into the folder then works.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/SaveNames.h"
#include "fileset/SetFolderLock.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/SetGenerator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qmb::test {
namespace {

/// What is put in the folder.
enum class Entry { Pipe, LinkToZero, Sparse3GB, HeadLines, Folder };

struct UnsafeCase {
    const char* name;
    Entry entry;
    const char* at; ///< its name in the set's folder
    /// In the one message Open shows; empty: Open shows none.
    const char* told;
};

/// A megabyte of the journal's head line, and an end line: no longer than
/// a journal may be.
QByteArray HeadLines()
{
    const QByteArray line = "QMB save journal 2\n";
    QByteArray text = line.repeated((kMaxSaveRecordBytes - 100) / line.size());
    return text + "end\t" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
}

bool Make(Entry entry, const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    switch (entry) {
    case Entry::Pipe:
        return ::mkfifo(native.constData(), 0600) == 0;
    case Entry::LinkToZero:
        return ::symlink("/dev/zero", native.constData()) == 0;
    case Entry::Sparse3GB: {
        // Its length only: nothing is written.
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(qint64(3) << 30);
    }
    case Entry::HeadLines:
        PutFile(path, HeadLines());
        return true;
    case Entry::Folder:
        return QDir().mkdir(path);
    }
    return false;
}

/// The tool's state for sets of type 4, the messages scripted, folders of
/// the test's own, and one rich 5.08 set.
class UnsafeSaveNames : public ::testing::TestWithParam<UnsafeCase> {
protected:
    UnsafeSaveNames()
    {
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        RegisterAllFileHandlers();
    }
    ~UnsafeSaveNames() override { CloseWorkingDatabase(); }

    /// A folder holding the set (its files linked: neither Open nor a save
    /// changes a file in place).
    QString setFolder(const QString& name)
    {
        if (set_.isEmpty()) {
            set_ = root_.path() + "/set/";
            QString error;
            EXPECT_TRUE(QDir().mkpath(set_));
            EXPECT_TRUE(GenerateSet(set_, ToolSetFormats().back(), 7, nullptr, &error)) << error.toStdString();
        }
        const QString folder = root_.path() + "/" + name + "/";
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString& file : QDir(set_).entryList(QDir::Files))
            EXPECT_EQ(::link(QFile::encodeName(set_ + file).constData(), QFile::encodeName(folder + file).constData()), 0);
        return folder;
    }

    /// Opens the folder and saves the set back into it, in a child process
    /// that is stopped after `limitMs`. How long it took (-1: it was
    /// stopped); `report` gets what the child said: each step's outcome and
    /// each message it showed.
    qint64 openAndSave(const QString& folder, qint64 limitMs, QString& report)
    {
        const QString reportPath = root_.path() + "/report.txt";
        QFile::remove(reportPath);
        CloseWorkingDatabase();
        QElapsedTimer clock;
        clock.start();
        const pid_t child = fork();
        if (child == 0) {
            guard.allowErrors();
            guard.messages.asked.clear();
            QStringList said;
            const OpenOutcome opened = OpenSetFolder(folder, false);
            said << QStringLiteral("open %1").arg(int(opened));
            if (opened == OpenOutcome::Opened)
                said << QStringLiteral("save %1").arg(int(SaveSetIntoFolder(folder, folder)));
            for (const MsgRequest& m : guard.messages.asked)
                said << m.title + ": " + m.text;
            QFile out(reportPath);
            const bool written = out.open(QIODevice::WriteOnly) && out.write(said.join('\n').toUtf8()) >= 0 && out.flush();
            _exit(written ? 0 : 1);
        }
        if (child < 0)
            return -1;
        int status = 0;
        // The child's end is waited for, in short steps, up to the limit.
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (clock.elapsed() > limitMs) {
                ::kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
            QThread::msleep(2);
        }
        const qint64 took = clock.elapsed();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
        report = QString::fromUtf8(FileBytes(reportPath));
        return took;
    }

    ContextGuard guard;
    ScratchFolder data_{"QMB_DATA_DIR"};
    QTemporaryDir root_;
    QString set_;
};

TEST_P(UnsafeSaveNames, OpenReturnsAboutAsSoonAsWithoutItAndTheFolderCanBeSavedInto)
{
    const UnsafeCase& c = GetParam();
    // The same Open and save of the folder without it, three times.
    std::vector<qint64> plain;
    for (int i = 0; i < 3; ++i) {
        QString report;
        plain.push_back(openAndSave(setFolder("plain" + QString::number(i)), 600000, report));
        ASSERT_GE(plain.back(), 0);
        ASSERT_TRUE(report.startsWith("open 0\nsave 0")) << report.toStdString();
    }
    std::sort(plain.begin(), plain.end());
    // Far more than a loaded machine's spread, far less than reading a
    // gigabyte or waiting for a pipe's writer.
    const qint64 limit = 25 * std::max<qint64>(plain[1], 20);

    const QString folder = setFolder("unsafe");
    ASSERT_TRUE(Make(c.entry, folder + c.at)) << c.at;
    QString report;
    const qint64 took = openAndSave(folder, limit, report);
    ASSERT_GE(took, 0) << "Open and save took longer than " << limit << " ms (without " << c.at << ": "
                       << plain[1] << " ms)";
    const QStringList lines = report.split('\n');
    ASSERT_GE(lines.size(), 2) << report.toStdString();
    EXPECT_EQ(lines[0], "open 0") << "opened";
    EXPECT_EQ(lines[1], "save 0") << "saved into";
    QStringList told;
    for (const QString& line : lines)
        if (line.startsWith("Interrupted Save: "))
            told << line;
    if (*c.told) {
        ASSERT_EQ(told.size(), 1) << report.toStdString();
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.told))) << told[0].toStdString();
    } else {
        EXPECT_TRUE(told.isEmpty()) << report.toStdString();
    }
}

/// A set file that is no file: Open does not wait for a pipe's writer nor
/// read a device, and says the set cannot be read.
TEST_F(UnsafeSaveNames, ASetFileThatIsAPipeOrALinkToADeviceFailsTheOpenAtOnce)
{
    QString report;
    std::vector<qint64> plain;
    for (int i = 0; i < 3; ++i) {
        plain.push_back(openAndSave(setFolder("plain" + QString::number(i)), 600000, report));
        ASSERT_GE(plain.back(), 0);
    }
    std::sort(plain.begin(), plain.end());
    const qint64 limit = 25 * std::max<qint64>(plain[1], 20);
    for (const Entry entry : {Entry::Pipe, Entry::LinkToZero}) {
        const QString folder = setFolder(entry == Entry::Pipe ? "pipe" : "zero");
        ASSERT_TRUE(QFile::remove(folder + "qmb_admn.usr"));
        ASSERT_TRUE(Make(entry, folder + "qmb_admn.usr"));
        report.clear();
        const qint64 took = openAndSave(folder, limit, report);
        ASSERT_GE(took, 0) << "Open took longer than " << limit << " ms";
        EXPECT_FALSE(report.startsWith("open 0")) << report.toStdString();
    }
}

const char* const kKeptAs = "Its journal could not be read and has been kept as qmb_save.jnl.damaged.";

INSTANTIATE_TEST_SUITE_P(
    Entries, UnsafeSaveNames,
    ::testing::Values(
        UnsafeCase{"PipeAsJournal", Entry::Pipe, "qmb_save.jnl",
                   "These entries of the folder are not files and have not been read: qmb_save.jnl.damaged (a named "
                   "pipe)."},
        UnsafeCase{"PipeAsRecord", Entry::Pipe, "qmb_save.unresolved", ""},
        UnsafeCase{"PipeAsTwin", Entry::Pipe, "qmb_admn.tmp", ""},
        UnsafeCase{"PipeAsKeptJournal", Entry::Pipe, "qmb_save.jnl.damaged", ""},
        UnsafeCase{"LinkToZeroAsJournal", Entry::LinkToZero, "qmb_save.jnl",
                   "These entries of the folder are not files and have not been read: qmb_save.jnl.damaged (a "
                   "link)."},
        UnsafeCase{"LinkToZeroAsRecord", Entry::LinkToZero, "qmb_save.unresolved", ""},
        UnsafeCase{"LinkToZeroAsTwin", Entry::LinkToZero, "qmb_admn.tmp", ""},
        UnsafeCase{"LinkToZeroAsKeptJournal", Entry::LinkToZero, "qmb_save.jnl.damaged", ""},
        UnsafeCase{"Sparse3GBAsJournal", Entry::Sparse3GB, "qmb_save.jnl", kKeptAs},
        UnsafeCase{"Sparse3GBAsRecord", Entry::Sparse3GB, "qmb_save.unresolved", ""},
        UnsafeCase{"Sparse3GBAsTwin", Entry::Sparse3GB, "qmb_admn.tmp", ""},
        UnsafeCase{"Sparse3GBAsKeptJournal", Entry::Sparse3GB, "qmb_save.jnl.damaged", ""},
        UnsafeCase{"AMegabyteOfHeadLinesAsJournal", Entry::HeadLines, "qmb_save.jnl", kKeptAs},
        UnsafeCase{"FolderAsJournal", Entry::Folder, "qmb_save.jnl",
                   "These entries of the folder are not files and have not been read: qmb_save.jnl.damaged (a "
                   "folder)."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qmb::test
