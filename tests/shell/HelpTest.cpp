#include "shell/Help.h"
#include "core/Capabilities.h"
#include "core/State.h"
#include "startup/Settings.h"
#include "support/Fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

class HelpTest : public ::testing::Test
{
  protected:
    HelpTest()
    {
        oldData_ = qgetenv("QMB_DATA_DIR");
        qputenv("QMB_DATA_DIR", data_.path().toLocal8Bit());
        InitSysOptions();
    }
    ~HelpTest() override { qputenv("QMB_DATA_DIR", oldData_); }
    QByteArray oldData_;
    QTemporaryDir data_;
    ContextGuard guard;
};

TEST_F(HelpTest, ThisBuildOpensItsOnlineManualWithoutAWord)
{
    QStringList opened;
    OpenHelp([&](const QString& target, bool isUrl) {
        opened << target + (isUrl ? QStringLiteral(" url") : QStringLiteral(" file"));
        return true;
    });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], Ctx().build.ToolManualLink + QStringLiteral(" url"));
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(HelpTest, NoBrowserToStartIsToldWithTheManualsAddress)
{
    OpenHelp([](const QString&, bool) { return false; });
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_TRUE(guard.messages.asked[0].text.contains(Ctx().build.ToolManualLink));
    EXPECT_TRUE(guard.messages.asked[0].text.startsWith(QStringLiteral("No web browser could be started")));
}

TEST_F(HelpTest, BuildsWithoutAManualOrWithAMissingOneSaySo)
{
    Ctx().build.ToolManualLink.clear();
    OpenHelp([](const QString&, bool) { return true; });
    EXPECT_EQ(guard.messages.texts(), QStringList{"A help file has not been provided with this tool."});

    guard.messages.asked.clear();
    Ctx().build.ToolPDFName = data_.filePath(QStringLiteral("Manual.pdf"));
    OpenHelp([](const QString&, bool) { return true; });
    EXPECT_EQ(guard.messages.texts(),
              QStringList{"The help file\n\n" + Ctx().build.ToolPDFName + "\n\ncould not be found."});
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Help Unavailable"));
}

TEST_F(HelpTest, MissingCallRecordViewerIsNamed)
{
    const QString path = data_.filePath(QStringLiteral("SMDR"));
    SaveSetting(QStringLiteral("SMDRViewer"), path);
    int started = 0;
    LaunchSMDRViewer([&](const QString&) { return ++started > 0; });
    EXPECT_EQ(started, 0);
    EXPECT_EQ(guard.messages.texts(), QStringList{"MISSING FILE:\n" + path});
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("File Error"));

    guard.messages.asked.clear();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    LaunchSMDRViewer([&](const QString& p) {
        EXPECT_EQ(p, path);
        return ++started > 0;
    });
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(guard.messages.asked.empty()) << "no question on this build's type";
}

} // namespace
} // namespace qmb::test
