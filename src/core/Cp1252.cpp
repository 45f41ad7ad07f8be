/*
 * Converts between Qt's UTF-16 strings and Windows-1252 bytes, and filters text down to what the
 * code page can print. One table serves both directions: charOf indexes it by byte, byteOf
 * searches it by character, and the membership tests and filters rest on byteOf. Text is handled
 * one UTF-16 unit at a time, so a character stored as a surrogate pair becomes two question marks
 * in ToCp1252.
 */
#include "core/Cp1252.h"

namespace qmb
{

namespace
{

// Code points of bytes 0x80 to 0x9F; 0 marks the five bytes the code page
// leaves unassigned, which stand for the code point of their own number.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t charOf(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
        return kHigh[b - 0x80];
    return b;
}

/// The byte of a character, or -1 when the code page lacks it.
int byteOf(char16_t c)
{
    if (c < 0x80 || c >= 0xA0) {
        if (c <= 0xFF)
            return c;
        // The zero entries cannot match, since c is above 0xFF here. U+20AC matches at i = 0 and
        // gives 0x80.
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == c)
                return 0x80 + i;
        return -1;
    }
    // U+0080 to U+009F: only the unassigned bytes' own code points.
    return kHigh[c - 0x80] == 0 ? int(c) : -1;
}

} // namespace

QByteArray ToCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const int b = byteOf(ch.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString FromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    if (bytes.isEmpty())
        return out;
    out.resize(bytes.size());
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (const char b : bytes)
        *to++ = charOf(static_cast<unsigned char>(b));
    return out;
}

bool InCp1252(QChar c)
{
    return byteOf(c.unicode()) >= 0;
}

bool ControllerTextChar(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x20 && u != 0x7F && InCp1252(c);
}

QString KeepSingleByteText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (ControllerTextChar(ch))
            out.append(ch);
    return out;
}

namespace
{

bool IsLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

} // namespace

ControllerTextInput CleanControllerText(const QString& incoming)
{
    ControllerTextInput in;
    const QString composed = incoming.normalized(QString::NormalizationForm_C);
    in.text.reserve(composed.size());
    bool breakBefore = false;
    for (const QChar c : composed) {
        // Tested before the control check, because line feed, carriage return and U+0085 are
        // control characters too and would set leftOut.
        if (IsLineBreak(c)) {
            breakBefore = !in.text.isEmpty();
            continue;
        }
        // The category test also stops U+0081 and the other unassigned code points, which
        // ControllerTextChar accepts.
        if (c.category() == QChar::Other_Control || !ControllerTextChar(c)) {
            in.leftOut = true;
            continue;
        }
        // The space waits for the next kept character, so "a\r\nb" gives "a b" and a trailing
        // break adds nothing.
        if (breakBefore && c != QLatin1Char(' ') && !in.text.endsWith(QLatin1Char(' ')))
            in.text.append(QLatin1Char(' '));
        breakBefore = false;
        in.text.append(c);
    }
    return in;
}

} // namespace qmb
