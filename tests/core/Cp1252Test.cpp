#include "core/Cp1252.h"

#include <gtest/gtest.h>

using namespace qmb;

TEST(Cp1252, EveryByteComesBackUnchanged)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = FromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToCp1252(text), all);
    for (const QChar c : text)
        EXPECT_TRUE(InCp1252(c)) << std::hex << int(c.unicode());
}

TEST(Cp1252, BytesAndCharactersPairAsTheCodePageSays)
{
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    const Case cases[] = {
        {0x41, u'A'},
        {0x80, 0x20AC},
        {0x85, 0x2026},
        {0x8A, 0x0160},
        {0x92, 0x2019},
        {0x9F, 0x0178},
        {0xA0, 0x00A0},
        {0xE9, 0x00E9},
        {0xFF, 0x00FF},
        {0x00, 0x0000},
        // the five unassigned bytes stand for their own code points
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromCp1252(QByteArray(1, char(c.byte))), QString(QChar(c.ch))) << int(c.byte);
        EXPECT_EQ(ToCp1252(QString(QChar(c.ch))), QByteArray(1, char(c.byte))) << int(c.byte);
    }
}

TEST(Cp1252, CharactersTheCodePageLacksAreNotInIt)
{
    // U+0092 is a control character, not the byte 0x92 (that is U+2019).
    for (const char16_t c :
         {char16_t(0x0080), char16_t(0x0092), char16_t(0x009F), char16_t(0x0100), char16_t(0x65E5), char16_t(0x2603)}) {
        EXPECT_FALSE(InCp1252(QChar(c))) << std::hex << int(c);
        EXPECT_EQ(ToCp1252(QString(QChar(c))), QByteArray("?")) << std::hex << int(c);
    }
}

TEST(Cp1252, KeepSingleByteTextDropsWhatCannotTravelAsOnePrintableByte)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("Lobby Bell"), QStringLiteral("Lobby Bell")},
        {QStringLiteral("Fire\rDrill"), QStringLiteral("FireDrill")}, // a CR would end a command
        {QStringLiteral("a\nb\tc\x1b"), QStringLiteral("abc")},
        {QString::fromUtf8("x\x7fy"), QStringLiteral("xy")},
        // U+0092 and U+009F have no byte; U+0081 is the unassigned byte 0x81
        {QString(QChar(0x92)) + QStringLiteral("z") + QChar(0x9F), QStringLiteral("z")},
        {QString(QChar(0x81)) + QStringLiteral("z"), QString(QChar(0x81)) + QStringLiteral("z")},
        {QString::fromUtf8("Caf\u00e9 \u20ac5?"), QString::fromUtf8("Caf\u00e9 \u20ac5?")}, // in the code page
        {QString::fromUtf8("Today\u2019s news\u2026"), QString::fromUtf8("Today\u2019s news\u2026")},
        {QString::fromUtf8("\u65e5\u672c Room \u2603"), QStringLiteral(" Room ")}, // not in it
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepSingleByteText(c.in), c.out) << c.in.toStdString();
}

TEST(Cp1252, TextIntoAControllerTextBoxIsCleanedBeforeItIsCounted)
{
    struct Case {
        const char16_t* incoming;
        const char16_t* taken;
        bool leftOut;
    };
    const Case cases[] = {
        {u"Rene\u0301", u"Ren\u00e9", false},              // a decomposed accent is composed
        {u"Zo\u0308e A\u030a", u"Z\u00f6e \u00c5", false}, // every one of them
        {u"\u212b", u"\u00c5", false},                     // the Angstrom sign is the letter
        {u"Room\t12", u"Room12", true},                    // a tab takes no place
        {u"Line one\r\nLine two", u"Line one Line two", false},
        {u"one\n\n\ntwo\rthree", u"one two three", false}, // a run of breaks is one space
        {u"one \r\n two", u"one  two", false},             // no space added beside one
        {u"\r\nbefore and after\n", u"before and after", false},
        {u"a\u2028b\u2029c\u0085d", u"a b c d", false}, // the other line breaks
        {u"x\u007fy\u0092z\u0081", u"xyz", true},       // control characters of both ranges
        {u"Caf\u00e9 \u20ac5 \u2019\u2026\u0160", u"Caf\u00e9 \u20ac5 \u2019\u2026\u0160", false},
        {u"a\u65e5b\u2603c\u0100", u"abc", true}, // outside the code page
        {u"\U0001F600ok", u"ok", true},           // both halves of a pair go
        {u"e\u0323\u0301", u"", true},            // no single character holds it
        {u"\u65e5\n\u65e5", u"", true},
        {u"", u"", false},
    };
    for (const Case& c : cases) {
        const QString incoming = QString::fromUtf16(c.incoming);
        const ControllerTextInput in = CleanControllerText(incoming);
        EXPECT_EQ(in.text, QString::fromUtf16(c.taken)) << incoming.toStdString();
        EXPECT_EQ(in.leftOut, c.leftOut) << incoming.toStdString();
    }
}
