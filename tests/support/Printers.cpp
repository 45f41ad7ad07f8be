/*
 * Writes values as readable text for GoogleTest's failure messages. GoogleTest finds PrintTo by
 * argument-dependent lookup, so the overloads for Qt's types stand in the global namespace and the
 * others in qmb, beside their types. Texts go through Quoted and byte arrays through an escape of
 * their own; the overloads for larger values build on these, down from a journal to its moves and
 * their content.
 */
#include "support/Printers.h"

#include "editors/calendar/ScheduleCalendar.h"
#include "editors/cards/GioInputs.h"
#include "editors/cards/LinkCards.h"
#include "editors/cards/ModuleCards.h"
#include "editors/schedules/EventRecord.h"
#include "editors/stations/ConfigLists.h"
#include "editors/stations/StationPhone.h"
#include "fileset/recovery/JournalFormat.h"
#include "fileset/recovery/MoveJournal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <ostream>

namespace {

// A text in double quotes as C would write it: the characters a terminal
// shows as they are, the others as escapes, so that a difference in a
// control character or a trailing space can be seen.
void Quoted(const QString& s, std::ostream& os)
{
    os << '"';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        // Room for the longest escape, a backslash, u and four digits, with its terminating null.
        char hex[8];
        if (u == u'"' || u == u'\\') {
            os << '\\' << char(u);
        } else if (u == u'\n') {
            os << "\\n";
        } else if (u < 0x20 || u == 0x7f) {
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(u));
            os << hex;
        } else if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            // The two halves of a pair are one character and must be converted together: U+1F600
            // is d83d then de00, and neither means anything alone. The extra step skips the second
            // half.
            os << s.mid(i, 2).toStdString();
            ++i;
        } else if (c.isSurrogate() || !c.isPrint()) {
            std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(u));
            os << hex;
        } else {
            os << QString(c).toStdString();
        }
    }
    os << '"';
}

} // namespace

void PrintTo(const QString& s, std::ostream* os)
{
    Quoted(s, *os);
}

void PrintTo(QChar c, std::ostream* os)
{
    Quoted(QString(c), *os);
}

// Bytes as a C string: printable ASCII as it is, the rest as \xNN, and the
// length, since files and packets are bytes first and text only sometimes.
void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << b.size() << " bytes \"";
    for (const char ch : b) {
        // Where char is signed, byte ff would be negative and print as \xffffffff; by way of
        // unsigned char it prints as \xff.
        const auto u = static_cast<unsigned char>(ch);
        if (u == '"' || u == '\\') {
            *os << '\\' << ch;
        } else if (u >= 0x20 && u < 0x7f) {
            *os << ch;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(u));
            *os << hex;
        }
    }
    *os << '"';
}

void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    // Two texts give { "a", "b" }; an empty list gives {}, which differs from a list of one empty
    // text, { "" }.
    for (qsizetype i = 0; i < l.size(); ++i) {
        *os << (i ? ", " : " ");
        Quoted(l[i], *os);
    }
    *os << (l.isEmpty() ? "}" : " }");
}

void PrintTo(const QVariant& v, std::ostream* os)
{
    // An invalid variant has no type name to write, so it is handled first.
    if (!v.isValid()) {
        *os << "QVariant()";
        return;
    }
    *os << "QVariant(" << v.typeName() << ", ";
    // toString() would decode the bytes as UTF-8 and lose those that are not. A value with no text
    // form shows as empty quotes after its type name.
    if (v.typeId() == QMetaType::QByteArray)
        PrintTo(v.toByteArray(), os);
    else
        Quoted(v.toString(), *os);
    *os << ')';
}

namespace qmb {

void PrintTo(const EventRecord& v, std::ostream* os)
{
    *os << "{ time " << v.hour << ':' << v.minute << ", event " << v.event << ", duration " << v.duration
        << ", groups";
    // The cast gives a number even if the element is a character type.
    for (const auto g : v.groups)
        *os << ' ' << int(g);
    *os << ", relays " << v.relays << ", message " << v.msgNum << " }";
}

void PrintTo(const ListItem& v, std::ostream* os)
{
    *os << "{ ";
    Quoted(v.text, *os);
    // Left out when absent, so that an item without data differs from one whose data is 0.
    if (v.data)
        *os << ", data " << *v.data;
    *os << " }";
}

void PrintTo(const PhoneColumn& v, std::ostream* os)
{
    *os << "{ boxes ";
    // One digit per box, in order: on, off, on reads 101.
    for (const bool b : v.boxes)
        *os << (b ? '1' : '0');
    *os << ", level " << v.level << ", hunt " << v.hunt << " }";
}

void PrintTo(const LinkChoice& v, std::ostream* os)
{
    *os << "{ primary " << v.primary << ", a " << v.a << ", b " << v.b << ", c " << v.c << " }";
}

void PrintTo(const LinkRoute& v, std::ostream* os)
{
    *os << "{ " << v.first << ", " << v.second << " }";
}

void PrintTo(const PrintBoxes& v, std::ostream* os)
{
    *os << "{ system messages " << v.sysMsg << ", emergency " << v.emergency << ", security " << v.security
        << ", normal " << v.normal << ", hardware " << v.hardware << " }";
}

void PrintTo(const InputRow& v, std::ostream* os)
{
    *os << "{ " << v.b1 << ' ' << v.b2 << ' ' << v.b3 << ' ' << v.e1 << ' ' << v.e2 << ' ' << v.e3 << " }";
}

void PrintTo(const CellStyle& v, std::ostream* os)
{
    // Fits even eight digits for each colour: 28 characters and the terminating null.
    char colours[32];
    std::snprintf(colours, sizeof colours, "back %06x, fore %06x", unsigned(v.back), unsigned(v.fore));
    *os << "{ " << colours << (v.bold ? ", bold" : "") << " }";
}

void PrintTo(const JournalContent& v, std::ostream* os)
{
    *os << "{ " << v.size << " bytes, digest " << v.digest.toHex().toStdString() << " }";
}

void PrintTo(const JournalMove& v, std::ostream* os)
{
    *os << "{ ";
    Quoted(v.from, *os);
    *os << " -> ";
    Quoted(v.to, *os);
    *os << ", ";
    PrintTo(v.content, os);
    *os << " }";
}

void PrintTo(const MoveJournal& v, std::ostream* os)
{
    // Indexed by the number of the kind, so the order must follow its enumerators, and a new kind
    // needs an entry here.
    static const char* const kinds[] = {"put back", "keep", "leftovers"};
    *os << "{ " << kinds[static_cast<int>(v.kind)] << " into ";
    Quoted(v.into, *os);
    // A group with no moves still shows, as "group { }", so that the number of groups can be
    // compared.
    for (const auto& group : v.groups) {
        *os << ", group {";
        for (const JournalMove& m : group) {
            *os << ' ';
            PrintTo(m, os);
        }
        *os << " }";
    }
    *os << " }";
}

} // namespace qmb
