/*
 * Checks the card-data writer and reader against the CARDDATA table in both directions. The
 * fixture asks the catalog for the none card's letter, seed() fills the 24 rows with it and then
 * occupies two of them, and expected() holds the file text for that state. The same text is what
 * the writer must produce and what the reader must turn back into rows. A parameterized suite then
 * feeds the reader short texts and looks at board 3, and a last test covers the line splitter
 * alone.
 */
#include "AuxFilesKit.h"

#include "core/Cards.h"
#include "core/State.h"
#include "fileset/files/CardDataFile.h"

#include <QFileInfo>

#include <cctype>
#include <string>

using namespace qmb;
using namespace qmb::test::kit;
using namespace qmb::test::aux;

namespace
{

class CardDataFileTest : public AuxFileTest
{
  protected:
    CardDataFileTest()
    {
        // The catalog is filled first because the next line takes the none letter from it.
        CardCatalog().InitSystemCards(4);
        none = CardCatalog().GetLetterFromType(0);
    }
    // Cards in slots 1 and 3 only; the other slots hold the none card.
    void seed()
    {
        // Board counts from 0, so the slots 1 and 3 named above are the rows Board 0 and Board 2
        // changed below.
        for (int b = 0; b < 24; ++b)
            Sql("INSERT INTO CARDDATA (Board, CardID, PartID, NumStns, Description) VALUES (?, ?, '', 0, '')",
                {b, none});
        Sql("UPDATE CARDDATA SET CardID = 'S', PartID = '10-2345', NumStns = 24, Description = 'East wing' WHERE Board "
            "= 0");
        // The NULL columns check that the writer still puts out the key with nothing after the
        // equals sign, as expected() shows for card 2.
        Sql("UPDATE CARDDATA SET CardID = 'T', PartID = NULL, NumStns = 12, Description = NULL WHERE Board = 2");
    }
    static QByteArray expected()
    {
        // Section numbers are the Board values, not the slot numbers, and boards holding the none
        // card leave no section behind.
        return "[Version=0]\r\n"
               "[Card=0]\r\nCardID=S\r\nPartID=10-2345\r\nNumStns=24\r\nDescription=East wing\r\n"
               "[Card=2]\r\nCardID=T\r\nPartID=\r\nNumStns=12\r\nDescription=\r\n";
    }
    QString none;
};

TEST_F(CardDataFileTest, WritesAVersionLineAndOneSectionPerOccupiedSlot)
{
    seed();
    // The writer's output goes to carddata.tmp, while the reading test below has to place its
    // input in carddata.ini.
    ASSERT_TRUE(PutQMB_CardData(folder(), 5, 1.0f));
    EXPECT_TRUE(SameBytes(expected(), FileBytes(inFolder("carddata.tmp"))));
}

TEST_F(CardDataFileTest, ReadsTwentyFourRowsBack)
{
    PutFile(inFolder("carddata.ini"), expected());
    ASSERT_TRUE(GetQMB_CardData(folder()));
    EXPECT_EQ(Value("SELECT count(*) FROM CARDDATA").toInt(), 24);
    // Board 1 has no section in the text, yet it gets a row with an empty CardID and 0 stations;
    // the reader does not fill in the none letter.
    EXPECT_EQ(Rows("SELECT * FROM CARDDATA WHERE Board IN (0, 1, 2) ORDER BY Board"),
              QStringList({"0|S|10-2345|24|East wing", "1|||0|", "2|T||12|"}));
}

TEST_F(CardDataFileTest, TheNoneCardInAnyLetterCaseIsNotWritten)
{
    seed();
    // Boards 5 and 6 must both count as unoccupied, one through a comparison that ignores letter
    // case and one through its empty CardID, so the text stays equal to expected().
    Sql("UPDATE CARDDATA SET CardID = ? WHERE Board = 5", {none.toLower()});
    Sql("UPDATE CARDDATA SET CardID = '' WHERE Board = 6");
    QByteArray f;
    ASSERT_TRUE(WriteCardDataFile(f));
    EXPECT_TRUE(SameBytes(expected(), f));
}

TEST_F(CardDataFileTest, OnlyTypesWithStationOrderUseTheFile)
{
    seed();
    // A type that does not use the file is no failure: the answer is true and no file appears.
    EXPECT_TRUE(PutQMB_CardData(folder(), 4, V508()));
    EXPECT_FALSE(QFileInfo::exists(inFolder("carddata.tmp")));
}

TEST_F(CardDataFileTest, AnEmptyTableFailsTheSave)
{
    QByteArray f;
    EXPECT_FALSE(WriteCardDataFile(f));
    // The version line is already in the buffer when the missing rows make the writer answer
    // false, so a caller must go by the answer and not by whether bytes came out.
    EXPECT_EQ(f, QByteArray("[Version=0]\r\n"));
}

TEST_F(CardDataFileTest, MissingFileAnswersFalse)
{
    EXPECT_FALSE(GetQMB_CardData(folder()));
    EXPECT_EQ(Value("SELECT count(*) FROM CARDDATA").toInt(), 0);
}

struct ParseCase {
    const char* name;
    const char* text;
    // Expected answer of the reader. False does not mean that nothing was stored: "25 stations"
    // answers false and still leaves 25 in the row.
    bool answer;
    const char* board3; // CARDDATA row of board 3 after reading
};

class CardDataParseTest : public CardDataFileTest, public ::testing::WithParamInterface<ParseCase>
{
};

TEST_P(CardDataParseTest, ReadsLinesAsTheControllerWritesThem)
{
    guard.allowErrors(); // the reported failures are tested on their own
    const ParseCase& c = GetParam();
    ASSERT_TRUE(ReadCardDataFile(QByteArray(c.text)) == c.answer) << c.name;
    EXPECT_EQ(Rows("SELECT * FROM CARDDATA WHERE Board = 3"), QStringList({c.board3})) << c.name;
}

// Each text touches board 3 or fails to. In the unclosed bracket case "[Card=4" ends section 3
// without opening another, so CardID=Y is dropped and X stays. In the last case the oversized
// number makes the answer false, but the following section is still read and stores Z.
INSTANTIATE_TEST_SUITE_P(
    Lines, CardDataParseTest,
    ::testing::Values(ParseCase{"further equals sign", "[Card=3]\r\nDescription=a=b\r\n", true, "3|||0|a=b"},
                      ParseCase{"empty value", "[Card=3]\r\nCardID=X\r\nDescription=\r\n", true, "3|X||0|"},
                      ParseCase{"key in another case", "[Card=3]\r\ncardid=X\r\n", true, "3|||0|"},
                      ParseCase{"space before equals", "[Card=3]\r\nCardID =X\r\n", true, "3|||0|"},
                      ParseCase{"no closing bracket ends the section",
                                "[Card=3]\r\nCardID=X\r\n[Card=4\r\nCardID=Y\r\n", true, "3|X||0|"},
                      ParseCase{"section 24 is ignored", "[Card=24]\r\nCardID=X\r\n", true, "3|||0|"},
                      ParseCase{"section with a letter is ignored", "[Card=3a]\r\nCardID=X\r\n", true, "3|||0|"},
                      ParseCase{"key line before any section", "CardID=X\r\n[Card=3]\r\n", true, "3|||0|"},
                      ParseCase{"later value replaces", "[Card=3]\r\nCardID=X\r\n[Card=3]\r\nCardID=Y\r\n", true,
                                "3|Y||0|"},
                      ParseCase{"LF line ends and blank lines", "\n[Card=3]\n\nNumStns=7\n", true, "3|||7|"},
                      ParseCase{"25 stations", "[Card=3]\r\nNumStns=25\r\n", false, "3|||25|"},
                      ParseCase{"stations with a letter", "[Card=3]\r\nNumStns=2x\r\n", false, "3|||0|"},
                      ParseCase{"empty station count", "[Card=3]\r\nNumStns=\r\n", true, "3|||0|"},
                      ParseCase{"section number beyond 32 bits", "[Card=99999999999]\r\n[Card=3]\r\nCardID=Z\r\n",
                                false, "3|Z||0|"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        // "further equals sign" -> "FurtherEqualsSign"
        std::string name;
        // True while the next letter or digit begins a word and has to be capitalized; "25
        // stations" becomes "25Stations". The spaces must go because GoogleTest does not accept
        // them in a parameter name.
        bool start = true;
        for (const char* p = info.param.name; *p; ++p) {
            // std::isalnum and std::toupper are undefined for negative values other than EOF,
            // which a plain char can hold.
            const unsigned char c = static_cast<unsigned char>(*p);
            if (!std::isalnum(c)) {
                start = true;
                continue;
            }
            name += start ? char(std::toupper(c)) : char(c);
            start = false;
        }
        return name;
    });

TEST_F(CardDataFileTest, OverlongSectionNumberIsReported)
{
    guard.allowErrors();
    EXPECT_FALSE(ReadCardDataFile("[Card=99999999999]\r\n"));
    // One bad section line must give exactly one report, not a second one from a later step.
    EXPECT_EQ(guard.errors().size(), 1u);
}

TEST(ExtractItemVal, SplitsAtTheFirstEqualsSignAfterTheFirstCharacter)
{
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    };
    // An equals sign in first place does not split, so "=b" gives two empty strings. Spaces are
    // kept on both sides, which is why "CardID =X" in the cases above matches no key.
    for (const Case& c : {Case{"a=b", "a", "b"}, Case{"=b", "", ""}, Case{"", "", ""}, Case{"ab", "", ""},
                          Case{"k=", "k", ""}, Case{"k=v=w", "k", "v=w"}, Case{" k = v ", " k ", " v "}}) {
        // Filled beforehand so that the cases without a split prove both strings are cleared
        // rather than left alone.
        QString key = "x", value = "y";
        ExtractItemVal(QString::fromLatin1(c.line), key, value);
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.line;
        EXPECT_EQ(value, QString::fromLatin1(c.value)) << c.line;
    }
}

} // namespace
