#include "app/ManualPdf.h"

#include "shell/Manual.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

namespace qmb
{

namespace
{

/// The widest a picture is drawn on the page, in the document's pixels: the
/// text's width on an A4 page with the document's margins.
constexpr int kPictureWidth = 620;

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/// A page's body, its pictures sized to fit the page (their files taken
/// into the document), its first heading starting a new page.
QString pageBody(const QString& html, bool first, QTextDocument& doc, const QString& folder, QString* missing)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption |
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression image(QStringLiteral("<img\\s+src=\"([^\"]+)\"[^>]*>"));
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"[^\"]*\">(.*?)</a>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto m = body.match(html);
    QString text = m.hasMatch() ? m.captured(1) : html;
    // Links lead between the help window's pages; on paper they are words.
    text.replace(link, QStringLiteral("\\1"));
    QString out;
    qsizetype at = 0;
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
    out += text.mid(at);
    if (!first)
        out.replace(QRegularExpression(QStringLiteral("<h1\\b")), QStringLiteral("<h1 style=\"page-break-before: always\""));
    return out;
}

} // namespace

bool WriteManualPdf(const QString& manualFolder, const QString& path, QString* why)
{
    const QString folder = QDir::cleanPath(manualFolder) + QLatin1Char('/');
    QStringList pages;
    for (const ManualSection& s : ReadManual(folder))
        if (!pages.contains(s.page))
            pages << s.page;
    if (pages.isEmpty()) {
        if (why)
            *why = folder + ManualIndexPage();
        return false;
    }
    QTextDocument doc;
    doc.setMetaInformation(QTextDocument::DocumentTitle, readText(folder + ManualIndexPage())
                                                              .section(QStringLiteral("<title>"), 1)
                                                              .section(QStringLiteral("</title>"), 0, 0));
    QString html = QStringLiteral("<html><body>");
    QString missing;
    for (const QString& page : pages) {
        const QString text = readText(folder + page);
        if (text.isEmpty()) {
            if (why)
                *why = folder + page;
            return false;
        }
        html += pageBody(text, page == pages.first(), doc, folder, &missing);
    }
    html += QStringLiteral("</body></html>");
    if (!missing.isEmpty()) {
        if (why)
            *why = missing;
        return false;
    }
    doc.setHtml(html);

    // Written beside the file and put in its place whole.
    const QString twin = path + QStringLiteral(".new");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(twin);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setDocName(doc.metaInformation(QTextDocument::DocumentTitle));
        printer.setCreator(QStringLiteral("make-manual-pictures"));
        doc.print(&printer);
    }
    QFile::remove(path);
    if (!QFileInfo(twin).isFile() || QFileInfo(twin).size() == 0 || !QFile::rename(twin, path)) {
        QFile::remove(twin);
        if (why)
            *why = path;
        return false;
    }
    return true;
}

} // namespace qmb
