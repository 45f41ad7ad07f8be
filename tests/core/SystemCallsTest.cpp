// The shared system calls and small windows: reading a machine-wide setting,
// opening documents, the folder picker, the date picker and the help-link
// window.
#include "core/ui/SystemCalls.h"
#include "core/Registry.h"
#include "core/ui/frmCalendar.h"
#include "core/ui/frmLinkError.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qmb;
using namespace qmb::test;

namespace
{

// The parent folders come first, since opening for writing does not create them. ASSERT_TRUE
// leaves only this helper, so a caller runs on after a failed open; leaving scope closes the file
// and flushes the bytes.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(ReadRegistryString, ReadsAMachineWideValueAndNothingElse)
{
    ScratchFolder first{"XDG_CONFIG_DIRS"};
    QTemporaryDir second;
    // The file is put in the second folder alone, so a lookup that stops at the first of the
    // colon-separated folders finds nothing.
    qputenv("XDG_CONFIG_DIRS", (first.path() + QLatin1Char(':') + second.path()).toLocal8Bit());
    writeFile(second.filePath(QStringLiteral("Quorel/AudioConverter.ini")),
              "[General]\nCommandPath=/opt/conv/run\nProductVersion=2.0\n[Paths]\nHome=/srv\n");
    // The key's last two parts lead to Quorel/AudioConverter.ini; values in [General] belong to
    // the key itself, and a further part such as \Paths picks the section of that name.
    const QString key = QStringLiteral("SOFTWARE\\Quorel\\AudioConverter");
    const QByteArray before = [&] {
        QFile f(second.filePath(QStringLiteral("Quorel/AudioConverter.ini")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    QString value = QStringLiteral("stale");
    EXPECT_TRUE(ReadRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("CommandPath"), value));
    EXPECT_EQ("/opt/conv/run", value.toStdString());
    EXPECT_TRUE(
        ReadRegistryString(RegistryRoot::LocalMachine, key + QStringLiteral("\\Paths"), QStringLiteral("Home"), value));
    EXPECT_EQ("/srv", value.toStdString());

    // One miss at each level: no such value, no such file, no such section, and a key too short to
    // lead to a file.
    const struct {
        QString key;
        const char* name;
    } missing[] = {
        {key, "Missing"},
        {QStringLiteral("SOFTWARE\\Quorel\\Other"), "CommandPath"},
        {key + QStringLiteral("\\Nowhere"), "Home"},
        {QStringLiteral("SOFTWARE"), "CommandPath"},
    };
    for (const auto& m : missing) {
        // Refilled on each pass, because a failed read has to empty the result and not leave an
        // earlier answer in it.
        value = QStringLiteral("stale");
        EXPECT_FALSE(ReadRegistryString(RegistryRoot::LocalMachine, m.key, QString::fromLatin1(m.name), value))
            << m.name;
        EXPECT_TRUE(value.isEmpty());
    }
    QFile f(second.filePath(QStringLiteral("Quorel/AudioConverter.ini")));
    f.open(QIODevice::ReadOnly);
    EXPECT_TRUE(f.readAll() == before) << "reading writes nothing back";
}

TEST(StartDoc, HandsTheDesktopAFileOrAnAddress)
{
    QList<QUrl> opened;
    // The launcher stands in for the desktop and records each address, so nothing is really
    // opened.
    SetDocumentLauncher([&](const QUrl& u) {
        opened << u;
        return true;
    });
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("manual.pdf")), "%PDF");
    EXPECT_TRUE(StartDoc(dir.filePath(QStringLiteral("manual.pdf"))));
    EXPECT_TRUE(StartDoc(QStringLiteral("https://example.com/reader")));
    // A missing file and an empty text fail before the launcher is asked, which is why the count
    // below is two.
    EXPECT_FALSE(StartDoc(dir.filePath(QStringLiteral("absent.pdf"))));
    EXPECT_FALSE(StartDoc(QString()));
    ASSERT_EQ(2, opened.size());
    EXPECT_EQ(QUrl::fromLocalFile(dir.filePath(QStringLiteral("manual.pdf"))), opened[0]);
    EXPECT_EQ(QUrl(QStringLiteral("https://example.com/reader")), opened[1]);
    SetDocumentLauncher([](const QUrl&) { return false; });
    EXPECT_FALSE(StartDoc(QStringLiteral("https://example.com/reader"))) << "a refusal is reported";
    // Takes the test's launcher away, which would otherwise stay in place for later tests in this
    // process.
    SetDocumentLauncher(nullptr);
}

TEST(BrowseForFolder, AnswersTheChosenFolderOrNothing)
{
    ContextGuard guard;
    QTemporaryDir dir;
    ModalDriver cancel;
    // The step is queued before the call, because the picker runs as a modal dialog and the call
    // returns only once it is closed.
    cancel.then(QStringLiteral("BrowseForFolder"), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    cancel.start();
    EXPECT_EQ("", BrowseForFolder(nullptr, QStringLiteral("Pick"), dir.path()).toStdString());
    // Without this, a call that returned an empty text and showed no dialog would pass too.
    EXPECT_TRUE(cancel.done());

    ModalDriver choose;
    choose.then(QStringLiteral("BrowseForFolder"), [](QWidget* w) {
        EXPECT_EQ("Pick", w->windowTitle().toStdString());
        static_cast<QDialog*>(w)->accept();
    });
    choose.start();
    EXPECT_EQ(QDir(dir.path()).absolutePath().toStdString(),
              BrowseForFolder(nullptr, QStringLiteral("Pick"), dir.path()).toStdString());
}

TEST(frmCalendar, ShowsTheGivenDateAndAnswersTheChosenOne)
{
    ContextGuard guard;
    // 29 February is asked for in each year: 2008 and 2000 have it, while 2009 and 1900 fall back
    // to the 28th, 1900 being a century year not divisible by 400.
    const struct {
        int year;
        int dayShown;
    } cases[] = {{2009, 28}, {2008, 29}, {1900, 28}, {2000, 29}};
    for (const auto& c : cases) {
        frmCalendar cal;
        cal.ourMonth = 2;
        cal.ourDay = 29;
        cal.ourYear = std::int16_t(c.year);
        ModalDriver cancel;
        cancel.then(QStringLiteral("frmCalendar"), [&](QWidget*) {
            EXPECT_EQ(QDate(c.year, 2, c.dayShown), cal.MonthView1->selectedDate()) << c.year;
            ClickButton(&cal, "cmdCancel");
        });
        cancel.start();
        cal.exec();
        // The fallback is written to ourDay even when cancelled: 29 goes in for 2009 and 28 comes
        // out.
        EXPECT_EQ(c.dayShown, cal.ourDay) << "Cancel keeps the date as it opened";
        EXPECT_EQ(2, cal.ourMonth);
    }

    frmCalendar cal;
    cal.ourMonth = 7;
    cal.ourDay = 4;
    cal.ourYear = 2026;
    ModalDriver ok;
    ok.then(QStringLiteral("frmCalendar"), [&](QWidget*) {
        EXPECT_EQ("Calendar", cal.windowTitle().toStdString());
        // Day, month and year all change here, so a field not written back on OK would keep its
        // old value and fail below.
        cal.MonthView1->setSelectedDate(QDate(2027, 1, 31));
        ClickButton(&cal, "cmdOk");
    });
    ok.start();
    cal.exec();
    EXPECT_EQ(1, cal.ourMonth);
    EXPECT_EQ(31, cal.ourDay);
    EXPECT_EQ(2027, cal.ourYear);
}

TEST(frmLinkError, OpensItsLinkThroughTheDesktop)
{
    ContextGuard guard;
    QList<QUrl> opened;
    SetDocumentLauncher([&](const QUrl& u) {
        opened << u;
        return true;
    });
    // The second pass, with an empty link, must add nothing to the list, which therefore ends with
    // one entry.
    for (const QString& link : {QStringLiteral("https://example.com/get-reader"), QString()}) {
        frmLinkError w;
        w.strCaption = QStringLiteral("Help");
        w.strMessage = QStringLiteral("The manual could not be opened.");
        w.strLink = link;
        ModalDriver driver;
        driver.then(QStringLiteral("frmLinkError"), [&](QWidget*) {
            EXPECT_EQ("Help", w.windowTitle().toStdString());
            EXPECT_EQ("The manual could not be opened.",
                      w.findChild<QLabel*>(QStringLiteral("lblMessage"))->text().toStdString());
            EXPECT_EQ(link.isEmpty(), w.findChild<QLabel*>(QStringLiteral("lblLink"))->text().isEmpty());
            w.lblLink_Click();
            ClickButton(&w, "cmdOK");
        });
        driver.start();
        w.exec();
        EXPECT_TRUE(w.strLink.isEmpty()) << "closing forgets the texts";
    }
    SetDocumentLauncher(nullptr);
    ASSERT_EQ(1, opened.size()) << "an empty link opens nothing";
    EXPECT_EQ(QUrl(QStringLiteral("https://example.com/get-reader")), opened[0]);
}
