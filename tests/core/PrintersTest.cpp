// A failed expectation shows texts and the program's values as text.
#include "editors/schedules/EventRecord.h"
#include "fileset/recovery/MoveJournal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace qmb {
namespace {

// Calls the printer directly, the same one a failed expectation uses for its values, so the
// wording of a failure message can be checked without a failing test.
TEST(Printers, ShowTextsWholeAndTheirControlCharactersAsEscapes)
{
    // 43 characters with a marker at the end: a printer that cut long texts short would lose the
    // END.
    const QString longer = QString(40, QLatin1Char('x')) + QStringLiteral("END");
    const struct {
        std::string printed;
        std::string expected;
    } cases[] = {
        {testing::PrintToString(QStringLiteral("Mon–Fri Bells")), "\"Mon–Fri Bells\""},
        {testing::PrintToString(QStringLiteral("a\"b\\c\nd\x01")), "\"a\\\"b\\\\c\\nd\\x01\""},
        {testing::PrintToString(longer), "\"" + longer.toStdString() + "\""},
        {testing::PrintToString(QChar(u'M')), "\"M\""},
        {testing::PrintToString(QByteArray("qmb\0\xff", 5)), "5 bytes \"qmb\\x00\\xff\""},
        {testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b c")}), "{ \"a\", \"b c\" }"},
        {testing::PrintToString(QStringList{}), "{}"},
        {testing::PrintToString(QVariant(QStringLiteral("7"))), "QVariant(QString, \"7\")"},
    };
    // The byte array among the cases is given its length of 5, because its zero byte would
    // otherwise end it after three characters.
    for (const auto& c : cases)
        EXPECT_EQ(c.printed, c.expected);
}

TEST(Printers, ShowTheProgramsValuesByTheirFields)
{
    // Only three fields are set; the others must print as 0, including each of the nine groups.
    EventRecord e;
    e.hour = 7;
    e.minute = 45;
    e.event = 3;
    EXPECT_EQ(testing::PrintToString(e),
              "{ time 7:45, event 3, duration 0, groups 0 0 0 0 0 0 0 0 0, relays 0, message 0 }");

    // The digest's two bytes print as two hex digits each, so 0x01 keeps its leading zero and the
    // result is 01ab.
    MoveJournal j;
    j.kind = MoveJournal::Kind::Leftovers;
    j.into = QStringLiteral("Interrupted save");
    j.groups = {{JournalMove{QStringLiteral("qmb_admn.usr"), QStringLiteral("Interrupted save/qmb_admn.usr"),
                             JournalContent{2, QByteArray("\x01\xab", 2)}}}};
    EXPECT_EQ(testing::PrintToString(j), "{ leftovers into \"Interrupted save\", group { { \"qmb_admn.usr\" -> "
                                         "\"Interrupted save/qmb_admn.usr\", { 2 bytes, digest 01ab } } } }");
}

} // namespace
} // namespace qmb
