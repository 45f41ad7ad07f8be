// The manual shipped with the program: every Help entry opens it at a
// section that is there, its links lead to sections that are there, every
// picture it shows is one the build draws (and the window gallery with it),
// and the help window's contents list and search work on it.
#include "app/Commands.h"
#include "app/ManualPdf.h"
#include "app/ManualPictures.h"
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Paths.h"
#include "core/State.h"
#include "shell/Manual.h"
#include "shell/ui/frmMaine.h"
#include "shell/ui/frmManual.h"
#include "startup/ui/frmStartup.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <optional>

namespace qmb::test
{
namespace
{

/// The manual's pages as the build ships them: page name -> HTML.
QMap<QString, QString> ShippedPages()
{
    QMap<QString, QString> pages;
    const QDir dir(ManualFolder());
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            pages[name] = QString::fromUtf8(f.readAll());
    }
    return pages;
}

/// Every "page#anchor" (and "page") the manual has a heading for.
QSet<QString> Targets(const QList<ManualSection>& sections)
{
    QSet<QString> all;
    for (const ManualSection& s : sections) {
        all.insert(s.target());
        all.insert(s.page);
    }
    return all;
}

/// The help window that is shown, or null.
frmManual* ShownManual()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<frmManual*>(w); m && m->isVisible())
            return m;
    return nullptr;
}

class ManualTest : public ::testing::Test
{
  protected:
    ManualTest()
    {
        InitSysOptions();
        CardCatalog().InitSystemCards(4);
        window = std::make_unique<frmMaine>();
        Ctx().mainWindow = window.get();
        InstallCommands(*window);
    }
    ~ManualTest() override
    {
        if (frmManual* m = ShownManual())
            m->close();
        QApplication::processEvents();
        window.reset();
    }

    /// The section the help window shows after the action, and closes it.
    QString sectionShownBy(const std::function<void()>& action)
    {
        if (frmManual* m = ShownManual())
            m->close();
        action();
        frmManual* m = ShownManual();
        if (!m)
            return QStringLiteral("(no help window)");
        const QString shown = m->CurrentSection();
        m->close();
        return shown;
    }

    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
    ScratchDatabases dbs;
    std::unique_ptr<frmMaine> window;
};

TEST(Manual, IsShippedWithEverySectionAHelpEntryOrALinkNames)
{
    const QList<ManualSection> sections = ReadManual(ManualFolder());
    ASSERT_FALSE(sections.isEmpty()) << "no manual in " << ManualFolder().toStdString();
    const QSet<QString> targets = Targets(sections);
    // Every page the contents page leads to is read, and every page shipped is reached.
    QSet<QString> read;
    for (const ManualSection& s : sections)
        read.insert(s.page);
    const QMap<QString, QString> pages = ShippedPages();
    for (const QString& page : pages.keys())
        EXPECT_TRUE(read.contains(page)) << page.toStdString() << " is shipped but not in the contents";
    // The sections the Help entries open.
    EXPECT_TRUE(targets.contains(ManualSectionFor(QString()))) << "the first page";
    for (const auto& [window, section] : ManualWindowSections())
        EXPECT_TRUE(targets.contains(section)) << window.toStdString() << " opens " << section.toStdString()
                                               << ", which the manual does not have";
    // Every link between sections leads to one that is there; no link leaves the manual.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        for (auto m = link.globalMatch(it.value()); m.hasNext();) {
            QString href = m.next().captured(1);
            if (href.startsWith(QLatin1Char('#')))
                href.prepend(it.key());
            EXPECT_TRUE(targets.contains(href)) << it.key().toStdString() << " links to " << href.toStdString();
        }
    // Sections of one page have ids of their own.
    QSet<QString> seen;
    for (const ManualSection& s : sections) {
        EXPECT_FALSE(seen.contains(s.target())) << s.target().toStdString() << " twice";
        seen.insert(s.target());
    }
}

TEST(Manual, PicturesAreOfWindowsTheBuildAndTheGalleryDraw)
{
    const QStringList drawn = ManualPictureNames();
    static const QRegularExpression image(QStringLiteral("<img\\s+src=\"pictures/([^\"]+)\""));
    int shown = 0;
    const QMap<QString, QString> pages = ShippedPages();
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        for (auto m = image.globalMatch(it.value()); m.hasNext();) {
            const QString file = m.next().captured(1);
            ++shown;
            EXPECT_TRUE(drawn.contains(file)) << it.key().toStdString() << " shows " << file.toStdString()
                                              << ", which no window is drawn as";
            EXPECT_TRUE(QFileInfo(ManualFolder() + QStringLiteral("pictures/") + file).isFile())
                << file.toStdString() << " is not shipped";
        }
    EXPECT_GE(shown, 8);
}

TEST(Manual, ShowsTheSaveSendReceiveConnectAndPrintWindows)
{
    static const QRegularExpression image(QStringLiteral("<img\\s+src=\"pictures/([^\"_]+)_[^\"]+\""));
    QSet<QString> shown;
    const QMap<QString, QString> pages = ShippedPages();
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        for (auto m = image.globalMatch(it.value()); m.hasNext();)
            shown.insert(m.next().captured(1));
    for (const char* window : {"frmSaveFiles", "frmSendFiles", "frmReceiveFiles", "frmConnect", "frmPrint"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(window))) << "no page shows " << window;
}

/// A text without its markup, its character references read and its
/// spaces (line breaks, runs of spaces) made one.
QString Plain(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().simplified();
}

/// Runs a poppler tool on a file; no value when the tool is not installed.
std::optional<QString> Poppler(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(60000)) << tool.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << tool.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Manual, ThePdfHoldsEveryChapterWithItsPictures)
{
    const QString pdf = ManualFolder() + kManualPdfName;
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString() << " was not built";
    const auto text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                            QStringLiteral("-")});
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    // The PDF's fonts draw "fi" and "fl" as one glyph, which pdftotext gives
    // back as that ligature: compared in compatibility form.
    const auto same = [](const QString& t) { return t.normalized(QString::NormalizationForm_KC).simplified(); };
    QStringList pageTexts = text->split(QLatin1Char('\f'));
    for (QString& page : pageTexts)
        page = same(page);
    // Each chapter on pages of its own, in the contents' order, its title
    // first, each of its sections' titles after it, in their order.
    const QList<ManualSection> sections = ReadManual(ManualFolder());
    ASSERT_FALSE(sections.isEmpty());
    int page = -1;
    qsizetype at = 0;
    int chapters = 0;
    for (const ManualSection& s : sections) {
        const QString title = same(s.title);
        if (s.level == 1) {
            ++chapters;
            int starts = -1;
            for (int i = page + 1; i < pageTexts.size() && starts < 0; ++i)
                if (pageTexts[i].startsWith(title))
                    starts = i;
            EXPECT_GE(starts, 0) << "no page after page " << page + 1 << " begins with the chapter "
                                 << title.toStdString();
            if (starts < 0)
                continue;
            page = starts;
            at = title.size();
            continue;
        }
        bool found = false;
        for (int i = std::max(page, 0); i < pageTexts.size() && !found; ++i) {
            const qsizetype where = pageTexts[i].indexOf(title, i == page ? at : 0);
            if (where >= 0) {
                found = true;
                page = i;
                at = where + title.size();
            }
        }
        EXPECT_TRUE(found) << "the section " << s.target().toStdString() << " (" << title.toStdString()
                           << ") is not in the PDF after the one before it";
    }
    EXPECT_GE(chapters, 9);
    // The words of a chapter's text are there too: the last words of each
    // page, read across the PDF's pages less their numbers at the foot.
    const QMap<QString, QString> pages = ShippedPages();
    QStringList bodies = pageTexts;
    for (QString& body : bodies)
        body.remove(QRegularExpression(QStringLiteral("\\s*\\d+$")));
    const QString all = bodies.join(QLatin1Char(' '));
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        const QString words = same(Plain(it.value())).section(QLatin1Char(' '), -6);
        EXPECT_TRUE(all.contains(words)) << it.key().toStdString() << " ends with \"" << words.toStdString()
                                         << "\", which the PDF does not hold";
    }
    // Every picture the pages show is drawn on its page.
    static const QRegularExpression image(QStringLiteral("<img\\s"));
    int shown = 0;
    for (const QString& html : pages)
        shown += int(html.count(image));
    const auto images = Poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!images)
        GTEST_SKIP() << "pdfimages is not installed (Debian package poppler-utils)";
    const int listed = int(images->split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2; // less the heading
    EXPECT_GE(listed, shown) << images->toStdString();
}

TEST(Manual, QuotesTheProgramsOwnTextsWordForWord)
{
    // Every string of the program's sources and resources (the manual's own
    // pages left out), literals written side by side joined as the compiler
    // joins them, escapes read, accelerator marks left out, spaces made one.
    QString corpus;
    const QDir source(QStringLiteral(QMB_SOURCE_DIR));
    for (const QString& root : {source.absolutePath(), source.absoluteFilePath(QStringLiteral("../resources"))}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/manual/")))
                continue;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                corpus += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
        }
    }
    ASSERT_GT(corpus.size(), 100000) << "no sources in " << QMB_SOURCE_DIR;
    corpus.replace(QRegularExpression(QStringLiteral("\"\\s+\"")), QString());
    corpus.replace(QStringLiteral("\\r"), QStringLiteral(" "))
        .replace(QStringLiteral("\\n"), QStringLiteral(" "))
        .replace(QStringLiteral("\\t"), QStringLiteral(" "))
        .replace(QStringLiteral("\\\""), QStringLiteral("\""));
    corpus.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString()).replace(QStringLiteral("&&"), QStringLiteral("&"));
    corpus = corpus.simplified();

    // The texts the manual marks as the program's own: <span class="msg">;
    // "..." stands for what the program fills in.
    static const QRegularExpression quoted(QStringLiteral("<span class=\"msg\">(.*?)</span>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression elided(QStringLiteral("\\.\\.\\.|\u2026"));
    int marked = 0;
    const QMap<QString, QString> pages = ShippedPages();
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        for (auto m = quoted.globalMatch(it.value()); m.hasNext();) {
            const QString text = Plain(m.next().captured(1));
            ++marked;
            bool found = corpus.contains(text);
            if (!found) {
                const QStringList pieces = text.split(elided, Qt::SkipEmptyParts);
                found = !pieces.isEmpty() && std::all_of(pieces.begin(), pieces.end(), [&](const QString& piece) {
                    return piece.trimmed().isEmpty() || corpus.contains(piece.trimmed());
                });
            }
            EXPECT_TRUE(found) << it.key().toStdString() << " quotes \"" << text.toStdString()
                               << "\", which the program does not say";
        }
    EXPECT_GE(marked, 60) << "the manual marks too few of the texts it quotes";
}

TEST(Manual, EachPictureIsOfTheWindowItIsNamedAfter)
{
    // Drawn as the build and the gallery draw them, into a folder of the test's own.
    ScratchFolder data{"QMB_DATA_DIR"};
    ContextGuard guard;
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    InitSysOptions();
    QStringList looked;
    // The path boxes show the folder for sets that a first Save proposes, as
    // a user reads it in a usual home, not the drawing's own home (a
    // temporary folder, as the build's tool has).
    ScratchFolder ownHome{"HOME"};
    const QString home = QDir::homePath() + QLatin1Char('/');
    ASSERT_TRUE(SetsFolder().startsWith(home)) << SetsFolder().toStdString();
    const QString shownFolder = QStringLiteral("/home/installer/") + SetsFolder().mid(home.size());
    QStringList withPath;
    QString why;
    EXPECT_TRUE(WriteManualPictures(out.path(), ManualFolder(), &why, [&](QWidget* window, const QString& file) {
        looked << file;
        EXPECT_EQ(file.section(QLatin1Char('_'), 0, 0).toStdString(), window->objectName().toStdString());
        EXPECT_TRUE(window->isVisible()) << file.toStdString();
        if (auto* path = window->findChild<QLineEdit*>(QStringLiteral("txtPath"))) {
            withPath << file;
            // Send shows the folder for sets; a first Save and Receive propose
            // a new folder of their own in it.
            const QString text = path->text();
            if (file == QLatin1String("frmSendFiles_new.png"))
                EXPECT_EQ(text.toStdString(), shownFolder.toStdString()) << file.toStdString();
            else if (file == QLatin1String("frmSaveFiles_new.png"))
                EXPECT_EQ(text.toStdString(), (shownFolder + QStringLiteral("New set 1/")).toStdString());
            else
                EXPECT_TRUE(text.startsWith(shownFolder + QStringLiteral("Received set ")) && text.endsWith('/') &&
                            text.count('/') == shownFolder.count('/') + 1)
                    << file.toStdString() << ": " << text.toStdString();
        }
    })) << why.toStdString();
    EXPECT_EQ(looked, ManualPictureNames());
    EXPECT_EQ(withPath, (QStringList{QStringLiteral("frmSaveFiles_new.png"), QStringLiteral("frmSendFiles_new.png"),
                                     QStringLiteral("frmReceiveFiles_new.png")}));
    for (const QString& file : ManualPictureNames()) {
        const QImage picture(out.filePath(file));
        EXPECT_GT(picture.width(), 150) << file.toStdString();
        EXPECT_GT(picture.height(), 60) << file.toStdString();
    }
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ManualTest, EveryHelpEntryOpensTheSectionOfItsWindow)
{
    window->show();
    const QString first = ManualIndexPage();
    // Help > Help, the F1 key and the toolbar's Help with no window open: the first page.
    QAction* help = window->Item(QStringLiteral("mnuHelpContents"));
    ASSERT_TRUE(help && help->isVisible());
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(sectionShownBy([&] { help->trigger(); }), first);
    EXPECT_EQ(sectionShownBy([&] { window->Button(QStringLiteral("Help"))->trigger(); }), first);

    // From a child window: the section of that window.
    for (const auto& [name, section] : ManualWindowSections()) {
        if (name.startsWith(QLatin1String("frmStartup")))
            continue;
        auto* child = new QWidget;
        child->setObjectName(name);
        QMdiSubWindow* sub = window->AddChild(child);
        sub->show();
        window->mdiArea()->setActiveSubWindow(sub);
        EXPECT_EQ(sectionShownBy([&] { help->trigger(); }), section) << name.toStdString();
        EXPECT_EQ(sectionShownBy([&] { window->Button(QStringLiteral("Help"))->trigger(); }), section)
            << name.toStdString();
        sub->close();
        QApplication::processEvents();
    }

    // The start-up and communicate windows' Help buttons, while those windows are up.
    QString fromStartup, fromComm;
    {
        frmStartup startup(window.get());
        ModalDriver driver;
        driver.then(QStringLiteral("frmStartup"), [&](QWidget* w) {
            ClickButton(w, "cmdHelp");
            frmManual* m = ShownManual();
            fromStartup = m ? m->CurrentSection() : QString();
            // The help window is usable beside the modal window.
            EXPECT_TRUE(m && m->isWindow() && m->parentWidget() == w);
            ClickButton(w, "cmdCancel");
        });
        driver.start();
        startup.exec();
        EXPECT_TRUE(driver.done());
    }
    {
        frmStartupComm comm(window.get());
        ModalDriver driver;
        driver.then(QStringLiteral("frmStartupComm"), [&](QWidget* w) {
            ClickButton(w, "cmdHelp");
            frmManual* m = ShownManual();
            fromComm = m ? m->CurrentSection() : QString();
            ClickButton(w, "cmdCancel");
        });
        driver.start();
        comm.exec();
        EXPECT_TRUE(driver.done());
    }
    EXPECT_EQ(fromStartup, ManualSectionFor(QStringLiteral("frmStartup")));
    EXPECT_EQ(fromComm, ManualSectionFor(QStringLiteral("frmStartupComm")));
    EXPECT_NE(fromStartup, first);
    EXPECT_NE(fromComm, first);
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ManualTest, TheHelpWindowFindsWordsAndFollowsItsLinks)
{
    frmManual manual(nullptr);
    manual.setAttribute(Qt::WA_DeleteOnClose, false);
    manual.ShowSection(ManualFolder() + ManualIndexPage(), QString());
    manual.show();
    const auto visibleTitles = [&] {
        QStringList titles;
        for (QTreeWidgetItemIterator it(manual.lstContents); *it; ++it)
            if (!(*it)->isHidden())
                titles << (*it)->text(0);
        return titles;
    };
    const int all = int(visibleTitles().size());
    ASSERT_GT(all, 20);

    // Words of the folder-lock section, in another case and order.
    manual.txtSearch->setText(QStringLiteral("QMB_FOLDER.LCK   copy"));
    const QStringList found = visibleTitles();
    EXPECT_LT(found.size(), all);
    EXPECT_TRUE(found.contains(QStringLiteral("A folder in use by another copy"))) << found.join('|').toStdString();
    EXPECT_FALSE(found.contains(QStringLiteral("Holidays")));
    EXPECT_TRUE(manual.lblFound->isVisibleTo(&manual));
    // Enter shows the first section that holds them, with the words marked.
    QTest::keyClick(manual.txtSearch, Qt::Key_Return);
    EXPECT_TRUE(manual.CurrentSection().startsWith(QLatin1String("files.html#"))) << manual.CurrentSection().toStdString();
    EXPECT_FALSE(manual.txtManual->extraSelections().isEmpty());

    manual.txtSearch->setText(QStringLiteral("zzqx"));
    EXPECT_EQ(manual.lblFound->text(), QStringLiteral("No section holds these words."));
    manual.txtSearch->clear();
    EXPECT_EQ(visibleTitles().size(), all);
    EXPECT_FALSE(manual.lblFound->isVisibleTo(&manual));

    // A contents entry shows its section; Back returns.
    QTreeWidgetItem* holidays = nullptr;
    for (QTreeWidgetItemIterator it(manual.lstContents); *it; ++it)
        if ((*it)->text(0) == QLatin1String("Holidays"))
            holidays = *it;
    ASSERT_TRUE(holidays);
    const QString before = manual.CurrentSection();
    emit manual.lstContents->itemClicked(holidays, 0);
    EXPECT_EQ(manual.CurrentSection().toStdString(), "calendar.html#holidays");
    ASSERT_TRUE(manual.cmdBack->isEnabled());
    manual.cmdBack->click();
    EXPECT_EQ(manual.CurrentSection().toStdString(), before.toStdString());
    // A link in a page leads to its section, and the contents list follows:
    // the first link of the first page, chosen with the keyboard.
    manual.ShowSection(ManualFolder() + ManualIndexPage(), QString());
    manual.txtManual->setFocus();
    QTest::keyClick(manual.txtManual, Qt::Key_Tab);
    QTest::keyClick(manual.txtManual, Qt::Key_Return);
    EXPECT_EQ(manual.CurrentSection().toStdString(), "start.html");
    ASSERT_TRUE(manual.lstContents->currentItem());
    EXPECT_EQ(manual.lstContents->currentItem()->text(0).toStdString(), "Starting the programmer");
    // Its pictures are shown, not left out.
    manual.ShowSection(ManualFolder() + QStringLiteral("start.html"), QStringLiteral("startup"));
    EXPECT_FALSE(manual.txtManual->document()->resource(QTextDocument::ImageResource,
                                                       QUrl(QStringLiteral("pictures/frmStartup_start.png")))
                     .isNull());
}

} // namespace
} // namespace qmb::test
