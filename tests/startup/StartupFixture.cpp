#include "StartupFixture.h"

#include "core/Paths.h"
#include "core/State.h"
#include "startup/StartupSequence.h"

#include <QFile>
#include <gtest/gtest.h>

namespace qmb::test {

StartupServices TestServices()
{
    StartupServices s;
    s.initSysOptions = [] {
        Ctx().build.ToolTitle = QStringLiteral("Tessaly LX System Programmer");
        Ctx().build.ToolSysType = 4;
    };
    s.sysBaudRate = [](int) { return 9600; };
    s.sysDefVoiceFileName = [](int) { return QStringLiteral("FemaleVoiceR0200.vci"); };
    s.initSystemCards = [](int) { return true; };
    return s;
}

// shipped_ is declared before share_, so InstallFolder() is read before share_ redirects it.
StartupFolders::StartupFolders() : shipped_(InstallFolder())
{
    for (const char* name : {"QMBTemplate", "DefQMBSys.mdb"})
        QFile::copy(shipped_ + QLatin1String(name), share_.filePath(QLatin1String(name)));
}

StartupFolders::~StartupFolders()
{
    // The connections close before the member folders holding their files are destroyed.
    Db::close(kSysDbConnection);
    Db::close(kConfigDbConnection);
}

void StartupFolders::makeSystemDb(const QString& name, int version) const
{
    const QString path = data(name);
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(share(QStringLiteral("DefQMBSys.mdb")), path));
    // The copy takes over the permissions of its source, which may be read-only, and the update
    // below must write.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ExecOn(path, QStringLiteral("UPDATE DBVERSION SET DBVersion = ?"), {version});
}

void ExecOn(const QString& path, const QString& sql, const QVariantList& binds)
{
    const QString conn = QStringLiteral("testExec");
    ASSERT_TRUE(Db::open(conn, path));
    try {
        Db(conn).exec(sql, binds);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    Db::close(conn);
}

QVariant ScalarOn(const QString& path, const QString& sql)
{
    const QString conn = QStringLiteral("testScalar");
    if (!Db::open(conn, path))
        return QVariant();
    QVariant v;
    try {
        v = Db(conn).scalar(sql);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    Db::close(conn);
    return v;
}

} // namespace qmb::test
