/*
 * Reads just enough of a PDF by text search to extend it: the end of the file leads to the
 * trailer, the trailer to the catalogue, and the catalogue to the page tree with each page's
 * object number and height. With those it checks the requested places, builds new and rewritten
 * objects in a map keyed by object number, then writes them out with their offsets. The caller's
 * bytes change in one append at the very end, so a failing return leaves them untouched.
 */
#include "app/PdfOutline.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace qmb
{

namespace
{

// Returns false so that a check can store its reason and leave in one statement; a null why drops
// the reason.
bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

/// The text of object n ("n 0 obj ... endobj"), the last one of that
/// number in the file; empty when there is none.
QByteArray objectText(const QByteArray& pdf, int n)
{
    const QByteArray head = QByteArray::number(n) + " 0 obj";
    qsizetype at = pdf.size();
    while (at > 0) {
        // Searching backwards finds the newest copy first, which matters once an update has
        // rewritten an object. The loop keeps at above 0, because a start of -1 would mean the end
        // of the bytes to lastIndexOf.
        at = pdf.lastIndexOf(head, at - 1);
        if (at < 0)
            return {};
        // A whole number, at a line's start.
        if (at == 0 || pdf[at - 1] == '\n' || pdf[at - 1] == '\r') {
            // The line-start test above keeps a search for object 1 from stopping inside "11 0
            // obj".
            const qsizetype end = pdf.indexOf("endobj", at);
            if (end < 0)
                return {};
            return pdf.mid(at + head.size(), end - at - head.size()).trimmed();
        }
    }
    return {};
}

/// The dictionary of an object's text, without its outer brackets.
QByteArray dictionaryOf(const QByteArray& object)
{
    // The first opening and the last closing brackets are the outer pair, so nested dictionaries
    // stay whole: "<</A <</B 1>>>>" gives "/A <</B 1>>".
    const qsizetype open = object.indexOf("<<");
    const qsizetype close = object.lastIndexOf(">>");
    // An object with a stream is turned down, since its data could hold brackets too. Callers take
    // an empty result as unreadable.
    if (open < 0 || close <= open || object.indexOf("stream") >= 0)
        return {};
    return object.mid(open + 2, close - open - 2);
}

/// A text as a PDF text string: UTF-16 with its byte-order mark, in hex.
QByteArray textString(const QString& text)
{
    QByteArray out = "<FEFF";
    // Each QChar is one UTF-16 unit, so a character beyond the basic plane goes out as its two
    // surrogates. Four digits per unit are required: é is e9, padded and raised to 00E9.
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// Fixed notation, because PDF numbers have no exponent form.
QByteArray number(double v) { return QByteArray::number(v, 'f', 2); }

} // namespace

bool AddPdfOutline(QByteArray& pdf, const QList<PdfOutlineEntry>& outline, const QList<PdfLink>& links, QString* why)
{
    // The file's last cross-reference section and trailer.
    static const QRegularExpression startxref(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    // Latin-1 maps each byte to one character, so binary data cannot upset the conversion. The
    // pattern is anchored at the end and accepts only white space after %%EOF.
    const QString tail = QString::fromLatin1(pdf.right(64));
    const auto sx = startxref.match(tail);
    if (!sx.hasMatch())
        return fail(why, QStringLiteral("no cross-reference section at its end"));
    const QByteArray previous = sx.captured(1).toLatin1();
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (trailerAt < 0)
        return fail(why, QStringLiteral("no trailer"));
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, pdf.lastIndexOf("startxref") - trailerAt));
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression infoRe(QStringLiteral("/Info\\s+(\\d+\\s+0\\s+R)"));
    static const QRegularExpression idRe(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
    const auto size = sizeRe.match(trailer);
    const auto root = rootRe.match(trailer);
    if (!size.hasMatch() || !root.hasMatch())
        return fail(why, QStringLiteral("a trailer without its size or catalogue"));
    // /Size is one more than the highest object number, so it is the first free one: with /Size 20
    // the outline's root becomes object 20.
    const int firstNew = size.captured(1).toInt();
    const int catalogue = root.captured(1).toInt();

    // The catalogue and its pages, in their order.
    const QByteArray catalogueDict = dictionaryOf(objectText(pdf, catalogue));
    static const QRegularExpression pagesRe(QStringLiteral("/Pages\\s+(\\d+)\\s+0\\s+R"));
    const auto pagesRef = pagesRe.match(QString::fromLatin1(catalogueDict));
    if (catalogueDict.isEmpty() || !pagesRef.hasMatch())
        return fail(why, QStringLiteral("no catalogue with pages"));
    // A second run on the same bytes stops here, as objectText then finds the catalogue written by
    // the first.
    if (catalogueDict.contains("/Outlines"))
        return fail(why, QStringLiteral("an outline is there already"));
    const QString pagesDict = QString::fromLatin1(dictionaryOf(objectText(pdf, pagesRef.captured(1).toInt())));
    static const QRegularExpression kidsRe(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression refRe(QStringLiteral("(\\d+)\\s+0\\s+R"));
    const auto kids = kidsRe.match(pagesDict);
    if (!kids.hasMatch())
        return fail(why, QStringLiteral("no list of pages"));
    // The position in this list is the page index that PdfPlace and PdfLink use; the value is the
    // page's object number. The list of kids is read one level deep.
    QList<int> pages;
    for (auto it = refRe.globalMatch(kids.captured(1)); it.hasNext();)
        pages << it.next().captured(1).toInt();
    QList<double> heights;
    static const QRegularExpression boxRe(QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    // A page may inherit its MediaBox from the tree, so the tree's box stands in where a page has
    // none.
    const auto treeBox = boxRe.match(pagesDict);
    for (int page : pages) {
        const QByteArray pageDict = dictionaryOf(objectText(pdf, page));
        if (pageDict.isEmpty() || !pageDict.contains("/Page"))
            return fail(why, QStringLiteral("page object %1 cannot be read").arg(page));
        auto box = boxRe.match(QString::fromLatin1(pageDict));
        if (!box.hasMatch())
            box = treeBox;
        if (!box.hasMatch())
            return fail(why, QStringLiteral("page object %1 has no size").arg(page));
        // The box's upper edge serves as the page height in the conversions from top-down to PDF's
        // bottom-up coordinates.
        heights << box.captured(4).toDouble();
    }
    // The lambdas and loops below index pages and heights without a check of their own, so every
    // place has to pass here first.
    const auto leadsIn = [&](const PdfPlace& p) { return p.page >= 0 && p.page < pages.size(); };
    for (const PdfOutlineEntry& e : outline)
        if (!leadsIn(e.place) || e.level < 1 || e.level > 2)
            return fail(why, QStringLiteral("\"%1\" leads to page %2 of %3").arg(e.title).arg(e.place.page + 1).arg(pages.size()));
    for (const PdfLink& l : links)
        if (!leadsIn(l.to) || l.page < 0 || l.page >= pages.size())
            return fail(why, QStringLiteral("a link on page %1 leads to page %2 of %3")
                                 .arg(l.page + 1)
                                 .arg(l.to.page + 1)
                                 .arg(pages.size()));
    // Without a chapter before it, a section would keep the parent -1 and be taken for a chapter.
    if (!outline.isEmpty() && outline.first().level != 1)
        return fail(why, QStringLiteral("the outline begins inside a chapter"));
    // With a height of 842 and a top of 100, the target is "/XYZ 0 742.00 null"; the null keeps
    // the reader's current zoom.
    const auto destination = [&](const PdfPlace& p) {
        return "[" + QByteArray::number(pages[p.page]) + " 0 R /XYZ 0 " + number(heights[p.page] - p.top) + " null]";
    };

    // The new objects: the outline's root, its entries, the links.
    std::map<int, QByteArray> objects;
    int next = firstNew;
    const int outlineRoot = next++;
    // All entries get their numbers before any is written, because /Next and /First point forward
    // to later ones.
    QList<int> entryNumbers;
    for (qsizetype i = 0; i < outline.size(); ++i)
        entryNumbers << next++;
    // Each entry's parent, its neighbours of the same parent, its children.
    QList<int> parentOf(outline.size(), -1);
    // Holds indexes into outline, not object numbers, with -1 for a chapter: levels 1, 2, 2, 1
    // give -1, 0, 0, -1.
    for (qsizetype i = 0, chapter = -1; i < outline.size(); ++i) {
        if (outline[i].level == 1)
            chapter = i;
        else
            parentOf[i] = int(chapter);
    }
    const auto childrenOf = [&](int parent) {
        QList<int> c;
        for (qsizetype i = 0; i < outline.size(); ++i)
            if (parentOf[i] == parent)
                c << int(i);
        return c;
    };
    const QList<int> chapters = childrenOf(-1);
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QList<int> siblings = childrenOf(parentOf[i]);
        const qsizetype at = siblings.indexOf(int(i));
        QByteArray d = "<<\n/Title " + textString(outline[i].title) + "\n/Parent " +
                       QByteArray::number(parentOf[i] < 0 ? outlineRoot : entryNumbers[parentOf[i]]) + " 0 R\n";
        if (at > 0)
            d += "/Prev " + QByteArray::number(entryNumbers[siblings[at - 1]]) + " 0 R\n";
        if (at + 1 < siblings.size())
            d += "/Next " + QByteArray::number(entryNumbers[siblings[at + 1]]) + " 0 R\n";
        // A positive /Count shows the chapter unfolded, with its sections visible.
        const QList<int> children = childrenOf(int(i));
        if (!children.isEmpty())
            d += "/First " + QByteArray::number(entryNumbers[children.first()]) + " 0 R\n/Last " +
                 QByteArray::number(entryNumbers[children.last()]) + " 0 R\n/Count " +
                 QByteArray::number(children.size()) + "\n";
        d += "/Dest " + destination(outline[i].place) + "\n>>";
        objects[entryNumbers[i]] = d;
    }
    QByteArray rootDict = "<<\n/Type /Outlines\n";
    if (!chapters.isEmpty())
        rootDict += "/First " + QByteArray::number(entryNumbers[chapters.first()]) + " 0 R\n/Last " +
                    QByteArray::number(entryNumbers[chapters.last()]) + " 0 R\n";
    // As every chapter is unfolded, the root's count of visible entries is the whole outline,
    // sections included.
    rootDict += "/Count " + QByteArray::number(outline.size()) + "\n>>";
    objects[outlineRoot] = rootDict;
    // Keyed by page object number, so several links on one page lead to a single rewrite of it.
    std::map<int, QByteArrayList> annotationsOf;
    for (const PdfLink& l : links) {
        const int n = next++;
        const double h = heights[l.page];
        // The flip makes the area's bottom the lower y, as /Rect expects: on a page 842 high, top
        // 100 and bottom 120 become 722.00 and 742.00. The zero border keeps viewers from drawing
        // a frame.
        objects[n] = "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + number(l.area.left()) + ' ' +
                     number(h - l.area.bottom()) + ' ' + number(l.area.right()) + ' ' + number(h - l.area.top()) +
                     "]\n/Border [0 0 0]\n/Dest " + destination(l.to) + "\n>>";
        annotationsOf[pages[l.page]] << QByteArray::number(n) + " 0 R";
    }
    // The pages with links, written again with them; the catalogue, with the outline.
    // A page's list of annotations (Qt writes one for every page, as an
    // object of its own, often empty) is written again with the links added.
    static const QRegularExpression annotsRef(QStringLiteral("/Annots\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression annotsInline(QStringLiteral("/Annots\\s*\\[([^\\]]*)\\]"));
    for (const auto& [page, annotations] : annotationsOf) {
        QString d = QString::fromLatin1(dictionaryOf(objectText(pdf, page)));
        const QByteArray added = annotations.join(' ');
        if (const auto ref = annotsRef.match(d); ref.hasMatch()) {
            // Only the list is replaced, under its own number, and the page object stays as it is:
            // "[7 0 R]" with link 21 becomes "[7 0 R 21 0 R]".
            const int list = ref.captured(1).toInt();
            const QByteArray old = objectText(pdf, list);
            const qsizetype open = old.indexOf('['), close = old.lastIndexOf(']');
            if (open < 0 || close < open)
                return fail(why, QStringLiteral("the annotations of page object %1 cannot be read").arg(page));
            objects[list] = "[" + old.mid(open + 1, close - open - 1).trimmed() + ' ' + added + "]";
        } else if (const auto inlined = annotsInline.match(d); inlined.hasMatch()) {
            // Both texts go into one arg call, so a percent sign in the old list is not taken for
            // a placeholder.
            d.replace(inlined.capturedStart(), inlined.capturedLength(),
                      QStringLiteral("/Annots [%1 %2]").arg(inlined.captured(1).trimmed(), QString::fromLatin1(added)));
            objects[page] = "<<" + d.trimmed().toLatin1() + "\n>>";
        } else {
            objects[page] = "<<" + d.trimmed().toLatin1() + "\n/Annots [" + added + "]\n>>";
        }
    }
    QByteArray cat = catalogueDict.trimmed();
    // Removed because /PageMode is written again below, and a dictionary must not hold a key
    // twice.
    cat.replace(QByteArray("/PageMode /UseNone"), QByteArray());
    objects[catalogue] = "<<" + cat + "\n/Outlines " + QByteArray::number(outlineRoot) + " 0 R\n/PageMode /UseOutlines\n>>";

    // The update: the objects, their cross-references, a trailer that leads back.
    QByteArray update;
    // An object header has to start a line for objectText to find it later. The offsets below
    // count this byte through update.size().
    if (!pdf.endsWith('\n'))
        update += '\n';
    std::map<int, qsizetype> offsets;
    for (const auto& [n, d] : objects) {
        // Taken before the append, so it points at the first digit of the object's number, counted
        // from the start of the whole file.
        offsets[n] = pdf.size() + update.size();
        update += QByteArray::number(n) + " 0 obj\n" + d + "\nendobj\n";
    }
    const qsizetype xref = pdf.size() + update.size();
    update += "xref\n";
    // Cross-references are grouped in runs of consecutive numbers, which relies on the map's
    // ascending order. Objects 3, 20, 21 and 22 give the headings "3 1" and "20 3".
    for (auto it = offsets.begin(); it != offsets.end();) {
        auto end = it;
        int last = it->first;
        while (std::next(end) != offsets.end() && std::next(end)->first == last + 1) {
            ++end;
            ++last;
        }
        update += QByteArray::number(it->first) + ' ' + QByteArray::number(last - it->first + 1) + '\n';
        // Each entry must be exactly 20 bytes, the space before the line break included, because
        // readers find entries by multiplication.
        for (auto e = it; e != std::next(end); ++e)
            update += QByteArray::number(qint64(e->second)).rightJustified(10, '0') + " 00000 n \n";
        it = std::next(end);
    }
    update += "trailer\n<<\n/Size " + QByteArray::number(std::max(next, firstNew)) + "\n/Root " +
              QByteArray::number(catalogue) + " 0 R\n";
    if (const auto info = infoRe.match(trailer); info.hasMatch())
        update += "/Info " + info.captured(1).toLatin1() + '\n';
    if (const auto id = idRe.match(trailer); id.hasMatch())
        update += "/ID " + id.captured(1).toLatin1() + '\n';
    // /Prev names the older section, where readers look up the objects this update does not
    // replace, while startxref names the new one.
    update += "/Prev " + previous + "\n>>\nstartxref\n" + QByteArray::number(qint64(xref)) + "\n%%EOF\n";
    pdf += update;
    return true;
}

} // namespace qmb
