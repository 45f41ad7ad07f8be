#include "core/Paths.h"
#include "support/ScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

constexpr QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QFile::Permissions modeOf(const QString& path)
{
    // Only the owner/group/other bits, without Qt's "user" duplicates.
    return QFileInfo(path).permissions() & (kPrivate | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

class EnvVar
{
  public:
    EnvVar(const char* name, const QString& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvVar() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

  private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

TEST(Paths, TheDataFolderIsMadePrivateOnlyWhenTheProgramCreatesIt)
{
    QTemporaryDir root;
    const QString shared = root.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    const QFile::Permissions open = kPrivate | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(shared, open);
    {
        EnvVar data("QMB_DATA_DIR", shared);
        EXPECT_EQ(DataFolder(), shared + QLatin1Char('/'));
        EXPECT_EQ(modeOf(shared), open) << "an existing folder keeps its permissions";
    }
    const QString made = root.filePath(QStringLiteral("new/data"));
    {
        EnvVar data("QMB_DATA_DIR", made);
        EXPECT_EQ(DataFolder(), made + QLatin1Char('/'));
        EXPECT_EQ(modeOf(made), kPrivate);
        EXPECT_EQ(modeOf(root.filePath(QStringLiteral("new"))), kPrivate);
        QFile::setPermissions(made, open);
        DataFolder();
        EXPECT_EQ(modeOf(made), open) << "made once, then left alone";
    }
}

TEST(Paths, SettingsLiveInTheirOwnFolderUnderTheConfigurationFolder)
{
    QTemporaryDir config;
    const QString org = QCoreApplication::organizationName();
    const QString app = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QStringLiteral("Acme"));
    QCoreApplication::setApplicationName(QStringLiteral("Acme Programmer"));
    {
        EnvVar xdg("XDG_CONFIG_HOME", config.path());
        const QByteArray oldData = qgetenv("QMB_DATA_DIR");
        qunsetenv("QMB_DATA_DIR");
        EXPECT_EQ(SettingsFilePath(), config.filePath(QStringLiteral("Acme/Acme Programmer.conf")));
        OpenSettings()->setValue(QStringLiteral("Settings/Probe"), 1);
        EXPECT_TRUE(QFileInfo::exists(config.filePath(QStringLiteral("Acme/Acme Programmer.conf"))));
        if (!oldData.isEmpty())
            qputenv("QMB_DATA_DIR", oldData);
    }
    {
        ScratchFolder data("QMB_DATA_DIR");
        EXPECT_EQ(SettingsFilePath(), data.filePath(QStringLiteral("Acme Programmer.conf")))
            << "a run on its own data folder keeps its settings there";
    }
    QCoreApplication::setOrganizationName(org);
    QCoreApplication::setApplicationName(app);
}

} // namespace
} // namespace qmb::test
