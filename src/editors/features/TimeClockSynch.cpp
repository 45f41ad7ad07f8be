/*
 * Loads and stores the clock dialing row and converts its packed fields to and from what the
 * window shows. The Format byte, the day mask and the dial number each have a pair of functions,
 * one for each direction. StoreTimeClock builds a single UPDATE from the edits and leaves out
 * columns whose edit is empty. Reading and writing both address the row with the lowest rowid.
 */
#include "editors/features/TimeClockSynch.h"

#include "core/Database.h"
#include "core/Utility.h"

#include <QSqlQuery>
#include <QStringList>
#include <cstdlib>

namespace qmb
{

namespace
{
// Picks the same row as the ORDER BY rowid LIMIT 1 in ReadTimeClock, so a save changes the row
// that was loaded.
const QString kFirstRow = QStringLiteral(" WHERE rowid = (SELECT min(rowid) FROM TIMECLOCKDIALING)");
constexpr int kNumberDigits = 11;
} // namespace

TimeClockRow ReadTimeClock()
{
    QSqlQuery q =
        ConfigDb().exec(QStringLiteral("SELECT TrunkAccess, Number, TimeHr, TimeMin, Attempts, Format, DayMask "
                                       "FROM TIMECLOCKDIALING ORDER BY rowid LIMIT 1"));
    if (!q.next())
        throw DbError(3021, QStringLiteral("No current record."));
    // The struct's defaults do not survive a read: a NULL number column arrives as 0 and NULL text
    // as an empty string.
    TimeClockRow r;
    r.trunkAccess = q.value(0).toString();
    r.number = q.value(1).toString();
    r.hour = q.value(2).toInt();
    r.minute = q.value(3).toInt();
    r.attempts = q.value(4).toInt();
    r.format = q.value(5).toInt();
    r.dayMask = q.value(6).toInt();
    return r;
}

ClockOffset OffsetFromFormat(int format)
{
    ClockOffset c;
    // The offset is sign and magnitude, not two's complement: 0x85 gives -5, and 0xC5 gives -5
    // with daylight saving.
    c.offset = format & 0x0F;
    if (format & kFormatNegative)
        c.offset = -c.offset;
    c.dst = (format & kFormatDst) != 0;
    return c;
}

int FormatFromOffset(int offset, bool dst)
{
    int f = dst ? kFormatDst : 0;
    if (offset < 0)
        f |= kFormatNegative;
    // The magnitude has four bits, so an offset beyond 15 either way would wrap; -5 with daylight
    // saving gives 0xC5.
    return f | (std::abs(offset) & 0x0F);
}

QString ClockZoneName(int offset)
{
    switch (offset) {
    case -10:
        return QStringLiteral("(Hawaiian Time)");
    case -8:
        return QStringLiteral("(Pacific Time)");
    case -7:
        return QStringLiteral("(Mountain Time)");
    case -6:
        return QStringLiteral("(Central Time)");
    case -5:
        return QStringLiteral("(Eastern Time)");
    case 0:
        return QStringLiteral("(Greenwich Mean Time)");
    default:
        return {};
    }
}

int DayMaskFromButtons(const DayFlags& pressed)
{
    int mask = 0;
    // Bit 0 is Holiday and bit 1 Sunday, so Monday to Friday are bits 2 to 6, a mask of 0x7C.
    for (std::size_t i = 0; i < pressed.size(); ++i)
        if (pressed[i])
            mask |= 1 << i;
    return mask;
}

DayFlags ButtonsFromDayMask(int mask)
{
    DayFlags b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = (mask >> i) & 1;
    return b;
}

QString DialNumberToMask(const QString& number)
{
    auto digit = [&](int i) {
        const QChar c = i < number.size() ? number.at(i) : QChar();
        // QChar::isDigit also accepts digits of other scripts, hence the ASCII limit. A position
        // past the end yields a null character and so a blank.
        return c.isDigit() && c.unicode() < 0x80 ? c : QLatin1Char('_');
    };
    QString t;
    for (int i = 0; i < kNumberDigits; ++i) {
        // Separators go before digits 1, 4 and 7: "12345678901" becomes "1-234-567-8901", and
        // "123" becomes "1-23_-___-____".
        if (i == 1 || i == 4 || i == 7)
            t += QLatin1Char('-');
        t += digit(i);
    }
    return t;
}

QString DialNumberFromMask(const QString& masked)
{
    QString n;
    for (const QChar c : masked) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            n += c;
        else if (c != QLatin1Char('-'))
            n += QLatin1Char('0');
    }
    return n.size() == kNumberDigits ? n : kEmptyDialNumber;
}

std::optional<int> TrunkAccessIndex(const QString& stored)
{
    const QString t = stored.trimmed();
    // "05" gives 5, matching the two-digit form that StoreTimeClock writes.
    if (t.isEmpty() || t.size() > 2 || !AllDigits(t))
        return std::nullopt;
    return t.toInt();
}

void StoreTimeClock(const TimeClockEdits& e)
{
    const Db db = ConfigDb();
    if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM TIMECLOCKDIALING")).toInt())
        throw DbError(3021, QStringLiteral("No current record."));
    // The placeholders are positional, so every field appended here needs its binds appended in
    // the same order.
    QStringList fields{QStringLiteral("Number=?"), QStringLiteral("TimeMin=?"), QStringLiteral("TimeHr=?")};
    QVariantList binds{e.number, e.minute, e.hour};
    if (e.attempts) {
        fields << QStringLiteral("Attempts=?");
        binds << *e.attempts;
    }
    if (e.offset) {
        fields << QStringLiteral("Format=?");
        binds << FormatFromOffset(*e.offset, e.dst);
    } else {
        // No offset chosen: the stored offset stays, the daylight-saving flag follows the box.
        fields << QStringLiteral("Format=((Format & ?) | ?)");
        // The mask 0x8F keeps sign and magnitude and clears the rest: a stored 0xC5 with the box
        // off becomes 0x85.
        binds << (0x0F | kFormatNegative) << (e.dst ? kFormatDst : 0);
    }
    fields << QStringLiteral("DayMask=?");
    binds << e.dayMask;
    if (e.trunkAccess) {
        fields << QStringLiteral("TrunkAccess=?");
        binds << LeadingZeroes(QString::number(*e.trunkAccess), 2);
    }
    db.exec(QStringLiteral("UPDATE TIMECLOCKDIALING SET ") + fields.join(QStringLiteral(", ")) + kFirstRow, binds);
}

} // namespace qmb
