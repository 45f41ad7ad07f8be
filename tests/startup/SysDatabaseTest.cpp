/*
 * Checks compaction, upgrade and copying of the system database on real files in scratch folders.
 * Each test creates its files, makes one of them unusual, calls the function and then reads the
 * files and tables back. In the upgrade tests a version 2 database takes over the shipped default
 * database's version while keeping its own rows. A successful upgrade leaves a backup beside it,
 * and a failed one leaves the old database in place.
 */
#include "StartupFixture.h"

#include "startup/SysDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace qmb::test {
namespace {

class SysDatabaseTest : public ::testing::Test {
protected:
    StartupFolders folders;
    ContextGuard guard;
};

TEST_F(SysDatabaseTest, CompactionWantsAnMdbFileThatNobodyHasOpen)
{
    // The extension must be exactly mdb, in upper, lower or mixed case. In the last case the name
    // is right and only the lock file prevents compaction.
    const struct {
        const char* name;
        bool lockBeside;
        bool compacted;
    } cases[] = {
        {"QMBSys.mdb", false, true}, {"QMBSys.MDB", false, true}, {"QMBSys.Mdb", false, true},
        {"QMBSys.md", false, false}, {"QMBSys.mdbx", false, false}, {"QMBSys", false, false},
        {"QMBSys.mdb", true, false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        folders.makeSystemDb(name, 3);
        const QString ldb = folders.data(QStringLiteral("QMBSys.ldb"));
        if (c.lockBeside)
            QFile(ldb).open(QIODevice::WriteOnly);
        EXPECT_EQ(CompactDB(folders.data(name)), c.compacted) << c.name << " lock " << c.lockBeside;
        // Both files are removed so that neither a lock nor a database carries over to the next
        // case.
        QFile::remove(ldb);
        QFile::remove(folders.data(name));
    }
    EXPECT_FALSE(CompactDB(folders.data(QStringLiteral("missing.mdb"))));
}

TEST_F(SysDatabaseTest, EmptyOldTableEmptiesTheNewOne)
{
    guard.allowErrors();
    const QString sys = folders.data(QStringLiteral("QMBSys.mdb"));
    folders.makeSystemDb(QStringLiteral("QMBSys.mdb"), 2);
    ExecOn(sys, QStringLiteral("DELETE FROM ADDRESS"));
    // A row that exists only in the shipped database would survive if the upgrade merely added the
    // old rows. The old table is empty, so the upgraded one must be empty too.
    ExecOn(folders.share(QStringLiteral("DefQMBSys.mdb")),
           QStringLiteral("INSERT INTO ADDRESS (AName, AIP, APort, APassword) VALUES ('Shipped', '1.2.3.4', 1, '')"));
    ASSERT_TRUE(UpgradeSysDB(sys, folders.share(QStringLiteral("DefQMBSys.mdb"))));
    EXPECT_EQ(ScalarOn(sys, QStringLiteral("SELECT count(*) FROM ADDRESS")).toInt(), 0);
    EXPECT_EQ(ScalarOn(sys, QStringLiteral("SELECT DBVersion FROM DBVERSION")).toInt(), 3);
    EXPECT_TRUE(QFileInfo::exists(folders.data(QStringLiteral("QMBSysBK1.mdb"))));
}

TEST_F(SysDatabaseTest, FailingCopierNamesItsTableAndLeavesTheOldDatabase)
{
    guard.allowErrors();
    const QString sys = folders.data(QStringLiteral("QMBSys.mdb"));
    folders.makeSystemDb(QStringLiteral("QMBSys.mdb"), 2);
    // The missing table makes one copier fail partway through the upgrade. Afterwards the version
    // must still be 2, the Error table must name the failed table, and there must be no backup.
    ExecOn(sys, QStringLiteral("DROP TABLE PHONELIST"));
    EXPECT_FALSE(UpgradeSysDB(sys, folders.share(QStringLiteral("DefQMBSys.mdb"))));
    EXPECT_EQ(ScalarOn(sys, QStringLiteral("SELECT DBVersion FROM DBVERSION")).toInt(), 2);
    EXPECT_EQ(ScalarOn(sys, QStringLiteral("SELECT ErrDesc FROM Error WHERE errno = 0")).toString(),
              QStringLiteral("Upgrade of PhoneList failed."));
    bool copierReported = false;
    // Other procedures may report errors as well, so one entry from the copier is enough wherever
    // it stands in the list.
    for (const auto& e : guard.errors())
        copierReported |= e.procedure == QStringLiteral("UpgradePhoneList");
    EXPECT_TRUE(copierReported);
    EXPECT_FALSE(QFileInfo::exists(folders.data(QStringLiteral("QMBSysBK1.mdb"))));
}

TEST_F(SysDatabaseTest, CopyFileLeavesTheTargetWhenTheSourceIsMissing)
{
    const QString target = folders.data(QStringLiteral("target"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    // Closing writes "keep" to disk before the copy is tried. The text must survive, so the target
    // may not be emptied before the source is known to exist.
    f.close();
    EXPECT_FALSE(CopyFile(folders.data(QStringLiteral("nothing")), target));
    QFile g(target);
    g.open(QIODevice::ReadOnly);
    EXPECT_EQ(g.readAll(), QByteArray("keep"));
}

} // namespace
} // namespace qmb::test
