#include "app/ManualPdf.h"

#include "app/PdfOutline.h"
#include "shell/Manual.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace qmb
{

namespace
{

/// The widest a picture is drawn on the page, in the document's pixels: the
/// text's width on an A4 page with the document's margins.
constexpr int kPictureWidth = 620;
/// The page's margins, in the document's pixels (96 to the inch): 2 cm at
/// the sides and the top, 2.5 cm at the foot, where the page's number is.
constexpr double kSideMargin = 75.6;
constexpr double kTopMargin = 75.6;
constexpr double kFootMargin = 94.5;
/// A chapter's last page holds at least this part of a page (about six
/// lines), and a heading is followed on its page by at least this much.
constexpr double kLeastLastPage = 0.12;
constexpr double kLeastAfterHeading = 0.06;
/// The colour of a link's words, as a reader expects a link.
const QColor kLinkColour(0x1f, 0x4e, 0x9a);

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

/// A page's body, its pictures sized to fit the page (their files taken
/// into the document), its headings' ids made the manual's own
/// ("page.html#id"), its
/// first heading starting a new page. The first page's list of chapters
/// gives way to the contents (given). A link between sections becomes a
/// named anchor ("link:N", N its place in linkTargets, which gets the
/// section it leads to): a link of Qt's would lead out of the document.
QString pageBody(const QString& page, const QString& html, bool first, const QString& contents, QTextDocument& doc,
                 const QString& folder, QStringList& linkTargets, QString* missing)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption |
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression image(QStringLiteral("<img\\s+src=\"([^\"]+)\"[^>]*>"));
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"]*)\">(.*?)</a>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression heading(QStringLiteral("<h([12])\\s+id=\"([^\"]+)\""));
    static const QRegularExpression list(QStringLiteral("<ol>.*</ol>"), QRegularExpression::DotMatchesEverythingOption);
    const auto m = body.match(html);
    QString text = m.hasMatch() ? m.captured(1) : html;
    if (first)
        text.replace(list, contents);
    QString linked;
    qsizetype at = 0;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const auto found = it.next();
        linked += text.mid(at, found.capturedStart() - at);
        at = found.capturedEnd();
        QString target = found.captured(1);
        if (target.startsWith(QLatin1Char('#')))
            target.prepend(page);
        linked += QStringLiteral("<a name=\"link:%1\"><span style=\"color: %2; text-decoration: underline\">%3</span></a>")
                      .arg(linkTargets.size())
                      .arg(kLinkColour.name(), found.captured(2));
        linkTargets << target;
    }
    text = linked + text.mid(at);
    QString named;
    at = 0;
    for (auto it = heading.globalMatch(text); it.hasNext();) {
        const auto found = it.next();
        named += text.mid(at, found.capturedStart() - at);
        at = found.capturedEnd();
        const bool top = found.captured(1) == QLatin1String("1");
        named += QStringLiteral("<h%1 id=\"%2\"").arg(found.captured(1), page + QLatin1Char('#') + found.captured(2));
        if (top && !first)
            named += QStringLiteral(" style=\"page-break-before: always\"");
    }
    text = named + text.mid(at);
    QString out;
    at = 0;
    for (auto it = image.globalMatch(text); it.hasNext();) {
        const auto found = it.next();
        out += text.mid(at, found.capturedStart() - at);
        at = found.capturedEnd();
        const QString src = found.captured(1);
        const QImage picture(QDir(folder).filePath(src));
        if (picture.isNull()) {
            if (missing && missing->isEmpty())
                *missing = QDir(folder).filePath(src);
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(src), picture);
        const double ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
        const int width = qRound(picture.width() / ratio);
        const int height = qRound(picture.height() / ratio);
        const int shown = std::min(width, kPictureWidth);
        out += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
                   .arg(src)
                   .arg(shown)
                   .arg(qRound(double(height) * shown / std::max(1, width)));
    }
    return out + text.mid(at);
}

/// The contents: every chapter and section with the number of its page
/// (none yet where pages is empty).
QString contentsTable(const QList<ManualSection>& sections, const QMap<QString, int>& pages)
{
    QString rows;
    for (const ManualSection& s : sections) {
        if (s.page == ManualIndexPage())
            continue;
        const QString title = s.level == 1 ? QStringLiteral("<b>%1</b>").arg(escaped(s.title))
                                           : QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") + escaped(s.title);
        const int page = pages.value(s.target(), 0);
        rows += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>")
                    .arg(title, page > 0 ? QString::number(page) : QStringLiteral("00"));
    }
    return QStringLiteral("<h2>Contents</h2><table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">%1</table>").arg(rows);
}

/// A block's place in the document from its first line: a block whose first
/// line did not fit on a page keeps its place at that page's foot, its
/// lines are on the next.
QRectF placeOf(QAbstractTextDocumentLayout* layout, const QTextBlock& b)
{
    QRectF r = layout->blockBoundingRect(b);
    const QTextLayout* lines = b.layout();
    if (lines && lines->lineCount() > 0)
        r.setTop(r.top() - lines->boundingRect().top() + lines->lineAt(0).y());
    return r;
}

/// Where each section's heading lies in the document, by its target.
struct Laid {
    QMap<QString, QRectF> rects;
};

Laid laidOut(QTextDocument& doc)
{
    Laid laid;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() == 0)
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            for (const QString& name : it.fragment().charFormat().anchorNames()) {
                laid.rects[name] = placeOf(layout, b);
            }
    }
    return laid;
}

/// Moves page breaks so that no chapter ends on a page of a few lines and
/// no heading is the last thing on its page; true when one was moved.
bool mendBreaks(QTextDocument& doc, double pageHeight, double top, double foot)
{
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const auto pageOf = [&](double y) { return int(std::floor(y / pageHeight)); };
    const double text = pageHeight - top - foot;
    const auto breakBefore = [&](QTextBlock b) {
        QTextCursor c(b);
        QTextBlockFormat f = b.blockFormat();
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.setBlockFormat(f);
    };
    // A heading too near its page's foot goes to the next page.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() == 0 || (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        const QRectF r = placeOf(layout, b);
        const double below = (pageOf(r.top()) + 1) * pageHeight - foot - r.bottom();
        if (below < kLeastAfterHeading * text && b.next().isValid() &&
            pageOf(placeOf(layout, b.next()).bottom()) > pageOf(r.top())) {
            breakBefore(b);
            return true;
        }
    }
    // A chapter's last page of a few lines takes more of the page before it.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const bool startsChapter = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore &&
                                   b.blockFormat().headingLevel() == 1;
        const bool last = !b.next().isValid();
        QTextBlock end = startsChapter ? b.previous() : last ? b : QTextBlock();
        if (!end.isValid())
            continue;
        while (end.isValid() && end.text().trimmed().isEmpty() && end.previous().isValid())
            end = end.previous();
        const QRectF r = placeOf(layout, end);
        const int page = pageOf(r.bottom() - 1);
        const double filled = r.bottom() - page * pageHeight - top;
        if (filled >= kLeastLastPage * text)
            continue;
        // The block that starts on the page before at a third of its text
        // from the foot, or the nearest before it, starts the last page.
        const double from = page * pageHeight - foot - text / 3;
        QTextBlock move;
        for (QTextBlock c = end; c.isValid(); c = c.previous()) {
            const QRectF cr = placeOf(layout, c);
            if (pageOf(cr.top()) < page - 1 || (c.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                break;
            if (pageOf(cr.top()) == page - 1 && cr.top() <= from) {
                move = c;
                break;
            }
        }
        if (!move.isValid())
            continue;
        // A heading just before it goes with it.
        while (move.previous().isValid() && move.previous().blockFormat().headingLevel() > 0 &&
               !(move.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            move = move.previous();
        // A page that starts there already cannot be mended so.
        if (move.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        breakBefore(move);
        return true;
    }
    return false;
}

} // namespace

bool WriteManualPdf(const QString& manualFolder, const QString& path, QString* why)
{
    const QString folder = QDir::cleanPath(manualFolder) + QLatin1Char('/');
    const QList<ManualSection> sections = ReadManual(folder);
    QStringList pages;
    for (const ManualSection& s : sections)
        if (!pages.contains(s.page))
            pages << s.page;
    if (pages.isEmpty()) {
        if (why)
            *why = folder + ManualIndexPage();
        return false;
    }
    QMap<QString, QString> texts;
    for (const QString& page : pages) {
        texts[page] = readText(folder + page);
        if (texts[page].isEmpty()) {
            if (why)
                *why = folder + page;
            return false;
        }
    }
    const QString title = sections.first().title;

    // Written beside the file and put in its place whole.
    const QString twin = path + QStringLiteral(".new");
    QList<PdfOutlineEntry> outline;
    QList<PdfLink> links;
    {
        QPdfWriter writer(twin);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("make-manual-pictures"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setResolution(600);
        const double pageHeight = writer.height();
        const double toPoints = 72.0 / writer.resolution();
        const double scale = writer.resolution() / 96.0;
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&writer);
        doc.setPageSize(QSizeF(writer.width(), pageHeight));
        QMap<QString, int> numbers;
        QStringList linkTargets;
        Laid laid;
        QString missing;
        // Laid out with the contents' page numbers until they hold.
        for (int round = 0; round < 4; ++round) {
            QString html = QStringLiteral("<html><body>");
            linkTargets.clear();
            for (const QString& page : pages)
                html += pageBody(page, texts[page], page == pages.first(), contentsTable(sections, numbers), doc,
                                 folder, linkTargets, &missing);
            html += QStringLiteral("</body></html>");
            if (!missing.isEmpty()) {
                if (why)
                    *why = missing;
                return false;
            }
            doc.setHtml(html);
            QTextFrameFormat frame = doc.rootFrame()->frameFormat();
            frame.setLeftMargin(kSideMargin);
            frame.setRightMargin(kSideMargin);
            frame.setTopMargin(kTopMargin);
            frame.setBottomMargin(kFootMargin);
            doc.rootFrame()->setFrameFormat(frame);
            // Each moved break is laid out afresh, the whole document: the
            // layout's own update after an edit leaves the blocks that
            // follow where they were.
            for (int mend = 0; mend < 40 && mendBreaks(doc, pageHeight, kTopMargin * scale, kFootMargin * scale); ++mend)
                doc.markContentsDirty(0, doc.characterCount());
            laid = laidOut(doc);
            QMap<QString, int> found;
            for (const ManualSection& s : sections)
                found[s.target()] = int(std::floor(laid.rects.value(s.target()).top() / pageHeight)) + 1;
            if (found == numbers)
                break;
            numbers = found;
        }
        for (const ManualSection& s : sections) {
            if (!laid.rects.contains(s.target())) {
                if (why)
                    *why = s.target();
                return false;
            }
            const QRectF r = laid.rects.value(s.target());
            const int page = int(std::floor(r.top() / pageHeight));
            outline << PdfOutlineEntry{s.title, s.level, {page, (r.top() - page * pageHeight) * toPoints}};
        }
        // Each line of the contents leads to its section.
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        qsizetype entry = 0;
        QList<qsizetype> listed;
        for (qsizetype i = 0; i < sections.size(); ++i)
            if (sections[i].page != ManualIndexPage())
                listed << i;
        for (QTextBlock b = doc.begin(); b.isValid() && entry < listed.size(); b = b.next()) {
            QTextCursor c(b);
            if (!c.currentTable() || b.text().simplified() != sections[listed[entry]].title.simplified())
                continue;
            const QRectF r = placeOf(layout, b);
            const int page = int(std::floor(r.top() / pageHeight));
            const QRectF area(kSideMargin * scale * toPoints, (r.top() - page * pageHeight) * toPoints,
                              (writer.width() - 2 * kSideMargin * scale) * toPoints, r.height() * toPoints);
            links << PdfLink{page, area, outline[listed[entry]].place};
            ++entry;
        }
        // Each link between sections leads to its section, or to its page's
        // first: one area a line the link's words take.
        QMap<QString, PdfPlace> places;
        for (qsizetype i = 0; i < sections.size(); ++i) {
            places[sections[i].target()] = outline[i].place;
            if (!places.contains(sections[i].page))
                places[sections[i].page] = outline[i].place;
        }
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QTextLayout* lines = b.layout();
            if (!lines)
                continue;
            const QPointF origin = layout->blockBoundingRect(b).topLeft() - lines->boundingRect().topLeft();
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                for (const QString& name : f.charFormat().anchorNames()) {
                    if (!name.startsWith(QLatin1String("link:")))
                        continue;
                    const QString target = linkTargets.value(name.mid(5).toInt());
                    if (!places.contains(target)) {
                        if (why)
                            *why = QStringLiteral("a link to %1, which the manual does not have").arg(target);
                        return false;
                    }
                    // The name is on the link's first letter; its other
                    // words follow in the link's colour, named no more.
                    const int from = f.position() - b.position();
                    int to = from + f.length();
                    auto next = it;
                    for (++next; !next.atEnd(); ++next) {
                        const QTextCharFormat c = next.fragment().charFormat();
                        if (c.foreground().color() != kLinkColour || !c.anchorNames().isEmpty())
                            break;
                        to = next.fragment().position() - b.position() + next.fragment().length();
                    }
                    for (int l = 0; l < lines->lineCount(); ++l) {
                        const QTextLine line = lines->lineAt(l);
                        const int start = std::max(from, line.textStart());
                        const int end = std::min(to, line.textStart() + line.textLength());
                        if (start >= end)
                            continue;
                        const double top = origin.y() + line.y();
                        const int page = int(std::floor(top / pageHeight));
                        const double left = origin.x() + line.cursorToX(start), right = origin.x() + line.cursorToX(end);
                        links << PdfLink{page,
                                         QRectF(left * toPoints, (top - page * pageHeight) * toPoints,
                                                (right - left) * toPoints, line.height() * toPoints),
                                         places.value(target)};
                    }
                }
            }
        }
        QPainter painter(&writer);
        if (!painter.isActive()) {
            if (why)
                *why = twin;
            return false;
        }
        const int count = doc.pageCount();
        QFont foot = doc.defaultFont();
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -i * pageHeight);
            const QRectF view(0, i * pageHeight, writer.width(), pageHeight);
            painter.setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = view;
            context.palette.setColor(QPalette::Text, Qt::black);
            layout->draw(&painter, context);
            painter.restore();
            // The page's number at its foot, in the middle.
            painter.setFont(QFont(foot, &writer));
            const QRectF footRect(0, pageHeight - kFootMargin * scale, writer.width(), kFootMargin * scale * 0.6);
            painter.drawText(footRect, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(i + 1));
        }
    }
    QFile written(twin);
    QByteArray bytes;
    if (written.open(QIODevice::ReadOnly))
        bytes = written.readAll();
    written.close();
    QString cause;
    if (bytes.isEmpty() || !AddPdfOutline(bytes, outline, links, &cause)) {
        QFile::remove(twin);
        if (why)
            *why = cause.isEmpty() ? twin : twin + QStringLiteral(": ") + cause;
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        QFile::remove(twin);
        if (why)
            *why = path;
        return false;
    }
    QFile::remove(twin);
    return true;
}

} // namespace qmb
