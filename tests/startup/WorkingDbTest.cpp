// Copying the template to the working database and opening it, with the
// failure paths start-up and New/Open must tell apart.
#include "startup/WorkingDb.h"
#include "core/Database.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace qmb;

namespace
{

/// Points the install and data folders at scratch folders for one test.
class FolderGuard
{
  public:
    ~FolderGuard() { CloseWorkingDatabase(); }
    QString share(const QString& name) const { return share_.filePath(name); }
    QString data(const QString& name) const { return data_.filePath(name); }

  private:
    test::ScratchFolder share_{"QMB_SHARE_DIR"}, data_{"QMB_DATA_DIR"};
};

class WorkingDbTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        shipped = test::ShippedFile(QStringLiteral("QMBTemplate")); // before the folders move
        folders.emplace();
    }
    void TearDown() override { folders.reset(); }

    void installTemplate(int version = 13)
    {
        ASSERT_TRUE(QFile::copy(shipped, folders->share(QStringLiteral("QMBTemplate"))));
        QFile::setPermissions(folders->share(QStringLiteral("QMBTemplate")), QFile::ReadOwner | QFile::WriteOwner);
        if (version != 13) {
            ASSERT_TRUE(Db::open(QStringLiteral("edit"), folders->share(QStringLiteral("QMBTemplate"))));
            Db(QStringLiteral("edit")).exec(QStringLiteral("UPDATE DBVERSION SET DBVersion=?"), {version});
            Db::close(QStringLiteral("edit"));
        }
    }

    test::ContextGuard guard;
    QString shipped;
    std::optional<FolderGuard> folders;
};

} // namespace

TEST_F(WorkingDbTest, ClearOpensAFreshCopyOfTheTemplateAsTheWorkingDatabase)
{
    installTemplate();
    const WorkingDbResult r = ClearWorkingDatabase();
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_TRUE(ConfigDb().isOpen());
    EXPECT_EQ(QFileInfo(WorkingDBPath()).canonicalFilePath(), QFileInfo(ConfigDb().path()).canonicalFilePath());
    EXPECT_EQ(13, ReadDbVersion(ConfigDb()));
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
              QFile::permissions(WorkingDBPath()) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                     QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    // Edits of one configuration are gone after the next New or Open.
    ConfigDb().exec(QStringLiteral("UPDATE MISC SET SystemID='12345678'"));
    ASSERT_TRUE(ClearWorkingDatabase().ok());
    EXPECT_EQ("00000000", ConfigDb().scalar(QStringLiteral("SELECT SystemID FROM MISC")).toString().toStdString());
}

TEST_F(WorkingDbTest, StartUpCheckLeavesTheWorkingDatabaseClosed)
{
    installTemplate();
    const WorkingDbResult r = CheckWorkingDatabase();
    EXPECT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_TRUE(StartupMessage(r).isEmpty());
    EXPECT_FALSE(ConfigDb().isOpen());
    EXPECT_TRUE(QFileInfo(WorkingDBPath()).isFile());
}

TEST_F(WorkingDbTest, MissingTemplateIsNamedAndTheOldWorkingDatabaseStays)
{
    test::PutFile(folders->data(QStringLiteral("QMBWorking")), "old");
    for (const WorkingDbResult& r : {CheckWorkingDatabase(), ClearWorkingDatabase()}) {
        EXPECT_EQ(WorkingDbStatus::MissingTemplate, r.status);
        EXPECT_EQ(("MISSING FILE:  " + TemplateDBPath()).toStdString(), StartupMessage(r).toStdString());
    }
    EXPECT_EQ("old", test::FileBytes(folders->data(QStringLiteral("QMBWorking"))).toStdString());
    EXPECT_FALSE(ConfigDb().isOpen());
}

TEST_F(WorkingDbTest, WrongVersionNamesTheTemplateNotTheWorkingCopy)
{
    installTemplate(12);
    for (const WorkingDbResult& r : {CheckWorkingDatabase(), ClearWorkingDatabase()}) {
        EXPECT_EQ(WorkingDbStatus::WrongVersion, r.status);
        EXPECT_EQ(("Invalid file: " + TemplateDBPath() + "\r\n\r\nMake sure the program was installed correctly.")
                      .toStdString(),
                  StartupMessage(r).toStdString());
        EXPECT_FALSE(ConfigDb().isOpen());
    }
}

TEST_F(WorkingDbTest, ATemplateChangedOrReplacedSinceItsLastCopyIsCheckedAgain)
{
    // A copy of the template whose version was read is not read again; one
    // changed in its place, or another file put at its name, is.
    installTemplate();
    const QString path = folders->share(QStringLiteral("QMBTemplate"));
    ASSERT_TRUE(ClearWorkingDatabase().ok());
    ASSERT_TRUE(ClearWorkingDatabase().ok());
    const auto setVersion = [](const QString& file, int version) {
        ASSERT_TRUE(Db::open(QStringLiteral("edit"), file));
        Db(QStringLiteral("edit")).exec(QStringLiteral("UPDATE DBVERSION SET DBVersion=?"), {version});
        Db::close(QStringLiteral("edit"));
    };
    // Changed where it stands.
    setVersion(path, 12);
    EXPECT_EQ(WorkingDbStatus::WrongVersion, ClearWorkingDatabase().status);
    EXPECT_FALSE(ConfigDb().isOpen());
    setVersion(path, 13);
    ASSERT_TRUE(ClearWorkingDatabase().ok());
    // Another file put in its place.
    const QString other = folders->share(QStringLiteral("other"));
    ASSERT_TRUE(QFile::copy(path, other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    setVersion(other, 12);
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_EQ(WorkingDbStatus::WrongVersion, ClearWorkingDatabase().status);
    EXPECT_FALSE(ConfigDb().isOpen());
}

TEST_F(WorkingDbTest, TemplateThatIsNoDatabaseFailsToOpen)
{
    test::PutFile(folders->share(QStringLiteral("QMBTemplate")), QByteArray(4096, 'x'));
    const WorkingDbResult r = ClearWorkingDatabase();
    EXPECT_EQ(WorkingDbStatus::OpenFailed, r.status);
    EXPECT_FALSE(r.detail.isEmpty());
    EXPECT_TRUE(StartupMessage(r).startsWith(QStringLiteral("The program could not be initialized.\r\n\r\n")));
    EXPECT_FALSE(ConfigDb().isOpen());
}

TEST_F(WorkingDbTest, CopyThatCannotBeWrittenIsReportedAndStartUpGoesOn)
{
    installTemplate();
    // A folder where the working database should be: the twin cannot replace it.
    ASSERT_TRUE(QDir().mkpath(folders->data(QStringLiteral("QMBWorking"))));
    const WorkingDbResult r = ClearWorkingDatabase();
    EXPECT_EQ(WorkingDbStatus::CopyFailed, r.status);
    EXPECT_TRUE(r.detail.contains(QStringLiteral("QMBWorking"))) << r.detail.toStdString();
    EXPECT_FALSE(ConfigDb().isOpen());
    EXPECT_TRUE(QFileInfo(folders->data(QStringLiteral("QMBWorking"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(folders->data(QStringLiteral("QMBWorking.new")))) << "the half-made copy is left behind";
    EXPECT_TRUE(StartupMessage(CheckWorkingDatabase()).isEmpty());
}

TEST_F(WorkingDbTest, EachCopyIsTheTemplateWhateverStandsUnderTheTwinsName)
{
    installTemplate();
    const QByteArray templateBytes = test::FileBytes(TemplateDBPath());
    const QString twin = folders->data(QStringLiteral("QMBWorking.new"));
    const QString outside = folders->data(QStringLiteral("elsewhere"));
    // What a twin's name may hold before a copy: a longer file (the copy is
    // written over it and must not keep its tail), a link (its target is not
    // written), a second name of another file (that file is not written).
    const std::vector<std::pair<const char*, std::function<void()>>> twins = {
        {"longer file", [&] { test::PutFile(twin, QByteArray(templateBytes.size() + 5000, 'x')); }},
        {"link", [&] { QFile::link(outside, twin); }},
        {"second name",
         [&] { ASSERT_EQ(0, ::link(QFile::encodeName(outside).constData(), QFile::encodeName(twin).constData())); }},
        {"named pipe", [&] { ASSERT_EQ(0, ::mkfifo(QFile::encodeName(twin).constData(), 0600)); }},
    };
    for (const auto& [what, put] : twins) {
        SCOPED_TRACE(what);
        // An edited working database from the run before.
        ASSERT_TRUE(ClearWorkingDatabase().ok());
        ConfigDb().exec(QStringLiteral("UPDATE MISC SET SystemID='12345678'"));
        CloseWorkingDatabase();
        QFile::remove(twin);
        test::PutFile(outside, "not the twin");
        put();

        ASSERT_TRUE(CheckWorkingDatabase().ok());
        EXPECT_EQ(templateBytes, test::FileBytes(WorkingDBPath()));
        EXPECT_EQ("not the twin", test::FileBytes(outside).toStdString());
        // And again, with the twin this copy left.
        ASSERT_TRUE(CheckWorkingDatabase().ok());
        EXPECT_EQ(templateBytes, test::FileBytes(WorkingDBPath()));
        EXPECT_EQ("not the twin", test::FileBytes(outside).toStdString());
    }
}

TEST_F(WorkingDbTest, TemplateThatIsNoFileIsMissingAndNothingWaitsOnIt)
{
    // A named pipe at the template's name is no template; nothing waits for
    // a writer to come to it.
    test::PutFile(folders->data(QStringLiteral("QMBWorking")), "old");
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(folders->share(QStringLiteral("QMBTemplate"))).constData(), 0600));
    const WorkingDbResult r = ClearWorkingDatabase();
    EXPECT_EQ(WorkingDbStatus::MissingTemplate, r.status);
    EXPECT_EQ(("MISSING FILE:  " + TemplateDBPath()).toStdString(), StartupMessage(r).toStdString());
    EXPECT_EQ("old", test::FileBytes(folders->data(QStringLiteral("QMBWorking"))).toStdString());
    EXPECT_FALSE(ConfigDb().isOpen());
}
