#include "shell/Manual.h"

#include "core/Paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace qmb
{

namespace
{

QString readPage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

QString ManualFolder() { return InstallFile(QStringLiteral("manual")) + QLatin1Char('/'); }

QString ManualIndexPage() { return QStringLiteral("index.html"); }

QString ManualPlainText(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString text = html;
    text.replace(tags, QStringLiteral(" "));
    QString out;
    qsizetype at = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && QChar::isPrint(char32_t(code)))
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out.replace(space, QStringLiteral(" ")).trimmed();
}

QList<ManualSection> ManualSectionsOf(const QString& page, const QString& html)
{
    static const QRegularExpression heading(
        QStringLiteral("<h([12])\\s+id=\"([^\"]+)\"[^>]*>(.*?)</h\\1>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QList<ManualSection> sections;
    QList<qsizetype> starts;
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ManualSection s;
        s.page = page;
        s.level = m.captured(1).toInt();
        s.anchor = m.captured(2);
        s.title = ManualPlainText(m.captured(3));
        sections << s;
        starts << m.capturedStart();
    }
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : html.size();
        sections[i].text = ManualPlainText(html.mid(starts[i], end - starts[i]));
    }
    return sections;
}

QList<ManualSection> ReadManual(const QString& folder)
{
    static const QRegularExpression link(QStringLiteral("href=\"([A-Za-z0-9_-]+\\.html)\""));
    const QString index = readPage(folder + ManualIndexPage());
    QStringList pages{ManualIndexPage()};
    for (auto it = link.globalMatch(index); it.hasNext();) {
        const QString page = it.next().captured(1);
        if (!pages.contains(page))
            pages << page;
    }
    QList<ManualSection> sections;
    for (const QString& page : pages)
        sections += ManualSectionsOf(page, page == ManualIndexPage() ? index : readPage(folder + page));
    return sections;
}

QStringList ManualSearchWords(const QString& search)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    return search.split(separators, Qt::SkipEmptyParts);
}

QList<int> SearchManual(const QList<ManualSection>& sections, const QString& search)
{
    const QStringList words = ManualSearchWords(search);
    QList<int> found;
    for (int i = 0; i < sections.size(); ++i) {
        bool all = true;
        for (const QString& w : words)
            all = all && sections[i].text.contains(w, Qt::CaseInsensitive);
        if (all)
            found << i;
    }
    return found;
}

QList<QPair<QString, QString>> ManualWindowSections()
{
    return {
        {QStringLiteral("frmStartup"), QStringLiteral("start.html#startup")},
        {QStringLiteral("frmStartupComm"), QStringLiteral("connecting.html#communicate")},
        {QStringLiteral("frmSystemConfig"), QStringLiteral("configuration.html#system")},
        {QStringLiteral("frmScheds"), QStringLiteral("schedules.html#events")},
        {QStringLiteral("frmSchedDates"), QStringLiteral("calendar.html#dates")},
        {QStringLiteral("frmHoliday"), QStringLiteral("calendar.html#holidays")},
    };
}

QString ManualSectionFor(const QString& windowName)
{
    for (const auto& [window, section] : ManualWindowSections())
        if (window == windowName)
            return section;
    return ManualIndexPage();
}

} // namespace qmb
