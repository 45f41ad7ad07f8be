#include "fileset/Binary.h"

#include "core/Cp1252.h"
#include "core/Utility.h"
#include "fileset/SetFileIO.h"

#include <algorithm>

namespace qmb {

namespace {
long g_shortReads = 0;
} // namespace

long ShortReadCount() { return g_shortReads; }

void ByteReader::markShort()
{
    if (!overran_)
        ++g_shortReads;
    overran_ = true;
}

std::uint8_t ByteReader::pastTheEnd()
{
    ++pos_;
    markShort();
    return 0;
}

std::uint16_t ByteReader::be16()
{
    const std::uint16_t hi = byte();
    const std::uint16_t lo = byte();
    return std::uint16_t(hi * 256 + lo);
}

std::uint32_t ByteReader::le32()
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(byte()) << (8 * i);
    return v;
}

QByteArray ByteReader::bytes(int n)
{
    QByteArray out;
    out.reserve(n);
    // As n calls of byte(): the bytes at hand copied at once, those before
    // the start or past the end read as 0.
    int done = 0;
    if (pos_ < 0 && n > 0) {
        done = std::min(n, -pos_);
        out.append(done, '\0');
        pos_ += done;
        markShort();
    }
    const int here = std::clamp(int(data_.size()) - pos_, 0, std::max(n - done, 0));
    if (here > 0) {
        out.append(data_.constData() + pos_, here);
        pos_ += here;
        done += here;
    }
    if (done < n) {
        out.append(n - done, '\0');
        pos_ += n - done;
        markShort();
    }
    return out;
}

QString ByteReader::name(int width)
{
    // Trim spaces at both ends only; a NUL stays part of the text, as the controller wrote it.
    if (pos_ >= 0 && width > 0 && qsizetype(pos_) + width <= data_.size()) {
        // A name within the data: only the byte of the space is a space in
        // the code page, so the bytes are trimmed before they are decoded.
        const char* from = data_.constData() + pos_;
        int a = 0, b = width;
        while (a < b && from[a] == ' ')
            ++a;
        while (b > a && from[b - 1] == ' ')
            --b;
        if (a < b) {
            pos_ += width;
            return FromCp1252(QByteArray::fromRawData(from + a, b - a));
        }
    }
    return TrimSpaces(FromCp1252(bytes(width)));
}

void ByteWriter::byte(long long v)
{
    if (v < 0 || v > 255)
        throw FieldRangeError("byte value out of range: " + std::to_string(v));
    out_.append(char(std::uint8_t(v)));
}

void ByteWriter::be16(long long v)
{
    if (v < 0 || v > 65535)
        throw FieldRangeError("16-bit value out of range: " + std::to_string(v));
    out_.append(char(std::uint8_t(v / 256)));
    out_.append(char(std::uint8_t(v % 256)));
}

void ByteWriter::le32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out_.append(char(std::uint8_t((v >> (8 * i)) & 0xFF)));
}

void ByteWriter::name(const QString& text, int width)
{
    out_.append(ToCp1252(text.left(width).leftJustified(width, QLatin1Char(' '))));
}

QString DecodeArchChunk(std::uint8_t b0, std::uint8_t b1)
{
    if (b0 == 0xFF && b1 == 0xFF)
        return QString();
    // Each half-byte as its digit, 13 and 14 as A and B, 10 to 15 otherwise
    // as their two digits; the leading zeros go.
    char16_t text[8];
    int n = 0;
    for (int half : {b0 / 16, b0 % 16, b1 / 16, b1 % 16}) {
        if (half == 13) {
            text[n++] = u'A';
        } else if (half == 14) {
            text[n++] = u'B';
        } else if (half >= 10) {
            text[n++] = u'1';
            text[n++] = char16_t(u'0' + (half - 10));
        } else {
            text[n++] = char16_t(u'0' + half);
        }
    }
    int i = 0;
    while (i < n && text[i] == u'0')
        ++i;
    return QString(reinterpret_cast<const QChar*>(text + i), n - i);
}

QByteArray MakeArchChunk(const QString& code)
{
    const QString t = (QStringLiteral("0000") + code).right(4);
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            v[i] = c.unicode() - '0';
        else if (c == QLatin1Char('A'))
            v[i] = 13;
        else if (c == QLatin1Char('B'))
            v[i] = 14;
        else
            v[i] = 0;
    }
    QByteArray out(2, 0);
    out[0] = char(v[0] * 16 + v[1]);
    out[1] = char(v[2] * 16 + v[3]);
    return out;
}

} // namespace qmb
