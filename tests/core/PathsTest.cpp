/*
 * Checks where settings and data files live, by pointing environment variables at temporary
 * folders, setting the application's names and comparing the paths and file contents that result.
 * The variables are put back by guard objects at the end of their scopes, while the application's
 * names are saved and restored by hand. Both are shared by the whole process, so a test that left
 * them changed would affect those that run after it.
 */
#include "core/Capabilities.h"
#include "core/Paths.h"
#include "core/State.h"
#include "support/ScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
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

// Sets a variable for its life, then puts back what was there. The old value is read in the
// initializer list, before the body overwrites it. The name is kept as a pointer, so it must
// outlive the object; string literals do.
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
    // An unset variable and one set to nothing both read as an empty array, so this flag decides
    // between setting it again and removing it.
    bool had_;
};

TEST(Paths, TheDataFolderIsMadePrivateOnlyWhenTheProgramCreatesIt)
{
    QTemporaryDir root;
    const QString shared = root.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    const QFile::Permissions open = kPrivate | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Set explicitly, since the mode mkdir gives depends on the process's umask and the check
    // below needs an exact one.
    QFile::setPermissions(shared, open);
    {
        EnvVar data("QMB_DATA_DIR", shared);
        EXPECT_EQ(DataFolder(), shared + QLatin1Char('/'));
        EXPECT_EQ(modeOf(shared), open) << "an existing folder keeps its permissions";
    }
    // Two levels are missing here, so the checks cover the parent folder as well as the data
    // folder itself.
    const QString made = root.filePath(QStringLiteral("new/data"));
    {
        EnvVar data("QMB_DATA_DIR", made);
        EXPECT_EQ(DataFolder(), made + QLatin1Char('/'));
        EXPECT_EQ(modeOf(made), kPrivate);
        EXPECT_EQ(modeOf(root.filePath(QStringLiteral("new"))), kPrivate);
        // Opened up by hand so that the second call has something to undo: if it set the mode each
        // time, the folder would be private again.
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
    // Both names become parts of the expected path: the organization is the folder, the
    // application the file, giving Acme/Acme Programmer.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("Acme"));
    QCoreApplication::setApplicationName(QStringLiteral("Acme Programmer"));
    {
        EnvVar xdg("XDG_CONFIG_HOME", config.path());
        const QByteArray oldData = qgetenv("QMB_DATA_DIR");
        // With this variable set, the settings would go to the data folder, as the second block
        // shows, and not under XDG_CONFIG_HOME.
        qunsetenv("QMB_DATA_DIR");
        EXPECT_EQ(SettingsFilePath(), config.filePath(QStringLiteral("Acme/Acme Programmer.conf")));
        OpenSettings()->setValue(QStringLiteral("Settings/Probe"), 1);
        EXPECT_TRUE(QFileInfo::exists(config.filePath(QStringLiteral("Acme/Acme Programmer.conf"))));
        if (!oldData.isEmpty())
            qputenv("QMB_DATA_DIR", oldData);
    }
    {
        ScratchFolder data("QMB_DATA_DIR");
        // No organization level here: the file lies directly in the data folder.
        EXPECT_EQ(SettingsFilePath(), data.filePath(QStringLiteral("Acme Programmer.conf")))
            << "a run on its own data folder keeps its settings there";
    }
    QCoreApplication::setOrganizationName(org);
    QCoreApplication::setApplicationName(app);
}

/// Unsets a variable for its life.
class NoEnvVar
{
  public:
    explicit NoEnvVar(const char* name) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qunsetenv(name);
    }
    ~NoEnvVar() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

  private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Writes a file, making its parent folders first. True only if the whole content was taken; empty
// content counts as success, since 0 bytes written equals a size of 0, and that is how the lock
// file below is made.
bool Put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that can't be opened reads the same as an empty one, so callers compare with text that is
// not empty.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Paths, TheProgramsPerUserFilesGoByOneNameAndWhatAnEarlierVersionKeptIsFound)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    const QString data = home.filePath(QStringLiteral("data"));
    const QString cache = home.filePath(QStringLiteral("cache"));
    const QString org = QCoreApplication::organizationName();
    const QString app = QCoreApplication::applicationName();
    InitSysOptions(4);
    const QString title = Ctx().build.ToolTitle;
    {
        // All three base folders point into the temporary home, so the test neither reads nor
        // changes the user's own files. The guards end with this block, before the names are
        // restored.
        EnvVar xdgConfig("XDG_CONFIG_HOME", config);
        EnvVar xdgData("XDG_DATA_HOME", data);
        EnvVar xdgCache("XDG_CACHE_HOME", cache);
        NoEnvVar noDataDir("QMB_DATA_DIR");
        // What an earlier version left: settings under the maker's name,
        // data under the program's log name.
        const QString oldSettings = config + QStringLiteral("/") + Ctx().build.ToolShortName + QStringLiteral("/") +
                                    title + QStringLiteral(".conf");
        // The old files have to be in place before the first lookup, as the settings and data are
        // expected to be picked up from them.
        ASSERT_TRUE(Put(oldSettings, "[Settings]\nComPort1=/dev/ttyUSB7\n"));
        ASSERT_TRUE(Put(data + QStringLiteral("/QMBTool/QMBSys.mdb"), "the address book"));
        ASSERT_TRUE(Put(data + QStringLiteral("/QMBTool/FileTransfer.log"), "the log"));
        ASSERT_TRUE(Put(data + QStringLiteral("/QMBTool/QMBTool.lock"), ""));

        // From here on the paths use the one lower-case folder qmbtool under config, data and
        // cache alike, where the planted files lie under other names.
        SetProgramNames();
        const QString settings = SettingsFilePath();
        EXPECT_EQ(settings, config + QStringLiteral("/qmbtool/") + title + QStringLiteral(".conf"));
        EXPECT_EQ(DataFolder(), data + QStringLiteral("/qmbtool/"));
        EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                        .startsWith(cache + QStringLiteral("/qmbtool/")));

        EXPECT_EQ(OpenSettings()->value(QStringLiteral("Settings/ComPort1")).toString(),
                  QStringLiteral("/dev/ttyUSB7"))
            << "the earlier settings are found";
        // Compares contents rather than locations: what matters is that the path handed out leads
        // to the old bytes.
        EXPECT_EQ(Bytes(DataFile(kSystemDatabaseFile)), QByteArray("the address book"));
        EXPECT_EQ(Bytes(DataFile(QStringLiteral("FileTransfer.log"))), QByteArray("the log"));
        EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("QMBTool.lock")))) << "a lock is no data";

        // Read once: what the new place holds from then on is the program's.
        OpenSettings()->setValue(QStringLiteral("Settings/ComPort1"), QStringLiteral("/dev/ttyS0"));
        // The old file still says /dev/ttyUSB7, so reading it again over the new settings would
        // show up here as the wrong port.
        EXPECT_EQ(OpenSettings()->value(QStringLiteral("Settings/ComPort1")).toString(), QStringLiteral("/dev/ttyS0"));
        EXPECT_TRUE(QFileInfo::exists(oldSettings)) << "the earlier files stay where they were";
    }
    QCoreApplication::setOrganizationName(org);
    QCoreApplication::setApplicationName(app);
}

} // namespace
} // namespace qmb::test
