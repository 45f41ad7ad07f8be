#include "shell/Help.h"
#include "core/Capabilities.h"
#include "core/State.h"
#include "startup/Settings.h"
#include "support/Fakes.h"
#include "support/ScratchFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

class HelpTest : public ::testing::Test
{
  protected:
    HelpTest() { InitSysOptions(); }
    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
};

/// What the link-error window was asked to show.
struct LinkErrors {
    QStringList shown;
    LinkErrorShower shower()
    {
        return [this](const QString& caption, const QString& message, const QString& link) {
            shown << caption + QStringLiteral(" | ") + message + QStringLiteral(" | ") + link;
        };
    }
};

TEST_F(HelpTest, ThisBuildOpensItsOnlineManualWithoutAWord)
{
    QStringList opened;
    LinkErrors errors;
    OpenHelp(
        [&](const QString& target, bool isUrl) {
            opened << target + (isUrl ? QStringLiteral(" url") : QStringLiteral(" file"));
            return true;
        },
        errors.shower());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], Ctx().build.ToolManualLink + QStringLiteral(" url"));
    EXPECT_TRUE(guard.messages.asked.empty());
    EXPECT_TRUE(errors.shown.isEmpty());
}

TEST_F(HelpTest, AManualThatCannotBeOpenedShowsTheLinkErrorWindowWithItsLink)
{
    LinkErrors errors;
    OpenHelp([](const QString&, bool) { return false; }, errors.shower());
    EXPECT_EQ(errors.shown,
              QStringList{"Help Error | No web browser could be started to show the manual.  It is at | " +
                          Ctx().build.ToolManualLink});
    EXPECT_TRUE(guard.messages.asked.empty()) << "no plain message box";

    // A PDF manual that is there but cannot be opened points at a PDF reader.
    Ctx().build.ToolManualLink.clear();
    Ctx().build.ToolPDFName = data_.filePath(QStringLiteral("Manual.pdf"));
    QFile pdf(Ctx().build.ToolPDFName);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    errors.shown.clear();
    OpenHelp([](const QString&, bool) { return false; }, errors.shower());
    EXPECT_EQ(errors.shown, QStringList{"Help Error | The help file could not be opened.  Please ensure that Adobe "
                                        "Acrobat Reader is installed correctly. | " +
                                        PdfReaderLink()});
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(HelpTest, BuildsWithoutAManualOrWithAMissingOneSaySo)
{
    LinkErrors errors;
    Ctx().build.ToolManualLink.clear();
    OpenHelp([](const QString&, bool) { return true; }, errors.shower());
    EXPECT_EQ(guard.messages.texts(), QStringList{"A help file has not been provided with this tool."});

    guard.messages.asked.clear();
    Ctx().build.ToolPDFName = data_.filePath(QStringLiteral("Manual.pdf"));
    OpenHelp([](const QString&, bool) { return true; }, errors.shower());
    EXPECT_EQ(guard.messages.texts(),
              QStringList{"The help file\n\n" + Ctx().build.ToolPDFName + "\n\ncould not be found."});
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Help Unavailable"));
    EXPECT_TRUE(errors.shown.isEmpty());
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
