// Every road that reads, writes or recovers a set folder while another copy
// of the program holds the folder's lock: one message naming the other copy,
// and nothing changed, not even the other copy's twins.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/SetFolderLock.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/ForeignFolderLock.h"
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
    QString folder;
    QString CurrentFolder() const override { return folder; }
    void SetCurrentFolder(const QString& f) override { folder = f; }
    bool SaveEnabled() const override { return true; }
    bool closeAllForms(int, bool, bool) override { return true; }
    bool FormsAllClosed(int) const override { return true; }
    bool SaveAllOpenChildren() override { return true; }
    void FileClose_DoMenu_Options() override {}
    void UpdateFileSaveOption() override {}
    void AddMRU(const QString&) override {}
    void SetStatusMsg(const QString&) override {}
    void SetBusy(bool) override {}
    void SetFolderCaption(const QString&) override {}
    QString ShowSaveFiles(const QString&) override { return QString(); }
    bool SendFolder(const QString&) override { return false; }
    void Disconnect() override {}
};

struct LockedRoad {
    const char* name;
    /// Runs the road on the locked folder (the configuration of another
    /// folder is open); true when it ended as a refusal.
    std::function<bool(const QString& locked, const QString& open)> refused;
};

const std::vector<LockedRoad>& Roads()
{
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

class FolderLockRoads : public ::testing::TestWithParam<LockedRoad> {
protected:
    FolderLockRoads()
    {
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        RegisterAllFileHandlers();
        SetSetFolderLockWait(150);
    }
    ~FolderLockRoads() override
    {
        SetSetFolderLockWait(-1);
        CloseWorkingDatabase();
    }

    ContextGuard guard;
    ScratchFolder data_{"QMB_DATA_DIR"};
    QTemporaryDir root_;
};

std::map<QString, QByteArray> EveryFile(const QString& folder)
{
    std::map<QString, QByteArray> m;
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
    const auto before = EveryFile(locked);
    guard.messages.asked.clear();
    EXPECT_TRUE(GetParam().refused(locked, open));
    EXPECT_EQ(EveryFile(locked), before) << "nothing changed";
    ASSERT_EQ(guard.messages.asked.size(), 1u) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(guard.messages.asked.front().title, QStringLiteral("Folder in Use"));
    EXPECT_TRUE(guard.messages.asked.front().text.contains(QString::number(other.pid())));

    // Once the other copy is done, the road goes.
    other.release();
    guard.messages.asked.clear();
    EXPECT_FALSE(GetParam().refused(locked, open));
}

INSTANTIATE_TEST_SUITE_P(Each, FolderLockRoads, ::testing::ValuesIn(Roads()),
                         [](const ::testing::TestParamInfo<LockedRoad>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qmb::test
