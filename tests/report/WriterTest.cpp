// The line writer: columns, numbers, print zones, stored values, the section
// end and the code page, as the bytes they put in the report file.
#include "ReportFixture.h"
#include "report/ReportWriter.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

// Runs the steps on a fresh writer and returns what has reached the buffer while the writer still
// exists, so text without a line end must already be there. The C locale keeps the number cases
// independent of the machine's settings.
QByteArray Bytes(const std::function<void(ReportWriter&)>& steps, const QLocale& locale = QLocale::c())
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ReportWriter w(&buffer, locale);
    steps(w);
    return buffer.data();
}

struct WriterCase {
    const char* name;
    std::function<void(ReportWriter&)> steps;
    // Windows-1252 bytes, not UTF-8.
    QByteArray expected;
};

TEST(ReportWriterTest, WritesTheReportVocabularyByteForByte)
{
    // After 25 characters the writer stands at column 26. Column 20 is behind it, so it starts a
    // new line and writes 19 blanks to reach it.
    const QByteArray x25(25, 'x');
    // Columns count from 1: after "ab" the writer is at 3, and col(6) adds three blanks. Print
    // zones are 14 wide and start at 1, 15, 29: "abc" leaves column 4, so 11 blanks lead to 15,
    // and from 15 the next zone is 29, 28 blanks in all. Numbers carry a blank or a minus in front
    // and a blank behind, and a fraction below one loses its leading zero.
    const std::vector<WriterCase> cases = {
        {"column already passed: new line and n - 1 blanks",
         [&](ReportWriter& w) { w.text(QString(25, QLatin1Char('x'))).col(20).text(QStringLiteral("A")); },
         x25 + "\r\n" + QByteArray(19, ' ') + "A"},
        {"column ahead: blanks up to it",
         [](ReportWriter& w) { w.text(QStringLiteral("ab")).col(6).text(QStringLiteral(": ")); }, "ab   : "},
        {"column reached: nothing",
         [](ReportWriter& w) { w.text(QStringLiteral("abcd")).col(5).text(QStringLiteral("e")); }, "abcde"},
        {"column below 1 counts as 1", [](ReportWriter& w) { w.col(0).text(QStringLiteral("a")); }, "a"},
        {"positive number", [](ReportWriter& w) { w.number(qint64(9600)); }, " 9600 "},
        {"negative number", [](ReportWriter& w) { w.number(qint64(-5)); }, "-5 "},
        {"zero", [](ReportWriter& w) { w.number(qint64(0)); }, " 0 "},
        {"fraction", [](ReportWriter& w) { w.number(2.5); }, " 2.5 "},
        {"fraction below one", [](ReportWriter& w) { w.number(-0.5); }, "-.5 "},
        {"next zone from column 1", [](ReportWriter& w) { w.zone().text(QStringLiteral("a")); },
         QByteArray(14, ' ') + "a"},
        {"next zone from inside the first",
         [](ReportWriter& w) { w.text(QStringLiteral("abc")).zone().text(QStringLiteral("d")); },
         "abc" + QByteArray(11, ' ') + "d"},
        {"next zone from a zone start", [](ReportWriter& w) { w.col(15).zone().text(QStringLiteral("d")); },
         QByteArray(28, ' ') + "d"},
        {"Null written directly", [](ReportWriter& w) { w.field(QVariant()); }, "Null"},
        {"Booleans written directly", [](ReportWriter& w) { w.field(true).field(false); }, "TrueFalse"},
        {"number and text written directly", [](ReportWriter& w) { w.field(7).field(QStringLiteral("x")); }, " 7 x"},
        {"empty value written directly", [](ReportWriter& w) { w.field(QString()).text(QStringLiteral("|")); }, "|"},
        {"section end", [](ReportWriter& w) { w.sectionEnd(); }, "\f\r\n"},
        {"line end, zone, line end",
         [](ReportWriter& w) {
             // The line end must reset the column: from column 1 the zone takes 14 blanks, while
             // from column 2, after the "a", it would take 13.
             w.text(QStringLiteral("a")).crlf().zone().crlf();
             w.endLine();
         },
         "a\r\n" + QByteArray(14, ' ') + "\r\n\r\n"},
        {"code page", [](ReportWriter& w) { w.text(QStringLiteral("\u00e9\u20ac\u2019\u03a9")); },
         QByteArray("\xe9\x80\x92?")},
        {"no wrap of a long text", [](ReportWriter& w) { w.text(QString(200, QLatin1Char('y'))).endLine(); },
         QByteArray(200, 'y') + "\r\n"},
    };
    // Both sides are decoded the same way. As the code page round trip below loses no byte value,
    // equal text means equal bytes.
    for (const WriterCase& c : cases)
        EXPECT_TRUE(SameText(FromCp1252(c.expected), FromCp1252(Bytes(c.steps)))) << c.name;
}

TEST(ReportWriterTest, FractionsUseTheLocaleDecimalSeparator)
{
    // The zero before the separator is dropped with a comma as well.
    EXPECT_EQ(Bytes([](ReportWriter& w) { w.number(0.5); }, QLocale(QLocale::German)), QByteArray(" ,5 "));
    EXPECT_EQ(Bytes([](ReportWriter& w) { w.number(12.25); }, QLocale(QLocale::German)), QByteArray(" 12,25 "));
}

TEST(ReportWriterTest, ColumnCountsCharactersSinceTheLineEnd)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ReportWriter w(&buffer);
    w.text(QStringLiteral("\u20ac12"));
    // The euro sign counts as one character, though it takes three bytes in UTF-8: three
    // characters from column 1 lead to 4.
    EXPECT_EQ(w.column(), 4);
    w.endLine();
    EXPECT_EQ(w.column(), 1);
    EXPECT_FALSE(w.failed());
}

TEST(ReportWriterTest, AFailedWriteIsNoted)
{
    QBuffer buffer; // never opened for writing
    ReportWriter w(&buffer);
    // The writer does not stop at the failed write; the caller learns of it by asking failed()
    // afterwards.
    w.text(QStringLiteral("a")).endLine();
    EXPECT_TRUE(w.failed());
}

TEST(ReportWriterTest, CodePageRoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Covers the byte values that Windows-1252 leaves unassigned too: they must survive both ways
    // and not turn into a question mark.
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

} // namespace
} // namespace qmb::test
