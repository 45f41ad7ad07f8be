#pragma once
// The program's manual: HTML pages shipped in the install folder's "manual"
// folder, read into sections (one a heading with an id) for the help
// window's contents list and search, and the section each window's Help
// opens.
#include <QList>
#include <QString>
#include <QStringList>

namespace qmb
{

/// One section of the manual: a heading of a page and the text up to the next.
struct ManualSection {
    QString page;   ///< file name of the page inside the manual folder ("schedules.html")
    QString anchor; ///< the heading's id ("events")
    QString title;  ///< the heading's text
    int level = 1;  ///< 1 for a page's title, 2 for a section inside it
    QString text;   ///< the section's words, without markup (title included)
    /// "schedules.html#events", as the Help entries and the links name a section.
    QString target() const { return anchor.isEmpty() ? page : page + QLatin1Char('#') + anchor; }
};

/// The manual's folder, with a trailing slash: "manual/" in the install folder.
QString ManualFolder();

/// The first page: its contents.
QString ManualIndexPage();

/// The manual's sections in reading order: the pages the first page links to,
/// in the order of those links, each page's headings in their order. Pages
/// that cannot be read are left out.
QList<ManualSection> ReadManual(const QString& folder);

/// The sections of one page's HTML (a heading of level 1 or 2 with an id
/// starts one).
QList<ManualSection> ManualSectionsOf(const QString& page, const QString& html);

/// The HTML's words without markup, its character references read.
QString ManualPlainText(const QString& html);

/// The sections that hold every word of the search text (any case); every
/// section when it has no word.
QList<int> SearchManual(const QList<ManualSection>& sections, const QString& search);

/// The words of a search text, for marking them in the shown page.
QStringList ManualSearchWords(const QString& search);

/// The section Help opens from a window, by the window's object name: the
/// manual's own section of that window, else its first page.
QString ManualSectionFor(const QString& windowName);

/// Every window that has a section of its own, with that section.
QList<QPair<QString, QString>> ManualWindowSections();

} // namespace qmb
