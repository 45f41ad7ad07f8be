/*
 * Checks which way OpenHelp takes to show a manual, and how LaunchSMDRViewer treats a program file
 * that is missing or there. The tests pass callbacks in place of the browser, the link-error
 * window and the help window, and read afterwards what these recorded and which messages the guard
 * collected. The way taken follows from the link and the PDF name in Ctx().build, which the tests
 * set before the call, and from which files exist in the scratch folders.
 */
#include "shell/Help.h"
#include "core/Capabilities.h"
#include "core/State.h"
#include "startup/Settings.h"
#include "support/Fakes.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

class HelpTest : public ::testing::Test
{
  protected:
    // Members are built before this body runs, so the scratch data folder and the context guard
    // are in place by the time the options are set up.
    HelpTest() { InitSysOptions(); }
    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
};

/// What the link-error window was asked to show.
struct LinkErrors {
    QStringList shown;
    // The callback returned writes to this object's list through the captured pointer, so the
    // object must outlive it. The three parts are joined into one string so that a single
    // comparison covers caption, message and link.
    LinkErrorShower shower()
    {
        return [this](const QString& caption, const QString& message, const QString& link) {
            shown << caption + QStringLiteral(" | ") + message + QStringLiteral(" | ") + link;
        };
    }
};

/// What the help window was asked to show: "page anchor", the page's path
/// relative to the manual's folder.
struct ShownManual {
    QStringList shown;
    ManualShower shower(const QString& folder)
    {
        // The page is copied first because remove() edits in place. A page of folder +
        // "schedules.html" with the anchor "events" is recorded as "schedules.html events"; with
        // no anchor the blank at the end stays, which is why some expected texts end in one.
        return [this, folder](const QString& page, const QString& anchor) {
            shown << QString(page).remove(folder) + QLatin1Char(' ') + anchor;
        };
    }
};

TEST_F(HelpTest, ThisBuildShowsItsOwnManualAtTheSectionAskedForWithoutAWord)
{
    // The manual's pages in a shared-files folder of the test's own.
    ScratchFolder share{"QMB_SHARE_DIR"};
    ASSERT_TRUE(QDir().mkpath(share.filePath(QStringLiteral("manual"))));
    // The pages are left empty: only their being there matters to the test.
    for (const char* page : {"index.html", "schedules.html"}) {
        QFile f(share.filePath(QStringLiteral("manual/") + QLatin1String(page)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString folder = share.filePath(QStringLiteral("manual/"));
    int opened = 0;
    // Counts the call and answers true, so a wrong use of the browser would pass for a success and
    // show up in the count alone.
    const DocumentOpener noBrowser = [&](const QString&, bool) { return ++opened > 0; };
    LinkErrors errors;
    ShownManual manual;
    const struct {
        QString section;
        QString shown;
    } cases[] = {
        {QStringLiteral("schedules.html#events"), QStringLiteral("schedules.html events")},
        {QStringLiteral("schedules.html"), QStringLiteral("schedules.html ")},
        {QString(), QStringLiteral("index.html ")},
        // A page the manual lacks: its first page rather than nothing.
        {QStringLiteral("gone.html#x"), QStringLiteral("index.html ")},
    };
    for (const auto& c : cases) {
        manual.shown.clear();
        OpenHelp(noBrowser, errors.shower(), manual.shower(folder), c.section);
        EXPECT_EQ(manual.shown, QStringList{c.shown}) << c.section.toStdString();
    }
    // The counter is not reset between the cases, so this covers all four of them.
    EXPECT_EQ(opened, 0) << "no browser, no other program";
    EXPECT_TRUE(guard.messages.asked.empty());
    EXPECT_TRUE(errors.shown.isEmpty());

    // A manual that is not there is named.
    QFile::remove(share.filePath(QStringLiteral("manual/index.html")));
    manual.shown.clear();
    // Only the first page was removed; schedules.html is still there. With no section asked for,
    // the message names index.html by its full path.
    OpenHelp(noBrowser, errors.shower(), manual.shower(folder), QString());
    EXPECT_TRUE(manual.shown.isEmpty());
    EXPECT_EQ(guard.messages.texts(),
              QStringList{"The help file\n\n" + folder + "index.html\n\ncould not be found."});
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Help Unavailable"));
}

TEST_F(HelpTest, AManualOnTheWebIsOpenedByTheBrowser)
{
    Ctx().build.ToolManualLink = QStringLiteral("https://manual.example/");
    QStringList opened;
    LinkErrors errors;
    ShownManual manual;
    OpenHelp(
        [&](const QString& target, bool isUrl) {
            opened << target + (isUrl ? QStringLiteral(" url") : QStringLiteral(" file"));
            return true;
        },
        errors.shower(), manual.shower(QString()), QStringLiteral("schedules.html#events"));
    // The link is opened as it stands: the section asked for, "schedules.html#events", is not
    // added to it.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://manual.example/ url")});
    EXPECT_TRUE(manual.shown.isEmpty());
    EXPECT_TRUE(guard.messages.asked.empty());
    EXPECT_TRUE(errors.shown.isEmpty());
}

TEST_F(HelpTest, AManualThatCannotBeOpenedShowsTheLinkErrorWindowWithItsLink)
{
    Ctx().build.ToolManualLink = QStringLiteral("https://manual.example/");
    LinkErrors errors;
    OpenHelp([](const QString&, bool) { return false; }, errors.shower());
    EXPECT_EQ(errors.shown,
              QStringList{"Help Error | No web browser could be started to show the manual.  It is at | " +
                          Ctx().build.ToolManualLink});
    EXPECT_TRUE(guard.messages.asked.empty()) << "no plain message box";

    // A PDF manual that is there but cannot be opened points at a PDF reader.
    Ctx().build.ToolManualLink.clear();
    // With the link cleared, the PDF is used. It has to exist here, or the "could not be found"
    // message of the next test would come instead of the link-error window.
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
    // The opener would report success, so the message cannot come from a failed opening.
    OpenHelp([](const QString&, bool) { return true; }, errors.shower());
    EXPECT_EQ(guard.messages.texts(), QStringList{"A help file has not been provided with this tool."});

    // Emptied so that the texts and asked[0] below belong to the second call alone.
    guard.messages.asked.clear();
    // Named but never created, unlike in the test above.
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
    // The launcher takes no path as an argument; it finds the viewer through this setting.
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
    // The setting is unchanged and the file now exists, so the same path reaches the starter. The
    // counter was still 0, so 1 means exactly one start.
    LaunchSMDRViewer([&](const QString& p) {
        EXPECT_EQ(p, path);
        return ++started > 0;
    });
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(guard.messages.asked.empty()) << "no question on this build's type";
}

} // namespace
} // namespace qmb::test
