// The journal's formats, written and read: the commit's journal (this
// version's two copies, and an earlier version's one copy) and the record
// an unresolved recovery keeps of what it said of the journal.
#include "fileset/recovery/JournalFormat.h"

#include "fileset/ContentDigest.h"
#include "fileset/recovery/SaveNames.h"

#include <QSet>

namespace qmb {

namespace {

const QByteArray kJournalHead = QByteArrayLiteral("QMB save journal 2");
/// The head line of the journal an earlier version wrote: one copy, and no
/// contents of the files its commit sets aside.
const QByteArray kEarlierJournalHead = QByteArrayLiteral("QMB save journal 1");
const QByteArray kUnresolvedHead = QByteArrayLiteral("QMB unresolved save 2");


/// A line naming a file set aside: both names plain, the original one of
/// the set's files, the hidden name the one a commit gives it.
bool asideLine(const JournalAside& a)
{
    return savename::plainName(a.original) && savename::plainName(a.aside) && IsSetFinalName(a.original) &&
           savename::folded(savename::asideOriginal(a.aside)) == savename::folded(a.original);
}

/// A line naming a twin put in place: the final one of the set's files, the
/// twin its own.
bool placeLine(const JournalPlace& p)
{
    return savename::plainName(p.twin) && savename::plainName(p.finalName) && IsSetFinalName(p.finalName) &&
           savename::folded(p.twin) == savename::folded(savename::twinOfFinal().value(savename::folded(p.finalName)));
}

/// A file set aside that the commit neither replaces nor removes is no
/// part of any commit: such a journal is not trusted to move anything.
bool everyAsideNamed(const SaveJournal& journal)
{
    QSet<QString> named;
    for (const JournalPlace& p : journal.places)
        named.insert(savename::folded(p.finalName));
    for (const QString& r : journal.removes)
        named.insert(savename::folded(r));
    for (const JournalAside& a : journal.asides)
        if (!named.contains(savename::folded(a.original)))
            return false;
    return true;
}

/// A content as a journal line gives it: its size and its digest in hex,
/// both whole and well formed.
bool journalContent(const QByteArray& size, const QByteArray& hex, JournalContent& c)
{
    bool ok = false;
    c.size = size.toLongLong(&ok);
    c.digest = QByteArray::fromHex(hex);
    return ok && c.size >= 0 && c.digest.size() == 32 && c.digest.toHex() == hex;
}


/// How a journal line read as one of the lines both formats share.
enum class LineRead { Other, Taken, Refused };

/// A "place" line (a twin put in place, with its content) or a "remove"
/// line (a final removed), written alike by both formats: Taken where the
/// line is one of them and whole, Refused where it is one but is not,
/// Other where it is neither.
LineRead readPlaceOrRemove(const QList<QByteArray>& f, SaveJournal& journal, QSet<QString>& placed)
{
    if (f.value(0) == "place" && f.size() == 5) {
        JournalPlace p{QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), {}};
        // One twin for each of the set's files.
        if (!journalContent(f[3], f[4], p.content) || !placeLine(p) || placed.contains(savename::folded(p.finalName)))
            return LineRead::Refused;
        placed.insert(savename::folded(p.finalName));
        journal.places.push_back(p);
        return LineRead::Taken;
    }
    if (f.value(0) == "remove" && f.size() == 2) {
        const QString name = QString::fromUtf8(f[1]);
        if (!savename::plainName(name) || !IsSetFinalName(name))
            return LineRead::Refused;
        journal.removes << name;
        return LineRead::Taken;
    }
    return LineRead::Other;
}

/// One copy of the journal, from its head line to its end line; false when
/// it is not whole.
bool parseJournalCopy(const QByteArray& text, SaveJournal& journal)
{
    journal = SaveJournal{};
    QList<QByteArray> lines;
    if (!SealedJournalLines(text, lines))
        return false;
    if (lines.isEmpty() || lines.first() != kJournalHead)
        return false;
    // (Each name is looked up in a set: a journal of many lines costs no
    // more than its length.)
    QSet<QString> setAside, placed;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        if (f.value(0) == "aside" && f.size() == 5) {
            JournalAside a{QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), {}};
            // Only the set's own files are moved or removed by a recovery.
            if (!journalContent(f[3], f[4], a.content) || !asideLine(a) || setAside.contains(a.original))
                return false;
            setAside.insert(a.original);
            journal.asides.push_back(a);
        } else if (const LineRead read = readPlaceOrRemove(f, journal, placed); read != LineRead::Other) {
            if (read == LineRead::Refused)
                return false;
        } else {
            return false;
        }
    }
    return everyAsideNamed(journal);
}

/// The body of a journal copy (what its end line's digest covers) where
/// that line is whole; false otherwise.
bool checkedBody(const QByteArray& text, QByteArray& body)
{
    const qsizetype endAt = text.lastIndexOf("end\t");
    if (endAt <= 0 || text.at(endAt - 1) != '\n' || !text.endsWith('\n'))
        return false;
    body = text.left(endAt);
    return text.mid(endAt + 4).trimmed() == JournalDigest(body).toHex();
}

/// The journal an earlier version wrote: one copy, whose lines name each
/// file its commit sets aside (without its content), each twin it puts in
/// place with its content, and each final it removes; or, written by that
/// version's recovery in place of a journal it could not read, what it
/// guessed from the folder (flagged "undo", "kept" or "lost"). False when it
/// is not whole.
bool parseEarlierJournal(const QByteArray& text, SaveJournal& journal)
{
    journal = SaveJournal{};
    QByteArray body;
    if (!checkedBody(text, body))
        return false;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // the body ends in a line break
    if (lines.isEmpty() || lines.first() != kEarlierJournalHead)
        return false;
    journal.written = SaveJournal::Written::EarlierCommit;
    QSet<QString> setAside, placed;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        if (f.value(0) == "aside" && f.size() == 3) {
            // Its content is unknown.
            JournalAside a{QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), {-1, QByteArray()}};
            if (!asideLine(a) || setAside.contains(a.original))
                return false;
            setAside.insert(a.original);
            journal.asides.push_back(a);
        } else if (const LineRead read = readPlaceOrRemove(f, journal, placed); read != LineRead::Other) {
            if (read == LineRead::Refused)
                return false;
        } else if ((f.value(0) == "kept" && f.size() == 2) || lines[i] == "lost" || lines[i] == "undo") {
            journal.written = SaveJournal::Written::EarlierRecovery;
        } else {
            return false;
        }
    }
    return everyAsideNamed(journal);
}

} // namespace

QByteArray JournalDigest(const QByteArray& bytes) { return ContentDigest(bytes); }

QByteArray SealedJournalText(QByteArray body)
{
    body += "end\t" + JournalDigest(body).toHex() + '\n';
    return body;
}

bool SealedJournalLines(const QByteArray& text, QList<QByteArray>& lines)
{
    lines.clear();
    const qsizetype endAt = text.lastIndexOf("end\t");
    if (endAt <= 0 || text.at(endAt - 1) != '\n' || !text.endsWith('\n'))
        return false;
    const QByteArray body = text.left(endAt);
    if (text.mid(endAt + 4).chopped(1) != JournalDigest(body).toHex())
        return false;
    lines = body.split('\n');
    lines.removeLast(); // the body ends in a line break
    return true;
}

JournalContent ContentOf(const QByteArray& bytes) { return {qint64(bytes.size()), JournalDigest(bytes)}; }

/// The record of an unresolved folder: what its message said of the journal.
QByteArray UnresolvedRecordText(const CutOffSaveResult& result)
{
    QByteArray out = kUnresolvedHead + '\n';
    if (!result.journalKeptAs.isEmpty())
        out += "kept\t" + result.journalKeptAs.toUtf8() + '\n';
    return SealedJournalText(out);
}

/// Reads the record back; false when it is not whole.
bool ParseUnresolvedRecord(const QByteArray& text, QString& keptAs)
{
    keptAs.clear();
    QByteArray body;
    if (!checkedBody(text, body) || !body.startsWith(kUnresolvedHead + '\n'))
        return false;
    const QList<QByteArray> lines = body.mid(kUnresolvedHead.size() + 1).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split('\t');
        if (f.value(0) == "kept" && f.size() == 2 && IsDamagedJournalName(QString::fromUtf8(f[1])))
            keptAs = QString::fromUtf8(f[1]);
        else if (!line.isEmpty())
            return false;
    }
    return true;
}

QByteArray JournalText(const SaveJournal& journal)
{
    QByteArray copy = kJournalHead + '\n';
    auto content = [](const JournalContent& c) { return QByteArray::number(c.size) + '\t' + c.digest.toHex(); };
    for (const JournalAside& a : journal.asides)
        copy += "aside\t" + a.original.toUtf8() + '\t' + a.aside.toUtf8() + '\t' + content(a.content) + '\n';
    for (const JournalPlace& p : journal.places)
        copy += "place\t" + p.twin.toUtf8() + '\t' + p.finalName.toUtf8() + '\t' + content(p.content) + '\n';
    for (const QString& r : journal.removes)
        copy += "remove\t" + r.toUtf8() + '\n';
    copy = SealedJournalText(copy);
    return copy + copy;
}

bool ParseJournal(const QByteArray& text, SaveJournal& journal)
{
    // The two copies are of one length: a journal whose length is whole
    // holds them in its halves, whatever byte of it changed.
    if (text.size() % 2 == 0 &&
        (parseJournalCopy(text.left(text.size() / 2), journal) || parseJournalCopy(text.mid(text.size() / 2), journal)))
        return true;
    // Cut short, or a byte lost or added: each copy begins with the head
    // line and ends with its own end line. The writer writes two, so no
    // more than two are looked at: the one at the first head line and the
    // one at the last.
    const QByteArray head = kJournalHead + '\n';
    auto copyAt = [&](qsizetype start) {
        const qsizetype endLine = start < 0 ? -1 : text.indexOf("\nend\t", start);
        const qsizetype lineEnd = endLine < 0 ? -1 : text.indexOf('\n', endLine + 1);
        return lineEnd >= 0 && parseJournalCopy(text.mid(start, lineEnd + 1 - start), journal);
    };
    const qsizetype first = text.indexOf(head);
    const qsizetype last = text.lastIndexOf(head);
    if (copyAt(first) || (last != first && copyAt(last)))
        return true;
    // An earlier version's journal: one copy, read for what it proves.
    if (text.startsWith(kEarlierJournalHead + '\n') && parseEarlierJournal(text, journal))
        return true;
    journal = SaveJournal{};
    return false;
}

} // namespace qmb
