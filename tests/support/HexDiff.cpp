/*
 * Builds byte arrays from readable hex text and reports differences between two arrays as hex
 * rows. Hex() makes the expected bytes, SameBytes() compares them with the actual ones, and row()
 * formats the lines for both the dump and the diff. Malformed golden text is recorded as a test
 * failure, but parsing goes on.
 */
#include "support/HexDiff.h"

#include <algorithm>

namespace qmb::test {

QByteArray Hex(const char* text)
{
    QByteArray out;
    // Holds the first digit of a byte until the second arrives; -1 means none is waiting. "0d"
    // stores 0, then appends 0 * 16 + 13 = 13.
    int nibble = -1;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '|' || c == '-') {
            // The two digits of a byte must stand together: "0 d" fails here, the 0 is dropped and
            // d starts a new byte.
            if (nibble >= 0) {
                ADD_FAILURE() << "odd hex digit in golden text near: " << p;
                nibble = -1;
            }
            continue;
        } else {
            ADD_FAILURE() << "not hex in golden text: " << c;
            continue;
        }
        if (nibble < 0)
            nibble = v;
        else {
            out.append(char(nibble * 16 + v));
            nibble = -1;
        }
    }
    if (nibble >= 0)
        ADD_FAILURE() << "golden text ends in half a byte";
    return out;
}

QByteArray Fill(int n, unsigned char value)
{
    return QByteArray(n, char(value));
}

namespace {
QString row(const QByteArray& d, int offset)
{
    QString s = QStringLiteral("%1 ").arg(offset, 6, 16, QLatin1Char('0'));
    QString text;
    for (int i = 0; i < 16; ++i) {
        const int at = offset + i;
        if (at < d.size()) {
            // Plain char may be signed; unconverted, a byte such as FF would be formatted as a
            // negative number.
            const unsigned char b = static_cast<unsigned char>(d.at(at));
            s += QStringLiteral(" %1").arg(b, 2, 16, QLatin1Char('0'));
            text += (b >= 0x20 && b < 0x7F) ? QChar(b) : QLatin1Char('.');
        } else {
            // Blanks keep the text column aligned in a short last row, or in a row wholly past the
            // end of the shorter side.
            s += QStringLiteral("   ");
        }
    }
    return s + QStringLiteral("  |") + text + QLatin1Char('|');
}
} // namespace

QString HexDump(const QByteArray& data)
{
    QString out;
    for (int o = 0; o < data.size(); o += 16)
        out += row(data, o) + QLatin1Char('\n');
    return out;
}

::testing::AssertionResult SameBytes(const QByteArray& expected, const QByteArray& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Going by the longer side makes surplus bytes count as differences: 16 expected bytes against
    // 18 that begin alike differ first at offset 16.
    const int n = int(std::max(expected.size(), actual.size()));
    int first = -1;
    QString diff;
    for (int o = 0; o < n; o += 16) {
        bool differs = false;
        for (int i = o; i < o + 16 && i < n; ++i) {
            // Presence is compared before content, so at() is never called beyond either array.
            const bool inE = i < expected.size(), inA = i < actual.size();
            if (inE != inA || (inE && expected.at(i) != actual.at(i))) {
                differs = true;
                if (first < 0)
                    first = i;
            }
        }
        if (differs)
            diff += QStringLiteral("- ") + row(expected, o) + QStringLiteral("\n+ ") + row(actual, o) +
                    QLatin1Char('\n');
    }
    return ::testing::AssertionFailure()
           << "expected " << expected.size() << " bytes, got " << actual.size() << "; first difference at offset "
           << first << " (0x" << QString::number(first, 16).toStdString() << ")\n"
           << diff.toStdString();
}

} // namespace qmb::test
