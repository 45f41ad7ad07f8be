// The Print button: the destination, the report file, the temporary copy,
// the printers, and the pages the printing makes.
#include "ReportFixture.h"

#include "report/Paginator.h"
#include "report/Report.h"
#include "report/ReportPrint.h"
#include "report/ui/ReportPrinters.h"
#include "support/ScratchFolder.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qmb::test
{
namespace
{

TEST(PaginatorTest, PagesBreakAtSectionEndsAndBelowTheLimit)
{
    const double h = 0.5;
    // 0.7, 1.2, ... the 19th line starts at 9.7 and the 20th at 10.2: that one moves on.
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << QString::number(i);
    auto pages = Paginate(many, h);
    ASSERT_EQ(pages.size(), 2u);
    // The texts are "0" to "19", so nineteen on the first page makes "19" the first line of the
    // second, and y starts again at 0.7 there.
    EXPECT_EQ(pages[0].size(), 19u);
    EXPECT_EQ(pages[1][0].text, S("19"));
    EXPECT_DOUBLE_EQ(pages[1][0].y, 0.7);

    // A form feed closes the current page: "a" is page 0, "b" page 1, the second of the two
    // adjacent form feeds closes an empty page 2, and "c" is page 3. The last one closes that page
    // without opening another.
    pages = Paginate({S("a"), S("\f"), S("b"), S("\f"), S("\f"), S("c"), S("\f")}, h);
    ASSERT_EQ(pages.size(), 4u); // the page between two section ends stays empty; none at the end
    EXPECT_EQ(pages[1][0].text, S("b"));
    EXPECT_TRUE(pages[2].empty());
    EXPECT_EQ(pages[3][0].text, S("c"));
    EXPECT_DOUBLE_EQ(pages[3][0].y, 0.7);

    // A form feed with other characters is text.
    pages = Paginate({S("x\f"), S("")}, h);
    EXPECT_EQ(pages.size(), 1u);
    // An empty report still has one page, so callers never get a page count of zero here.
    EXPECT_EQ(Paginate({}, h).size(), 1u);
}

TEST(PaginatorTest, LinesOfTheReportFile)
{
    // The form feed keeps its own line and the blank line after it survives as an empty string.
    // The final line end closes "b" and adds no empty line; a last line without a line end is kept
    // as well.
    EXPECT_EQ(ReportLines("a\r\n\f\r\n\r\nb\r\n"), QStringList({S("a"), S("\f"), S(""), S("b")}));
    EXPECT_EQ(ReportLines("a\r\nb"), QStringList({S("a"), S("b")}));
}

TEST(ReportFilePathTest, OnlyTextAndPdfFileNamesAreTaken)
{
    constexpr auto Text = ReportFileKind::Text;
    constexpr auto Pdf = ReportFileKind::Pdf;
    struct Case {
        const char* chosen;
        ReportFileKind filter;
        const char* path; // nullptr: refused
        ReportFileKind kind;
    };
    // The last extension of the file name decides, in any letter case. A known one wins over the
    // filter, so "report.PDF" under the text filter is a PDF. A missing one is added from the
    // filter, and the dot in the folder "a.b" doesn't count as one. Another extension is refused,
    // even after ".pdf" as in "report.pdf.doc".
    const Case cases[] = {{"/r/report", Text, "/r/report.txt", Text},
                          {"/r/report.doc", Text, nullptr, Text},
                          {"/r/REPORT.TXT", Text, "/r/REPORT.TXT", Text},
                          {"/r/a.b/report", Text, "/r/a.b/report.txt", Text},
                          {"/r/a.b/report.txt", Text, "/r/a.b/report.txt", Text},
                          {"/r/report", Pdf, "/r/report.pdf", Pdf},
                          {"/r/report.PDF", Text, "/r/report.PDF", Pdf},
                          {"/r/report.txt", Pdf, "/r/report.txt", Text},
                          {"/r/a.b/report", Pdf, "/r/a.b/report.pdf", Pdf},
                          {"/r/report.pdf.doc", Pdf, nullptr, Pdf}};
    for (const Case& c : cases) {
        const auto got = ReportFilePath(S(c.chosen), c.filter);
        // Refused rows end here, so their kind column is never compared.
        if (!c.path) {
            EXPECT_FALSE(got.has_value()) << c.chosen;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.chosen;
        EXPECT_EQ(got->path, S(c.path)) << c.chosen;
        EXPECT_EQ(got->kind, c.kind) << c.chosen;
    }
}

// A set with one card, two printers that print into PDF files, and a save dialog answered from a
// list. Each test gets a fresh copy of all of it.
class PrintTest : public ReportTest
{
  protected:
    PrintTest() : printers(pdf.path(), {S("Laser"), S("Ink")})
    {
        Ctx().mainWindow = &guard.mainWindow;
        fit(1, S("A"));
        run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch) VALUES (1, 0, 1, '101')"));
        // "Ink" is handed over as the current printer although it is second in the list; the tests
        // rely on it being the selected one.
        sel.Load(ctx, printers.PrinterNames(), S("Ink"), false);
        sel.All();
        hooks.printers = &printers;
        // Stands in for the save dialog. The question is recorded before the answer is looked up,
        // so a cancelled dialog still shows in starts, names and proposals. Answers are taken from
        // the front of chosen, one per question, and an empty list means the user cancelled.
        hooks.askSavePath = [this](const QString& start, const QString& name,
                                   ReportFileKind proposed) -> std::optional<ReportFileChoice> {
            starts << start;
            names << name;
            proposals.push_back(proposed);
            if (chosen.isEmpty())
                return std::nullopt;
            return ReportFileChoice{chosen.takeFirst(), filter};
        };
    }
    QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files); }

    // On Unix, Qt takes its temporary folder from TMPDIR, and tempFiles() lists this folder to see
    // whether a run left its copy behind.
    ScratchFolder temp{"TMPDIR"};
    QTemporaryDir pdf;
    QTemporaryDir out;
    // Must stay declared after pdf: members are built in declaration order, and the constructor
    // passes pdf.path() to this one.
    PdfPrinterService printers;
    PrintHooks hooks;
    // File names for the dialog to return, used up from the front. A name that is refused makes
    // RunPrint ask again, so such a test needs a second entry or the run ends as cancelled.
    QStringList chosen;
    ReportFileKind filter = ReportFileKind::Text; ///< the filter the user leaves selected
    QStringList starts;
    QStringList names;
    std::vector<ReportFileKind> proposals;
};

TEST_F(PrintTest, PrintsThroughTheChosenPrinterAndRemovesTheCopy)
{
    // A count of zero is printed as one copy, while "99" further down is passed on unchanged.
    sel.copiesText = S("00");
    sel.system.checked = false;
    ASSERT_TRUE(RunPrint(ctx, sel, hooks));
    EXPECT_EQ(printers.CurrentPrinter(), S("Ink"));
    EXPECT_EQ(printers.lastCopies, 1);
    // The hardware page and the card's part A (no group rows, no graphics card).
    EXPECT_EQ(PdfPages(printers.FileOf(S("Ink"))), 2);
    EXPECT_TRUE(tempFiles().isEmpty());
    // The whole list is compared, so this has to come before the second print adds its own status
    // lines.
    EXPECT_EQ(guard.mainWindow.statusMessages, QStringList({S("Preparing to print..."), S("Printing..."), S("Ready")}));
    sel.copiesText = S("99");
    ASSERT_TRUE(RunPrint(ctx, sel, hooks));
    EXPECT_EQ(printers.lastCopies, 99);
}

TEST_F(PrintTest, TheFileIsProposedUnderTheSitesNameAndTheStatusLineSaysWhereItWent)
{
    ASSERT_TRUE(QDir(out.path()).mkpath(S("North Wing")));
    const QString site = out.filePath(S("North Wing")) + QLatin1Char('/');
    struct Case {
        QString setFolder;
        bool pdfEntry;
        const char* proposed;
    };
    // The proposed name is the last folder of the path, found although the path ends in a slash.
    // Without a folder it is "New System". The extension follows the road taken: text for print to
    // file, PDF for the PDF entry.
    const Case cases[] = {{site, false, "North Wing.txt"}, {site, true, "North Wing.pdf"}, {QString(), true, "New System.pdf"}};
    for (const Case& c : cases) {
        sel.currFilePath = c.setFolder;
        sel.toFile = !c.pdfEntry;
        // The PDF entry comes right after the printers, so its index equals their number: 2 with
        // "Laser" and "Ink".
        sel.printerIndex = c.pdfEntry ? int(sel.printers.size()) : 0;
        filter = c.pdfEntry ? ReportFileKind::Pdf : ReportFileKind::Text;
        const QString target = out.filePath(S(c.proposed));
        chosen = {target};
        ASSERT_TRUE(RunPrint(ctx, sel, hooks)) << c.proposed;
        EXPECT_EQ(names.back(), S(c.proposed));
        EXPECT_TRUE(QFileInfo(target).isFile()) << c.proposed;
        EXPECT_EQ(guard.mainWindow.statusMessages.back(),
                  S("The report was written to ") + QDir::toNativeSeparators(target));
    }
    EXPECT_TRUE(guard.messages.texts().isEmpty()) << guard.messages.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PrintTest, APrinterGoneBeforePrintingIsReported)
{
    // The printer goes away after Load has listed it, so the selection still names it and the
    // failure appears only when printing starts. The temporary copy has to be removed on this path
    // too.
    printers.Remove(S("Ink"));
    EXPECT_FALSE(RunPrint(ctx, sel, hooks));
    EXPECT_EQ(guard.messages.texts(), QStringList({S("Printer does not respond or is unavailable.")}));
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(PrintTest, WithoutPrintersTheReportMayGoToAFile)
{
    sel.Load(ctx, {}, {}, false);
    sel.All();
    sel.printerIndex = -1; // no entry selected, not even the PDF file
    // Answering No ends the run before the save dialog, which is why starts stays empty.
    guard.messages.answers = {MsgAnswer::No};
    EXPECT_FALSE(RunPrint(ctx, sel, hooks));
    EXPECT_EQ(guard.messages.texts(), QStringList({S("No printers are available.  Print to a file instead?")}));
    EXPECT_TRUE(starts.isEmpty());

    guard.messages.answers = {MsgAnswer::Yes};
    chosen = {out.filePath(S("report"))};
    EXPECT_TRUE(RunPrint(ctx, sel, hooks));
    EXPECT_TRUE(QFile::exists(out.filePath(S("report.txt"))));
    EXPECT_EQ(starts.back(), QDir::homePath()); // a new configuration starts in the home folder

    // With printers in the list but none selected, the user gets an error and no offer of a file.
    sel.printers = {S("Laser")};
    sel.printerIndex = -1;
    EXPECT_FALSE(RunPrint(ctx, sel, hooks));
    EXPECT_EQ(guard.messages.texts().back(), S("A valid printer must be selected."));
}

TEST_F(PrintTest, PrintToFileChecksTheNameAndReplacesTheFile)
{
    sel.toFile = true;
    sel.currFilePath = out.path();
    const QString target = out.filePath(S("old.TXT"));
    {
        // A long run of a byte the report doesn't contain: if the old file were appended to, or
        // overwritten without being cut short, some of these bytes would remain.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, '\x01'));
    }
    // The first name is refused with a message and the dialog opens again in the same folder,
    // hence two equal entries in starts. The second is taken as typed, with its capital extension.
    chosen = {out.filePath(S("report.doc")), target};
    ASSERT_TRUE(RunPrint(ctx, sel, hooks));
    EXPECT_EQ(guard.messages.texts(),
              QStringList({out.filePath(S("report.doc")) + S("\r\n\r\nThe above filename is invalid.")}));
    EXPECT_EQ(starts, QStringList({out.path(), out.path()}));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains('\x01')); // rewritten, not appended to
    EXPECT_TRUE(bytes.endsWith("\f\r\n"));

    // Cancelling the dialog: nothing written, no message.
    chosen.clear();
    EXPECT_FALSE(RunPrint(ctx, sel, hooks));
    // The one message is still the refusal from the first run; cancelling added none.
    EXPECT_EQ(guard.messages.texts().size(), 1);
}

TEST_F(PrintTest, AnUnwritableTargetIsReportedOnce)
{
    sel.toFile = true;
    // The folder "missing" is never created, so the name passes the check and only opening the
    // file fails.
    const QString target = out.filePath(S("missing/report.txt"));
    chosen = {target};
    EXPECT_FALSE(RunPrint(ctx, sel, hooks));
    EXPECT_EQ(guard.messages.texts(), QStringList({S("The file ") + target + S(" could not be written.")}));
    EXPECT_EQ(guard.messages.asked.back().title, S("File Error"));
}

/// The words of a text, form feeds left out.
QStringList Words(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1Char('\f'), QLatin1Char(' '));
    QStringList words = plain.split(QRegularExpression(S("\\s+")), Qt::SkipEmptyParts);
    // Sorting gives up the order but keeps repeated words, so a comparison notices a lost or
    // doubled word whatever order pdftotext reads the page in.
    words.sort();
    return words;
}

/// The text of a PDF as pdftotext reads it (one form feed after each page);
/// no value where pdftotext is not installed.
std::optional<QString> PdfText(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(S("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {S("-layout"), S("-enc"), S("UTF-8"), path, S("-")});
    // A failed run gives an empty string, not an absent value: a missing tool lets the caller
    // skip, while a failing one makes its checks fail.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The title of a PDF as pdfinfo reads it; no value where pdfinfo is not installed.
std::optional<QString> PdfTitle(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(S("pdfinfo"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {S("-enc"), S("UTF-8"), path});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    // Multiline matching lets ^ and $ work on each line of the output, and the blanks pdfinfo puts
    // after the colon are dropped. A PDF without a title gives an empty string.
    const QRegularExpressionMatch m =
        QRegularExpression(S("^Title: *(.*)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

class PdfFileTest : public PrintTest
{
  protected:
    PdfFileTest()
    {
        // Holds the report's time still, so reports made one after the other in a test can be
        // compared word for word.
        ctx.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(18, 5, 9)); };
        sel.copiesText = S("3");
    }
    /// The pages the printer Ink gets of the same report.
    int printerPages()
    {
        // Prints with the selection as it stands, so call it before a test sets toFile or moves
        // printerIndex away from "Ink".
        EXPECT_TRUE(RunPrint(ctx, sel, hooks));
        return PdfPages(printers.FileOf(S("Ink")));
    }
    /// The text file of the same report.
    QString textReport()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(CreatePrintFile(buffer, ctx, sel));
        return ReportLines(buffer.data()).join(QLatin1Char('\n'));
    }
};

TEST_F(PdfFileTest, TheFileRoadSavesThePrintedPagesAsPdf)
{
    const int pages = printerPages();
    ASSERT_GE(pages, 2);
    sel.toFile = true;
    sel.currFilePath = out.path();
    // A name without extension takes the selected filter's; a ".pdf" name is a PDF whatever the filter.
    struct Case {
        const char* chosen;
        ReportFileKind filter;
        const char* written;
    };
    const Case cases[] = {{"report", ReportFileKind::Pdf, "report.pdf"},
                          {"named.PDF", ReportFileKind::Text, "named.PDF"}};
    for (const Case& c : cases) {
        chosen = {out.filePath(S(c.chosen))};
        filter = c.filter;
        ASSERT_TRUE(RunPrint(ctx, sel, hooks)) << c.chosen;
        EXPECT_EQ(proposals.back(), ReportFileKind::Text) << c.chosen; // the file road proposes the text file
        const QString path = out.filePath(S(c.written));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.chosen;
        EXPECT_TRUE(f.read(5) == "%PDF-") << c.chosen;
        EXPECT_EQ(PdfPages(path), pages) << c.chosen;
        // Its title names the set's folder and the system.
        if (const auto title = PdfTitle(path)) {
            EXPECT_EQ(*title, QDir(out.path()).dirName() + S(" - System ID ") + ctx.hdrSystemID) << c.chosen;
        }
    }
    EXPECT_TRUE(guard.messages.texts().isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(PdfFileTest, ThePrinterListOffersThePdfFileAfterThePrinters)
{
    const int pages = printerPages();
    EXPECT_EQ(sel.PrinterEntries(), QStringList({S("Laser"), S("Ink"), kPdfPrinterEntry}));
    sel.printerIndex = 2;
    ASSERT_TRUE(sel.PdfChosen());
    chosen = {out.filePath(S("listed"))};
    filter = ReportFileKind::Pdf;
    // printerPages() has just printed, so the count is cleared; a zero after the run then proves
    // that no printer was used.
    printers.lastCopies = 0;
    ASSERT_TRUE(RunPrint(ctx, sel, hooks));
    EXPECT_EQ(proposals.back(), ReportFileKind::Pdf);
    const QString path = out.filePath(S("listed.pdf"));
    EXPECT_EQ(PdfPages(path), pages);
    EXPECT_EQ(printers.lastCopies, 0); // no printer was asked
    EXPECT_EQ(printers.CurrentPrinter(), S("Ink"));

    // The text on the pages is the report's, page for page, each page's
    // number in its margin besides.
    const auto text = PdfText(path);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    const QStringList pageTexts = text->split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so the split leaves one empty piece after the
    // last page.
    ASSERT_EQ(int(pageTexts.size()), pages + 1);
    QString report;
    for (int i = 0; i < pages; ++i) {
        QString page = pageTexts[i];
        const QString number = S("Page %1 of %2").arg(i + 1).arg(pages);
        EXPECT_EQ(page.trimmed().split(QLatin1Char('\n')).last().trimmed(), number) << "page " << i + 1;
        // The page number is in the PDF but not in the text report, so it is taken out before
        // comparing. The added blank keeps the last word of a page apart from the first of the
        // next.
        report += page.remove(number) + QLatin1Char(' ');
    }
    EXPECT_EQ(Words(report), Words(textReport()));
    EXPECT_TRUE(text->contains(S("Programmed Hardware Configuration"))) << text->left(200).toStdString();
}

TEST_F(PdfFileTest, WithoutPrintersThePdfEntryIsSelected)
{
    sel.Load(ctx, {}, {}, false);
    sel.All();
    EXPECT_EQ(sel.PrinterEntries(), QStringList{kPdfPrinterEntry});
    // Without printers the PDF entry is the only one and has index 0. The question about printing
    // to a file comes only when the index is -1.
    EXPECT_EQ(sel.printerIndex, 0);
    EXPECT_TRUE(sel.PdfChosen());
    // Print goes the PDF file's road, asking nothing before it.
    chosen = {out.filePath(S("instead"))};
    filter = ReportFileKind::Pdf;
    ASSERT_TRUE(RunPrint(ctx, sel, hooks));
    EXPECT_TRUE(guard.messages.texts().isEmpty()) << guard.messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(proposals.back(), ReportFileKind::Pdf);
    EXPECT_GE(PdfPages(out.filePath(S("instead.pdf"))), 1);
}

/// The words of a PDF with where pdftotext finds them, in points, and the
/// width of each page; no value where pdftotext is not installed.
struct PdfWord {
    QString text;
    double right = 0;
    double pageWidth = 0;
};
// A failed run gives an empty list, which the caller rejects, and a missing tool gives no value,
// which makes it skip.
std::optional<std::vector<PdfWord>> PdfWords(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(S("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {S("-bbox"), S("-enc"), S("UTF-8"), path, S("-")});
    std::vector<PdfWord> words;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return words;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern for two kinds of tag: a page fills group 1, a word fills groups 2 and 3 with its
    // right edge and text.
    static const QRegularExpression tag(
        S("<page width=\"([\\d.]+)\"|<word xMin=\"[\\d.]+\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    // A page's tag comes before its words, so the latest width seen belongs to each word that
    // follows.
    double pageWidth = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0)
            pageWidth = m.captured(1).toDouble();
        else
            words.push_back({m.captured(3), m.captured(2).toDouble(), pageWidth});
    }
    return words;
}

TEST_F(PdfFileTest, ALongFolderGoesOnInTheNextLinesInsteadOfOffThePage)
{
    // The folder of the open configuration heads the report; one longer than a line.
    QString folder = S("/home/someone");
    // Starts at 13 characters and grows by 27 each time: 148 is still too short, so a sixth piece
    // brings it to 175.
    for (int i = 0; folder.size() < 150; ++i)
        folder += S("/a folder named at length %1").arg(i);
    sel.currFilePath = folder + S("/");
    ASSERT_GE(printerPages(), 1);
    const auto words = PdfWords(printers.FileOf(S("Ink")));
    if (!words)
        GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    ASSERT_FALSE(words->empty());
    QString joined;
    for (const PdfWord& w : *words) {
        // 18 points are a quarter of an inch, kept free at the right edge.
        EXPECT_LE(w.right, w.pageWidth - 18) << "\"" << w.text.toStdString() << "\" reaches past the printed page";
        joined += w.text;
    }
    // The whole path is printed, in the lines that follow "Directory :".
    QString whole = S("Directory:") + sel.currFilePath;
    // The words are joined without blanks, so the blanks in the expected path go too. That also
    // makes the places where the path was wrapped disappear.
    whole.remove(QLatin1Char(' '));
    EXPECT_TRUE(joined.contains(whole)) << joined.left(400).toStdString();
}

TEST(PaginatorTest, LinesLongerThanThePageGoOnBelow)
{
    struct Case {
        const char* line;
        int columns;
        QStringList wrapped;
    };
    // At 12 columns "Dir : /home/" fills the line exactly and breaks after its slash. At 8 columns
    // the slash in "a/bcdefghijklmnop" would leave only 2 characters, less than half, so the line
    // is cut at 8 instead.
    const Case cases[] = {
        {"short", 10, {S("short")}},
        {"exactly 10", 10, {S("exactly 10")}},
        {"", 10, {S("")}},
        // After the last "/", "\\" or space that leaves half a line or more.
        {"Dir : /home/user/sets/x", 12, {S("Dir : /home/"), S("user/sets/x")}},
        {"C:\\Sets\\Building A", 10, {S("C:\\Sets\\"), S("Building A")}},
        // No break in the second half of the line: cut at the width.
        {"abcdefghijklmnopqrstuvwxyz", 10, {S("abcdefghij"), S("klmnopqrst"), S("uvwxyz")}},
        {"a/bcdefghijklmnop", 8, {S("a/bcdefg"), S("hijklmno"), S("p")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapLines({S(c.line)}, c.columns), c.wrapped) << c.line;
    // A form feed passes through as a line of its own, so wrapping doesn't disturb the page
    // breaks.
    EXPECT_EQ(WrapLines({S("ab"), S("\f"), S("cdef")}, 3), QStringList({S("ab"), S("\f"), S("cde"), S("f")}));
}

TEST(PdfTest, PagesOfThePrintedReport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(S("r.pdf"));
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << S("line %1").arg(i);
    lines << S("\f") << S("last") << S("\f");
    ASSERT_TRUE(PrintLinesToPdf(path, lines));
    // 10 pt lines (about 0.16 in) from 0.7 in: about 57 to a page, so 100 lines take two pages, then one more.
    EXPECT_EQ(PdfPages(path), 3);
}

TEST(PdfTest, PagesAreOfTheLocalesPaper)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(S("r.pdf"));
    const QLocale before;
    struct Case {
        QLocale locale;
        const char* box;
    };
    // Sizes are in points, 72 to the inch: US Letter is 612 by 792, A4 rounds to 595 by 842. The
    // pattern also accepts them written with zero decimals.
    const Case cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "612(\\.0*)? 792(\\.0*)?"},
                          {QLocale(QLocale::German, QLocale::Germany), "595(\\.0*)? 842(\\.0*)?"},
                          {QLocale(QLocale::English, QLocale::UnitedKingdom), "595(\\.0*)? 842(\\.0*)?"}};
    for (const Case& c : cases) {
        // The default locale is shared by the whole process, so the earlier one is kept in before
        // and put back after the loop.
        QLocale::setDefault(c.locale);
        ASSERT_TRUE(PrintLinesToPdf(path, {S("line")}));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Latin-1 maps every byte to one character, so the binary parts of the PDF can't upset the
        // search for the page box.
        const QString pdf = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(QRegularExpression(S("/MediaBox \\[0 0 ") + S(c.box) + S("\\]")).match(pdf).hasMatch())
            << c.locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST(DesktopPrintersTest, AnUnknownPrinterFailsToPrintWithoutAnError)
{
    ContextGuard guard;
    QtPrinterService printers;
    const QStringList names = printers.PrinterNames();
    // The test means something only if the desktop really has no printer of this name.
    EXPECT_FALSE(names.contains(S("no-such-printer")));
    EXPECT_FALSE(printers.PrintLines(S("no-such-printer"), {S("line")}, 1));
}

} // namespace
} // namespace qmb::test
