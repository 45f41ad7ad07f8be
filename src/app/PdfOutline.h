#pragma once
// An outline (the bookmarks a PDF reader shows beside the pages) and links
// inside the document, added to a PDF file that Qt's PDF writer made, which
// has neither: written as an incremental update at the file's end (the
// file's own objects stay as they are; a new catalogue, the outline's
// objects and the pages that carry links follow them, with their own
// cross-reference section pointing back to the file's).
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

namespace qmb
{

/// A place in the document: a page (from 0) and the height on it, in
/// points from the page's top.
struct PdfPlace {
    int page = 0;
    double top = 0;
};

/// One entry of the outline: its title, its level (1 for a chapter, 2 for a
/// section inside the chapter before it) and where it leads.
struct PdfOutlineEntry {
    QString title;
    int level = 1;
    PdfPlace place;
};

/// A link: an area of a page, in points from the page's top left, that
/// leads to a place.
struct PdfLink {
    int page = 0;
    QRectF area;
    PdfPlace to;
};

/// Adds the outline and the links to the PDF file's bytes, the document set
/// to open with its outline shown. False, with the cause in why, when the
/// bytes are not a PDF file of the kind Qt writes (a cross-reference table,
/// a catalogue, one tree of pages) or an entry leads to a page it lacks;
/// the bytes are then left as they were.
bool AddPdfOutline(QByteArray& pdf, const QList<PdfOutlineEntry>& outline, const QList<PdfLink>& links,
                   QString* why = nullptr);

} // namespace qmb
