/*
 * Builds and parses the header of a file set, a CP1252 text with one value per line. Writing turns
 * slot letters into numeric card codes, the codes into lines, and the lines into the twin file;
 * reading goes from bytes to lines, then to set type and version, and last from codes back to
 * letters. The position of a line is its only label, so writer and reader must agree on order and
 * count. The set type has to be known before the slots are read, because it selects the card
 * catalogue that explains the codes.
 */
#include "fileset/DatFile.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "fileset/FileCatalog.h"
#include "fileset/SetFileIO.h"

#include <QDateTime>
#include <QFile>
#include <cmath>
#include <functional>

namespace qmb {

namespace {

const char* const kWriteModule = "ModOutput2Files";
const char* const kReadModule = "ModReadFiles";

/// The graphics I/O card's card type in every catalogue.
constexpr int kGraphicsIOCardType = 10;
// The header reserves this many lines for graphics I/O slots whether used or not; the line counts
// in SetTypeFromTag include them.
constexpr int kMaxGraphicsIOCards = 5;

/// A line made from a stored or received value: a line end or other control
/// character inside it would shift every line after it.
QString oneLine(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out.append(c);
    return out;
}

QByteArray toFileBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out.append(ToCp1252(l) + "\r\n");
    return out;
}

// False means that the folder holds no header; a header that is there but cannot be read throws,
// so callers run this inside Attempt.
bool readHeader(const QString& folder, QStringList& lines)
{
    // Read as every file of the set is: only a regular file, never waiting
    // on a pipe or a device, and no further than a header's largest length.
    // The file of the very name is read at once, without looking for it
    // first; a name written otherwise is looked for.
    QByteArray bytes;
    if (ReadWholeFile(WithSeparator(folder) + kHeaderFile, bytes)) {
        lines = SplitHeaderLines(bytes);
        return true;
    }
    // Also reached when the exact name exists but could not be read: it is then found again, and
    // the second read supplies the reason for the error.
    const QString path = FindSetFile(folder, kHeaderFile);
    if (path.isEmpty())
        return false;
    QString why;
    if (!ReadWholeFile(path, bytes, &why))
        throw std::runtime_error(("Cannot read " + path + ": " + why).toStdString());
    lines = SplitHeaderLines(bytes);
    return true;
}

// Declared ahead because GetConfigFromDatFile and GetConfigFromDatLines call it before its
// definition further down.
bool configFromHeader(int setType, SlotLetterArray& letters, const std::function<bool(QStringList&)>& readLines);

} // namespace

// Splits by hand so that CR LF counts as one line end while a lone CR or LF counts too. The flag
// open records characters after the last line end: "a\r\nb" gives two lines, "a\r\n" gives one,
// and "\n\n" gives two empty ones.
QStringList SplitHeaderLines(const QByteArray& data)
{
    QStringList lines;
    QByteArray cur;
    bool open = false;
    for (int i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (c == '\r' || c == '\n') {
            lines << FromCp1252(cur);
            cur.clear();
            open = false;
            if (c == '\r' && i + 1 < data.size() && data.at(i + 1) == '\n')
                ++i;
        } else {
            cur.append(c);
            open = true;
        }
    }
    if (open)
        lines << FromCp1252(cur);
    return lines;
}

// Makes the lines in file order: four of identity, 23 card codes, the received flag, five graphics
// I/O slots, "Enhanced" for some types, and the revision. That is 34 lines, or 35 with "Enhanced",
// the counts SetTypeFromTag checks. Failing to get the system ID returns with no lines at all; a
// later failure returns false but leaves lines filled, and CreateDatFile still writes those.
bool MakeDatFileLines(QStringList& lines, int received, const SlotLetterArray& letters, const QString& systemId,
                      int sysType, const QString& revision, Single version)
{
    lines.clear();
    bool ok = true;
    QString id;
    if (received == 0) {
        ok = Attempt({kWriteModule, "CreateDatFile"}, [&] {
            const QVariant v = ConfigDb().scalar(QStringLiteral("SELECT SystemID FROM MISC ORDER BY MiscID LIMIT 1"));
            if (v.isNull())
                throw std::runtime_error("Invalid use of Null (MISC SystemID)");
            id = v.toString();
        });
    } else {
        id = systemId;
    }
    if (!ok)
        return false;

    // The clock is read once, so the date and time lines cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    lines << oneLine(id) << now.toString(QStringLiteral("MM/dd/yy")) << now.toString(QStringLiteral("HH:mm:ss"));

    const QString tag = SysTagToUse(sysType, version);
    if (tag.isEmpty())
        ok = false;
    else
        lines << tag;

    const clsCards& cards = CardCatalog();
    auto code = [&](int slot, int kind) {
        // Stays 0 when the lookup fails, so the slot still gets its line and the following ones
        // keep their place.
        std::int16_t c = 0;
        if (!Attempt({kWriteModule, "CreateDatFile"}, [&] { c = cards.GetIndexFromLetter(letters[std::size_t(slot - 1)], kind); }))
            ok = false;
        return QString::number(c);
    };
    // Slot 16 has no line; configFromHeader skips it likewise. The second argument of code is the
    // card kind, which the reader must derive from the same slot ranges.
    for (int slot = 1; slot <= 15; ++slot)
        lines << code(slot, 1);
    for (int slot = 17; slot <= 20; ++slot)
        lines << code(slot, 2);
    for (int slot = 21; slot <= 24; ++slot)
        lines << code(slot, 3);

    lines << QString::number(received);

    QStringList gio;
    QString gioLetter;
    // A failure here leaves the letter empty and does not change ok: the header then lists no
    // graphics I/O card.
    Attempt({kWriteModule, "CreateDatFile"}, [&] { gioLetter = cards.GetLetterFromType(kGraphicsIOCardType); });
    if (!gioLetter.isEmpty()) {
        for (int slot = 1; slot <= 15; ++slot) {
            if (letters[std::size_t(slot - 1)] != gioLetter)
                continue;
            if (gio.size() == kMaxGraphicsIOCards) {
                ok = false; // the card-slot dialog allows five; a sixth cannot be described
                break;
            }
            gio << QString::number(slot);
        }
    }
    for (int i = int(gio.size()); i < kMaxGraphicsIOCards; ++i)
        lines << QStringLiteral("0");
    lines << gio;

    // Type 3 goes without this line because its tag is accepted with 34 lines only, and the
    // version in the revision tells it from type 1.
    if (SysEnhanced(sysType, version) && sysType != 3)
        lines << QStringLiteral("Enhanced");
    lines << oneLine(revision);
    return ok;
}

bool CreateDatFile(const QString& folder, int received, const SlotLetterArray& letters, const QString& systemId,
                   int sysType, const QString& revision, Single version)
{
    const QString path = WithSeparator(folder) + kHeaderTmpFile;
    // An old twin must go first, or the check for existence at the end could be met by a file from
    // an earlier save.
    if (!RemoveFileIfPresent(path))
        return false;
    QStringList lines;
    const bool ok = MakeDatFileLines(lines, received, letters, systemId, sysType, revision, version);
    if (lines.isEmpty()) {
        // Nothing could be said about the set: leave an empty twin, as a failed header.
        WriteWholeFile(path, QByteArray());
        return false;
    }
    if (!WriteWholeFile(path, toFileBytes(lines))) {
        ReportError(75, QStringLiteral("Cannot write ") + path, Ctx().ProgramName, QString::fromLatin1(kWriteModule),
                    QStringLiteral("CreateDatFile"));
        return false;
    }
    return ok && QFile::exists(path);
}

// The tag is judged before the count, so an unknown tag gives 0 however few lines there are. For
// "7629", 34 lines give type 3 from version 2.0 on and type 1 below it; 33 lines give -1 and 35
// give 0.
int SetTypeFromTag(const QString& tag, int lineCount, Single version)
{
    int needed = 0;
    int type = 0;
    if (tag == QLatin1String("4410System")) {
        needed = 35;
        type = 5;
    } else if (tag == QLatin1String("QuorelORV")) {
        needed = 35;
        type = 6;
    } else if (tag == QLatin1String("TYSystem") || tag == QLatin1String("TYSystemExt")) {
        needed = 35;
        type = 4;
    } else if (tag == QLatin1String("7629")) {
        needed = 34;
        type = version >= 2.0f ? 3 : 1;
    } else {
        return 0;
    }
    if (lineCount < needed)
        return -1;
    if (lineCount > needed)
        return 0;
    return type;
}

// "R2.10" and "r2.1" both give 2.1 and "(1.5)" gives 1.5, while "R0.9", "R1.2.3" and "()" are
// refused. On false, version is 0.
bool VersionFromRevision(const QString& revision, Single& version)
{
    version = 0;
    if (revision.size() <= 1)
        return false;
    QString number;
    if (revision.at(0).toUpper() == QLatin1Char('R'))
        number = revision.mid(1);
    else if (revision.startsWith(QLatin1Char('(')) && revision.endsWith(QLatin1Char(')')))
        number = revision.mid(1, revision.size() - 2);
    else
        return false;
    if (number.isEmpty())
        return false;
    // Checked character by character because toFloat alone would also take signs, exponents and
    // surrounding blanks.
    int points = 0, digits = 0;
    for (QChar c : number) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else
            return false;
    }
    if (points > 1 || digits == 0)
        return false;
    bool ok = false;
    const float v = number.toFloat(&ok);
    if (!ok || !(v >= 1.0f))
        return false;
    version = v;
    return true;
}

// The revision is parsed first because the tag "7629" needs the version to give a type. The
// outputs are filled only after each check has passed. A set type of 0 still counts as success;
// only -1 is refused here, so callers must look at setType themselves.
bool DatInfoFromLines(const QStringList& lines, int& setType, QString& revision, Single& version)
{
    setType = 0;
    revision.clear();
    version = 0;
    if (lines.isEmpty())
        return false;
    const QString rev = lines.last();
    Single v = 0;
    if (!VersionFromRevision(rev, v))
        return false;
    const QString tag = lines.size() >= 4 ? lines.at(3) : QString();
    const int t = SetTypeFromTag(tag, int(lines.size()), v);
    if (t < 0)
        return false;
    setType = t;
    revision = rev;
    version = v;
    return true;
}

bool GetDATFileInfo(const QString& folder, int& setType, QString& revision, Single& version, QStringList* read)
{
    setType = 0;
    revision.clear();
    version = 0;
    QStringList lines;
    bool found = false;
    // A header that is absent and one that cannot be read both end in false here; only the second
    // passes through Attempt as an error.
    if (!Attempt({kReadModule, "GetDATFileInfo"}, [&] { found = readHeader(folder, lines); }) || !found)
        return false;
    if (!DatInfoFromLines(lines, setType, revision, version))
        return false;
    if (read)
        *read = std::move(lines);
    return true;
}

// Needs just three lines and checks neither tag nor revision, so it can answer for a header that
// GetDATFileInfo refuses.
bool GetDATFileStamp(const QString& folder, QString& systemId, QString& date, QString& time)
{
    systemId.clear();
    date.clear();
    time.clear();
    QStringList lines;
    bool found = false;
    if (!Attempt({kReadModule, "GetDATFileStamp"}, [&] { found = readHeader(folder, lines); }) || !found ||
        lines.size() < 3)
        return false;
    systemId = lines.at(0).trimmed();
    date = lines.at(1).trimmed();
    time = lines.at(2).trimmed();
    return true;
}

bool GetConfigFromDatFile(const QString& folder, int setType, SlotLetterArray& letters)
{
    // Reading is handed over as a function, so the file is opened only once the card catalogue has
    // been built.
    return configFromHeader(setType, letters, [&](QStringList& lines) {
        bool found = false;
        Attempt({kReadModule, "GetConfigFromDatFile"}, [&] { found = readHeader(folder, lines); });
        return found;
    });
}

bool GetConfigFromDatLines(const QStringList& read, int setType, SlotLetterArray& letters)
{
    return configFromHeader(setType, letters, [&](QStringList& lines) {
        lines = read;
        return true;
    });
}

namespace {

/// The slot letters from the header's lines, which readLines gives (false:
/// the folder holds no header), using the card catalogue of the set type.
bool configFromHeader(int setType, SlotLetterArray& letters, const std::function<bool(QStringList&)>& readLines)
{
    for (auto& l : letters)
        l.clear();
    // Built for the set type asked about, where the writer uses CardCatalog().
    clsCards cards;
    bool built = false;
    Attempt({kReadModule, "GetConfigFromDatFile"}, [&] { built = cards.InitSystemCards(std::int16_t(setType)); });
    if (!built)
        return false;
    // The letter of card type 0 stands for slot 16 and for codes without a letter; it stays empty
    // if the catalogue has no such card.
    QString none;
    Attempt({kReadModule, "GetConfigFromDatFile"}, [&] {
        if (auto info = cards.GetInfoFromType(0))
            none = info->CardLetter();
    });

    QStringList lines;
    if (!readLines(lines)) {
        for (auto& l : letters)
            l.clear();
        return false;
    }

    int next = 4; // lines 1 to 4 are skipped
    // Kept across slots: a line that is no number reports an error and leaves its slot with the
    // code of the line before, or 0 for slot 1.
    long code = 0;
    for (int slot = 1; slot <= kNumSlots; ++slot) {
        if (slot == 16) {
            letters[15] = none;
            continue;
        }
        const int kind = slot <= 15 ? 1 : (slot <= 20 ? 2 : 3);
        if (next < lines.size()) {
            const QString text = lines.at(next).trimmed();
            bool ok = false;
            const double d = text.toDouble(&ok);
            if (ok && std::isfinite(d) && std::fabs(d) < 32768.0)
                code = long(std::nearbyint(d));
            else
                ReportError(13, QStringLiteral("Type mismatch in header line %1").arg(next + 1), Ctx().ProgramName,
                            QString::fromLatin1(kReadModule), QStringLiteral("GetConfigFromDatFile"));
        }
        // A line missing at the end leaves the slot with the previous line's code.
        ++next;
        QString letter;
        Attempt({kReadModule, "GetConfigFromDatFile"},
                [&] { letter = cards.GetLetterFromIndex(std::int16_t(code), kind); });
        letters[std::size_t(slot - 1)] = letter.isEmpty() ? none : letter;
    }
    return true;
}

} // namespace

} // namespace qmb
