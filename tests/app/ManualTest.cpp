// The manual shipped with the program: every Help entry opens it at a
// section that is there, its links lead to sections that are there, every
// picture it shows is one the build draws (and the window gallery with it),
// and the help window's contents list and search work on it.
#include "app/Commands.h"
#include "app/ManualPdf.h"
#include "app/ManualPictures.h"
#include "app/PdfOutline.h"
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Paths.h"
#include "core/State.h"
#include "shell/Manual.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"
#include "shell/ui/frmManual.h"
#include "startup/ui/frmStartup.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"
#include "support/PicturedLink.h"
#include "support/ScratchFolder.h"
#include "support/WindowWalk.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QXmlStreamReader>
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

/// Every window a menu command opens, with an item that opens it: the
/// windows of the main window's table of editor commands, and every window
/// the walk through the program meets opened by a menu item, in each format
/// (the link's windows too). Qt's own windows (the file dialog) are not the
/// manual's. met: the windows the walk met, those a menu of this program
/// opens for a user.
QMap<QString, QString> WindowsMenusOpen(QSet<QString>* met = nullptr)
{
    QMap<QString, QString> windows;
    for (const EditorCommand& row : EditorCommandTable())
        windows.insert(QString::fromLatin1(row.window), QString::fromLatin1(row.item));
    // Only the windows met count here: their states and their closings
    // (WindowWalk.*) open none.
    SetWalkMeetsOnly(true);
    const auto back = qScopeGuard([] { SetWalkMeetsOnly(false); });
    for (const QString& format : WalkFormats()) {
        const WalkReport report = WalkWindows(format, [&](const WalkStep& s) {
            if (!s.item.startsWith(QLatin1String("mnu")) || s.name.isEmpty() || s.name.contains(QLatin1String(" > ")) ||
                s.name.startsWith(QLatin1Char('Q')))
                return;
            if (!windows.contains(s.name))
                windows.insert(s.name, s.item);
            if (met)
                met->insert(s.name);
        });
        EXPECT_TRUE(report.setupFailure.isEmpty()) << format.toStdString() << ": " << report.setupFailure.toStdString();
    }
    return windows;
}

TEST(Manual, EveryWindowAMenuOpensHasASectionWithItsPicture)
{
    const QList<ManualSection> sections = ReadManual(ManualFolder());
    ASSERT_FALSE(sections.isEmpty()) << "no manual in " << ManualFolder().toStdString();
    QMap<QString, const ManualSection*> byTarget;
    for (const ManualSection& s : sections)
        byTarget[s.target()] = &s;
    const QMap<QString, QString> pages = ShippedPages();
    const QStringList drawn = ManualPictureNames();
    QSet<QString> met;
    const QMap<QString, QString> windows = WindowsMenusOpen(&met);
    // The table's windows and the walk's: the File, Configuration, Groups,
    // Programming, Options and Transfer menus' windows and the link's.
    EXPECT_GE(windows.size(), 55);
    // Among them the windows only the link offers (connected to the
    // simulated controller), those a 4.01 set's File menu opens, and those
    // of the start that a menu opens again.
    for (const char* window : {"frmDirectConnecting", "frmConfig", "frmId", "frmDate", "frmChangePassword", "frmSysMsg",
                               "frmSendFiles", "frmReceiveFiles", "frmConnectPass", "frmDialModem", "frmManConnect",
                               "frmOpenFiles", "frmMapGroups", "frmSelectCPU", "frmBoardConfig"})
        EXPECT_TRUE(met.contains(QString::fromLatin1(window))) << window << " is not among the windows menus open";
    // The table's windows for other controllers than this program's (the
    // sign system's, the clock synchronisation's, the special lists of the
    // older controllers) no menu offers here: they have a section, and no
    // picture, since no user of this program sees them. Every other window
    // of the table the walk meets.
    const QSet<QString> otherControllers = {QStringLiteral("frmMessages"), QStringLiteral("frmOstrelServer"),
                                            QStringLiteral("frmToneMessages"), QStringLiteral("frmSpecialList"),
                                            QStringLiteral("frmTimeClockSynch")};
    for (auto it = windows.cbegin(); it != windows.cend(); ++it)
        EXPECT_TRUE(met.contains(it.key()) || otherControllers.contains(it.key()))
            << it.key().toStdString() << " (" << it.value().toStdString() << ") is opened by no menu of the walk";
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        const std::string window = it.key().toStdString() + " (" + it.value().toStdString() + ")";
        const QString target = ManualSectionFor(it.key());
        const ManualSection* section = byTarget.value(target);
        if (target == ManualIndexPage() || !section) {
            ADD_FAILURE() << window << " has no section of the manual (its Help opens " << target.toStdString() << ")";
            continue;
        }
        // It says what the window's controls do: more than its title.
        EXPECT_GE(section->text.split(QLatin1Char(' ')).size(), 40) << window << ": " << section->text.toStdString();
        // Its picture, drawn by the build, in its section: every window's,
        // those the link opens and those of a 4.01 set too.
        QString html = pages.value(section->page);
        const qsizetype from = html.indexOf(QStringLiteral("id=\"%1\"").arg(section->anchor));
        const qsizetype to = html.indexOf(QRegularExpression(QStringLiteral("<h[12]\\s")), from + 1);
        html = html.mid(from, to < 0 ? -1 : to - from);
        int pictures = 0;
        for (const QString& picture : drawn)
            if (picture.startsWith(it.key() + QLatin1Char('_'))) {
                ++pictures;
                EXPECT_TRUE(html.contains(QStringLiteral("pictures/") + picture))
                    << window << ": its section " << target.toStdString() << " does not show " << picture.toStdString();
            }
        if (met.contains(it.key())) {
            EXPECT_GT(pictures, 0) << window << ": the build draws no picture of it";
        }
    }
    // Every window the build draws is a window a menu opens or one of the start's.
    for (const QString& picture : drawn) {
        const QString window = picture.section(QLatin1Char('_'), 0, 0);
        EXPECT_TRUE(windows.contains(window) || ManualSectionFor(window) != ManualIndexPage())
            << picture.toStdString() << " is drawn, but its window has no section";
    }
}

/// The outline of a PDF file as poppler reads it: each entry's title, its
/// level (1 at the top) and its page (from 1). No value when pdftohtml is
/// not installed.
struct OutlineEntry {
    QString title;
    int level = 0;
    int page = 0;
};
/// A link inside the document: its words and the page it leads to.
struct PdfLinkRead {
    QString words;
    int page = 0;
};
std::optional<QList<OutlineEntry>> PdfOutlineOf(const QString& pdf, const QString& scratch,
                                                QList<PdfLinkRead>* links = nullptr)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftohtml"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess p;
    p.setWorkingDirectory(scratch);
    p.start(program, {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-nodrm"),
                      pdf, QDir(scratch).filePath(QStringLiteral("read"))});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile xml(QDir(scratch).filePath(QStringLiteral("read.xml")));
    EXPECT_TRUE(xml.open(QIODevice::ReadOnly)) << xml.fileName().toStdString();
    QXmlStreamReader r(&xml);
    QList<OutlineEntry> entries;
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("a") && links) {
            const QString href = r.attributes().value(QLatin1String("href")).toString();
            const int hash = int(href.lastIndexOf(QLatin1Char('#')));
            links->append({r.readElementText(QXmlStreamReader::IncludeChildElements).simplified(),
                           hash < 0 ? 0 : href.mid(hash + 1).toInt()});
        } else if (r.isStartElement() && r.name() == QLatin1String("outline"))
            ++depth;
        else if (r.isEndElement() && r.name() == QLatin1String("outline"))
            --depth;
        else if (r.isStartElement() && r.name() == QLatin1String("item") && depth > 0) {
            const int page = r.attributes().value(QLatin1String("page")).toInt();
            entries.append({r.readElementText().simplified(), depth, page});
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return entries;
}

TEST(Manual, ThePdfHasATitleAnOutlineOfEverySectionAndContentsWithPageNumbers)
{
    const QString pdf = ManualFolder() + kManualPdfName;
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString() << " was not built";
    const QList<ManualSection> sections = ReadManual(ManualFolder());
    ASSERT_FALSE(sections.isEmpty());
    // Its title, the manual's.
    const auto info = Poppler(QStringLiteral("pdfinfo"), {pdf});
    if (!info)
        GTEST_SKIP() << "pdfinfo is not installed (Debian package poppler-utils)";
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("^Title:\\s+%1$")
                                                      .arg(QRegularExpression::escape(sections.first().title)),
                                                  QRegularExpression::MultilineOption)))
        << info->toStdString();
    // Its outline: every chapter and section in order, each leading to the
    // page that shows its title.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QList<PdfLinkRead> links;
    const auto outline = PdfOutlineOf(pdf, scratch.path(), &links);
    if (!outline)
        GTEST_SKIP() << "pdftohtml is not installed (Debian package poppler-utils)";
    const auto text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                            QStringLiteral("-")});
    ASSERT_TRUE(text);
    const auto same = [](const QString& t) { return t.normalized(QString::NormalizationForm_KC).simplified(); };
    QStringList pageTexts = text->split(QLatin1Char('\f'));
    for (QString& page : pageTexts)
        page = same(page);
    // The contents as laid out on the page: a title, its page's number at the right.
    const auto contents = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-l"), QStringLiteral("4"),
                                                                QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(contents);
    const QString contentsText = same(*contents);
    ASSERT_EQ(outline->size(), sections.size());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const OutlineEntry& e = outline->at(i);
        EXPECT_EQ(e.title.toStdString(), sections[i].title.toStdString());
        EXPECT_EQ(e.level, sections[i].level) << e.title.toStdString();
        ASSERT_TRUE(e.page >= 1 && e.page <= pageTexts.size()) << e.title.toStdString() << ": page " << e.page;
        EXPECT_TRUE(pageTexts[e.page - 1].contains(same(sections[i].title)))
            << e.title.toStdString() << " leads to page " << e.page << ", which does not show it";
        // Each page's number at its foot.
        EXPECT_TRUE(pageTexts[e.page - 1].endsWith(QString::number(e.page))) << "page " << e.page;
        // The contents list it with that page's number.
        if (sections[i].page != ManualIndexPage()) {
            EXPECT_TRUE(contentsText.contains(QStringLiteral("%1 %2").arg(same(sections[i].title)).arg(e.page)))
                << e.title.toStdString() << " is not in the contents with page " << e.page;
            // ... and lead to it.
            EXPECT_TRUE(std::any_of(links.begin(), links.end(), [&](const PdfLinkRead& l) {
                return same(l.words) == same(sections[i].title) && l.page == e.page;
            })) << e.title.toStdString() << ": its line of the contents does not lead to page " << e.page;
        }
    }
    // The links between sections lead inside the document too: one a link
    // of the pages (a link that breaks across lines is two), besides the contents'.
    static const QRegularExpression href(QStringLiteral("<a\\s+href="));
    qsizetype between = 0;
    for (const auto& [page, html] : ShippedPages().asKeyValueRange())
        if (page != ManualIndexPage())
            between += html.count(href);
    EXPECT_GE(links.size(), 2 * (sections.size() - 1) + between) << "links read: " << links.size();
    // No page holds only a line or two: but the last, each holds more than
    // a few words besides its number.
    for (int i = 0; i + 1 < pageTexts.size(); ++i)
        if (!pageTexts[i].isEmpty()) {
            EXPECT_GE(pageTexts[i].split(QLatin1Char(' ')).size(), 30) << "page " << i + 1 << ": " << pageTexts[i].toStdString();
        }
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
        // The first page's list of chapters gives way to the contents there.
        if (it.key() == ManualIndexPage())
            continue;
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
    const SimulatedPicturedLink link;
    EXPECT_TRUE(WriteManualPictures(out.path(), ManualFolder(), link.link(), &why, [&](QWidget* window, const QString& file) {
        looked << file;
        EXPECT_EQ(file.section(QLatin1Char('_'), 0, 0).toStdString(), window->objectName().toStdString());
        // No text the picture shows names the drawing's own folders (its home and
        // the temporary folder), which no reader has.
        QStringList shown;
        for (auto* box : window->findChildren<QLineEdit*>())
            shown << box->text();
        for (auto* list : window->findChildren<QComboBox*>())
            shown << list->currentText();
        for (auto* label : window->findChildren<QLabel*>())
            shown << label->text();
        shown << window->windowTitle();
        for (const QString& text : shown)
            for (const QString& own : {QDir::homePath(), QDir::tempPath()})
                EXPECT_FALSE(text.contains(own)) << file.toStdString() << " shows \"" << text.toStdString() << '"';
        EXPECT_TRUE(window->isVisible()) << file.toStdString();
        if (auto* path = window->findChild<QLineEdit*>(QStringLiteral("txtPath"))) {
            withPath << file;
            // Send and Open show the folder for sets; a first Save and Receive propose
            // a new folder of their own in it.
            const QString text = path->text();
            if (file == QLatin1String("frmSendFiles_new.png") || file == QLatin1String("frmOpenFiles_new.png")) {
                EXPECT_EQ(text.toStdString(), shownFolder.toStdString()) << file.toStdString();
            } else if (file == QLatin1String("frmTransferRA_new.png")) { // no folder of sound files chosen yet
                EXPECT_EQ(text.toStdString(), "") << file.toStdString();
            } else if (file == QLatin1String("frmSaveFiles_new.png")) {
                EXPECT_EQ(text.toStdString(), (shownFolder + QStringLiteral("New set 1/")).toStdString());
            } else {
                EXPECT_TRUE(text.startsWith(shownFolder + QStringLiteral("Received set ")) && text.endsWith('/') &&
                            text.count('/') == shownFolder.count('/') + 1)
                    << file.toStdString() << ": " << text.toStdString();
            }
        }
    })) << why.toStdString();
    EXPECT_EQ(looked, ManualPictureNames());
    EXPECT_EQ(withPath, (QStringList{QStringLiteral("frmSaveFiles_new.png"), QStringLiteral("frmSendFiles_new.png"),
                                     QStringLiteral("frmReceiveFiles_new.png"), QStringLiteral("frmTransferRA_new.png"),
                                     QStringLiteral("frmOpenFiles_new.png")}));
    for (const QString& file : ManualPictureNames()) {
        const QImage picture(out.filePath(file));
        EXPECT_GT(picture.width(), 150) << file.toStdString();
        EXPECT_GT(picture.height(), 60) << file.toStdString();
    }
    // Nothing is asked but the connection's own notice (that it was made).
    QStringList asked = guard.messages.texts();
    asked.removeIf([](const QString& t) { return t.startsWith(QLatin1String("Connection to system was successful.")); });
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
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
    // Nothing is asked but the connection's own notice (that it was made).
    QStringList asked = guard.messages.texts();
    asked.removeIf([](const QString& t) { return t.startsWith(QLatin1String("Connection to system was successful.")); });
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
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

// The contents list reads whole in a small help window: no title runs past
// the list's edge (the list has no sideways bar), a long one wraps within
// its row, and each is whole in its tooltip too.
TEST_F(ManualTest, TheHelpWindowsContentsShowEveryTitleWholeInASmallWindow)
{
    frmManual manual(nullptr);
    manual.setAttribute(Qt::WA_DeleteOnClose, false);
    manual.show();
    QTreeWidget* list = manual.lstContents;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (const QSize size : {QSize(1300, 700), QSize(720, 480), QSize(560, 400)}) {
        SCOPED_TRACE(size.width());
        manual.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the contents scroll sideways";
        const int room = list->viewport()->width();
        const QFontMetrics fm = list->fontMetrics();
        for (QTreeWidgetItemIterator it(list); *it; ++it) {
            const QString title = (*it)->text(0);
            EXPECT_EQ((*it)->toolTip(0), title);
            const QRect cell = list->visualItemRect(*it);
            EXPECT_LE(cell.right(), room) << title.toStdString();
            const QRect text = fm.boundingRect(QRect(0, 0, cell.width() - 2 * margin, 10000),
                                               Qt::TextWordWrap | Qt::AlignLeft, title);
            EXPECT_LE(text.height(), cell.height()) << title.toStdString() << " is cut below";

        }
    }
}

/// The widths the help window's page draws its pictures at.
QList<qreal> PictureWidths(const QTextDocument& doc)
{
    QList<qreal> widths;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                widths << it.fragment().charFormat().toImageFormat().width();
    return widths;
}

TEST_F(ManualTest, TheHelpWindowFitsItsPicturesToItsPane)
{
    frmManual manual(nullptr);
    manual.setAttribute(Qt::WA_DeleteOnClose, false);
    manual.show();
    // The main window's picture, the widest the manual shows.
    manual.ShowSection(ManualFolder() + QStringLiteral("configuration.html"), QStringLiteral("system"));
    const auto room = [&] {
        return manual.txtManual->viewport()->width() - 2 * manual.txtManual->document()->documentMargin();
    };
    for (const int width : {560, 720, 1300}) {
        manual.resize(width, manual.height());
        QApplication::processEvents();
        const QList<qreal> widths = PictureWidths(*manual.txtManual->document());
        ASSERT_FALSE(widths.isEmpty()) << "no picture shown";
        for (const qreal w : widths) {
            EXPECT_GT(w, 0) << "a picture drawn at its own size at " << width;
            EXPECT_LE(w, room()) << "a picture wider than the pane (" << room() << ") at " << width;
        }
        // In a wide pane a picture takes the width its page asks for (760).
        if (room() > 800) {
            EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), 760);
        }
        // The section stays in view, and the page needs no scrolling sideways.
        EXPECT_EQ(manual.CurrentSection().toStdString(), "configuration.html#system");
        EXPECT_EQ(manual.txtManual->horizontalScrollBar()->maximum(), 0) << "at " << width;
    }
    // A help window shown at a section, as Help first shows it: the section
    // chosen before the window is up.
    {
        frmManual first(nullptr);
        first.setAttribute(Qt::WA_DeleteOnClose, false);
        first.ShowSection(ManualFolder() + QStringLiteral("start.html"), QString());
        first.show();
        QApplication::processEvents();
        EXPECT_EQ(first.txtManual->horizontalScrollBar()->maximum(), 0) << "shown first";
        const qreal pane = first.txtManual->viewport()->width() - 2 * first.txtManual->document()->documentMargin();
        for (const qreal w : PictureWidths(*first.txtManual->document()))
            EXPECT_LE(w, pane) << "shown first";
    }
    // Every page, at the window's own size.
    manual.resize(manual.sizeHint());
    for (const QString& page : ShippedPages().keys()) {
        manual.ShowSection(ManualFolder() + page, QString());
        QApplication::processEvents();
        EXPECT_EQ(manual.txtManual->horizontalScrollBar()->maximum(), 0) << page.toStdString();
        for (const qreal w : PictureWidths(*manual.txtManual->document()))
            EXPECT_LE(w, room()) << page.toStdString();
    }
}

/// A PDF file of pages as Qt writes it, each page showing its number's words.
QByteArray QtPdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter p(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            p.drawText(QPointF(500, 500), QStringLiteral("Page %1").arg(i + 1));
        }
    }
    return bytes;
}

TEST(PdfOutline, ReadersFindTheOutlineAndItsPagesInAFileQtWrote)
{
    QByteArray pdf = QtPdf(3);
    const QList<PdfOutlineEntry> outline = {{QStringLiteral("Zoë’s chapter"), 1, {0, 10}},
                                            {QStringLiteral("A section"), 2, {2, 400}},
                                            {QStringLiteral("Another chapter"), 1, {1, 0}}};
    QString why;
    ASSERT_TRUE(AddPdfOutline(pdf, outline, {{0, QRectF(50, 50, 200, 20), {2, 400}}}, &why)) << why.toStdString();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString file = scratch.filePath(QStringLiteral("outlined.pdf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size());
    f.close();
    QList<PdfLinkRead> links;
    const auto read = PdfOutlineOf(file, scratch.path(), &links);
    if (!read)
        GTEST_SKIP() << "pdftohtml is not installed (Debian package poppler-utils)";
    ASSERT_EQ(read->size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->at(i).title.toStdString(), outline[i].title.toStdString());
        EXPECT_EQ(read->at(i).level, outline[i].level);
        EXPECT_EQ(read->at(i).page, outline[i].place.page + 1);
    }
    // The file's own pages are still there, whole.
    const auto text = Poppler(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), 3) << text->toStdString();
    EXPECT_TRUE(text->contains(QStringLiteral("Page 3")));
}

TEST(PdfOutline, RefusesWhatIsNoPdfOfQtsAndLeavesItAsItWas)
{
    const QByteArray good = QtPdf(2);
    const QList<PdfOutlineEntry> outline = {{QStringLiteral("Chapter"), 1, {0, 0}}};
    struct Case {
        const char* what;
        QByteArray bytes;
        QList<PdfOutlineEntry> outline;
        QList<PdfLink> links;
    };
    QByteArray noCatalogue = good;
    noCatalogue.replace("/Root", "/Toor");
    QByteArray outlinedAlready = good;
    ASSERT_TRUE(AddPdfOutline(outlinedAlready, outline, {}));
    const QList<Case> cases = {
        {"nothing", QByteArray(), outline, {}},
        {"no PDF", QByteArray("%PDF-1.4\nnot a file of pages\n"), outline, {}},
        {"cut short", good.left(good.size() / 2), outline, {}},
        {"no catalogue", noCatalogue, outline, {}},
        {"an entry past the last page", good, {{QStringLiteral("Chapter"), 1, {2, 0}}}, {}},
        {"a section before any chapter", good, {{QStringLiteral("Section"), 2, {0, 0}}}, {}},
        {"a link past the last page", good, outline, {{0, QRectF(0, 0, 10, 10), {5, 0}}}},
        {"an outline there already", outlinedAlready, outline, {}},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.bytes;
        QString why;
        EXPECT_FALSE(AddPdfOutline(bytes, c.outline, c.links, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
        EXPECT_EQ(bytes, c.bytes) << c.what;
    }
}

} // namespace
} // namespace qmb::test
