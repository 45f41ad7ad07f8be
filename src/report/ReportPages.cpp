#include "report/ReportPages.h"

#include "report/Paginator.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

#include <optional>

namespace qmb
{

namespace
{
// The resolution a printer's high resolution gives a PDF file.
constexpr int kPdfResolution = 1200;

/// Draws lines in one font as glyph runs: each distinct line's glyphs and
/// their places are worked out once, from the font's own character map
/// and advances (the report's font is monospaced and its lines are plain
/// text, so nothing needs shaping), and blanks are left out, their room
/// kept. A report repeats many lines (rules, headings, empty columns) and is
/// some two fifths blanks, which a painter's drawText would shape and write
/// into the file glyph by glyph. A line with a character the font lacks, or
/// a control character, is drawn by drawText as before (the painter then
/// takes the character from another font).
class LineGlyphs
{
  public:
    explicit LineGlyphs(const QFont& font) : raw_(QRawFont::fromFont(font))
    {
    }

    void draw(QPainter& painter, const QPointF& baseline, const QString& text)
    {
        auto found = runs_.find(text);
        if (found == runs_.end())
            found = runs_.insert(text, make(text));
        const std::optional<QGlyphRun>& run = found.value();
        if (!run)
            painter.drawText(baseline, text);
        else if (!run->glyphIndexes().isEmpty())
            painter.drawGlyphRun(baseline, *run);
    }

  private:
    std::optional<QGlyphRun> make(const QString& text) const
    {
        if (!raw_.isValid())
            return std::nullopt;
        const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
        if (glyphs.size() != text.size())
            return std::nullopt;
        const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
        QList<quint32> kept;
        QList<QPointF> places;
        QPointF at;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QChar c = text.at(i);
            if (c.unicode() < 0x20 || c.isSurrogate() || glyphs.at(i) == 0 || c.category() == QChar::Mark_NonSpacing)
                return std::nullopt;
            if (c != QLatin1Char(' ')) {
                kept.append(glyphs.at(i));
                places.append(at);
            }
            at += advances.at(i);
        }
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(kept);
        run.setPositions(places);
        return run;
    }

    QRawFont raw_;
    QHash<QString, std::optional<QGlyphRun>> runs_;
};
} // namespace

bool RenderReport(QPagedPaintDevice& printer, const QStringList& lines)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPointSizeF(10.0);
    font.setBold(false);
    font.setItalic(false);
    font.setStyleHint(QFont::TypeWriter);
    painter.setFont(font);
    const double dpi = printer.logicalDpiY();
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double lineHeight = metrics.lineSpacing() / dpi;
    // A line longer than the page is wide (a long folder's path) goes on in
    // the lines below it rather than off the page's edge.
    const double room = printer.width() - (kReportMargin + kReportRightMargin) * printer.logicalDpiX();
    const int columns = int(room / metrics.horizontalAdvance(QLatin1Char('M')));
    const std::vector<Page> pages = Paginate(WrapLines(lines, columns), lineHeight);
    LineGlyphs glyphs(painter.font());
    // The page's number stands in the bottom margin, centred, half an inch
    // above the edge: below the last line a page takes on any paper.
    const double numberBaseline = printer.height() - 0.5 * dpi;
    bool ok = true;
    for (std::size_t i = 0; i < pages.size() && ok; ++i) {
        if (i > 0)
            ok = printer.newPage();
        for (const PageLine& line : pages[i])
            glyphs.draw(painter, QPointF(kReportMargin * dpi, line.y * dpi + metrics.ascent()), line.text);
        const QString number = QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size());
        painter.drawText(QPointF((printer.width() - metrics.horizontalAdvance(number)) / 2, numberBaseline), number);
    }
    return painter.end() && ok;
}

QPageSize ReportPaperSize(const QLocale& locale)
{
    // Britain measures in miles and prints on A4: only the US system's
    // locales take Letter.
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

bool PrintLinesToPdf(QIODevice& device, const QStringList& lines, const QString& title)
{
    QPdfWriter printer(&device);
    printer.setResolution(kPdfResolution);
    printer.setTitle(title);
    printer.setCreator(QStringLiteral("Tessaly LX System Programmer"));
    printer.setPageLayout(QPageLayout(ReportPaperSize(), QPageLayout::Portrait, QMarginsF()));
    return RenderReport(printer, lines);
}

bool PrintLinesToPdf(const QString& path, const QStringList& lines, int copies, const QString& title)
{
    // A PDF holds the document once; the copies are the printer's business.
    Q_UNUSED(copies);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return PrintLinesToPdf(file, lines, title) && file.flush();
}

} // namespace qmb
