// The controller maintenance commands without their windows: the clock
// reply and set-clock command, the message list, the message-history
// targets, the system password change and the card texts of the
// configuration window, against the simulated controller over TCP.
#include "LinkFixture.h"

#include "link/ControllerClock.h"
#include "link/LinkSession.h"
#include "link/SystemData.h"
#include "link/modQMBCommands.h"

#include "core/Capabilities.h"
#include "core/Cards.h"

#include <QCoreApplication>

using namespace qmb;
using namespace qmb::test;

namespace
{

TEST(ClockCodec, RepliesOfExactlyThirteenCharacters)
{
    ClockFields f;
    // The first character is skipped, so even an x passes. Then come two digits each for month,
    // day, year, hour, minute and second: x 03 07 25 08 05 09.
    ASSERT_TRUE(ParseClockReply(QStringLiteral("x03072508050 9").remove(QLatin1Char(' ')), f));
    EXPECT_EQ(f.month, QStringLiteral("03"));
    EXPECT_EQ(f.day, QStringLiteral("07"));
    EXPECT_EQ(f.year, QStringLiteral("2025"));
    EXPECT_EQ(f.hour, QStringLiteral("08"));
    EXPECT_EQ(f.minute, QStringLiteral("05"));
    EXPECT_EQ(f.second, QStringLiteral("09"));
    // The two-digit year turns over between 97 and 98: 97 reads as 2097, while 98 reads as 1998.
    ASSERT_TRUE(ParseClockReply(QStringLiteral("1010197000000"), f));
    EXPECT_EQ(f.year, QStringLiteral("2097"));
    ASSERT_TRUE(ParseClockReply(QStringLiteral("1010198000000"), f));
    EXPECT_EQ(f.year, QStringLiteral("1998"));

    // These have 12 characters, 14 characters, none, and 13 with a letter in the year, so both the
    // length and the digits are checked.
    for (const char* bad : {"101019800000", "10101980000000", "", "10101a8000000"})
        EXPECT_FALSE(ParseClockReply(QString::fromLatin1(bad), f)) << bad;
}

// One set-clock attempt: the six texts as the input boxes hold them, with a four-digit year, and
// the expected result. Either command or message is empty, depending on whether the entry is
// accepted.
struct SetClockCase {
    const char* month;
    const char* day;
    const char* year;
    const char* hour;
    const char* minute;
    const char* second;
    const char* command; ///< "" when refused
    const char* message;
};

TEST(ClockCodec, SetClockCommands)
{
    // A command is 10, the weekday counted from Sunday = 1, then MMDDYY and HHMMSS. Friday 7 March
    // 2025 at 08:05:09 gives 10 6 030725 080509. The year 2098 is refused, and its two digits
    // would read back as 1998. An empty box counts as an invalid time, not as zero.
    const SetClockCase cases[] = {
        {"12", "31", "2028", "00", "00", "00", "101123128000000", ""},
        {"02", "29", "2024", "13", "14", "15", "105022924131415", ""},
        {"03", "07", "2025", "08", "05", "09", "106030725080509", ""},
        // A box still holding one digit gives the same command as its two-digit form.
        {"3", "7", "2025", "8", "5", "9", "106030725080509", ""},
        {"01", "01", "1998", "23", "59", "59", "105010198235959", ""},
        {"02", "30", "2024", "00", "00", "00", "", "The date is invalid."},
        {"01", "01", "2098", "00", "00", "00", "", "The date is invalid."},
        {"01", "01", "2024", "24", "00", "00", "", "The time is invalid."},
        {"01", "01", "2024", "00", "", "00", "", "The time is invalid."},
    };
    for (const auto& c : cases) {
        const ClockFields f{QString::fromLatin1(c.month), QString::fromLatin1(c.day),    QString::fromLatin1(c.year),
                            QString::fromLatin1(c.hour),  QString::fromLatin1(c.minute), QString::fromLatin1(c.second)};
        QString command, message, title;
        const bool ok = BuildSetClockCommand(f, command, message, title);
        // A first character of 0 means an empty literal, which marks the row as one that must be
        // refused.
        EXPECT_EQ(ok, *c.command != 0) << c.command;
        EXPECT_EQ(command, QString::fromLatin1(c.command));
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        if (!ok) {
            // The expected title follows from the message, so the table needs no column for it.
            EXPECT_EQ(title, message.contains(QLatin1String("date")) ? QStringLiteral("Invalid Date")
                                                                     : QStringLiteral("Invalid Time"));
        }
    }
}

// Starts each test on an open TCP link that is already in command mode, with a connected system of
// level 4. If an ASSERT in SetUp fails, GoogleTest skips the test body, so the tests can rely on
// the link being up.
class Maintenance : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(Open(Wire::Tcp));
        ASSERT_TRUE(modQMBCommands::EnterCommandMode(QString()));
        Ctx().link.Connected = true;
        Ctx().link.ConnectedSystemLevel = 4;
        // Drops the lines sent while logging in, so that lines() shows just what the test itself
        // causes.
        sim->log.clear();
    }
};

TEST_F(Maintenance, TheClockIsReadAndSet)
{
    sim->config.clock = QStringLiteral("6030725080509");
    // The reply comes back as the raw 13 characters; splitting it into fields is left to
    // ParseClockReply.
    EXPECT_EQ(ReadControllerClock(), QStringLiteral("6030725080509"));
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("11")));
    ASSERT_TRUE(SetControllerClock(QStringLiteral("101123128000000")));
    EXPECT_EQ(sim->lines().last(), QStringLiteral("101123128000000"));
    // The simulator keeps the command without its leading 10, which leaves 13 characters in the
    // same form as a clock reply.
    EXPECT_EQ(sim->config.clock, QStringLiteral("1123128000000"));

    // A reply one character short or one too long is rejected as a whole and gives an empty
    // string, never a partly read time.
    for (const int delta : {-1, +1}) {
        sim->setFault(QStringLiteral("11"), {.lineLengthDelta = delta});
        EXPECT_EQ(ReadControllerClock(), QString()) << delta;
    }
    // With the link gone, both calls must still return: the read with an empty string, the write
    // with false.
    sim->dropLink();
    EXPECT_EQ(ReadControllerClock(), QString());
    EXPECT_FALSE(SetControllerClock(QStringLiteral("101123128000000")));
}

TEST_F(Maintenance, MessageCountLines)
{
    int n = -1;
    // The count is hexadecimal and ends in a carriage return: 1A is 1 * 16 + 10 = 26.
    EXPECT_TRUE(ParseMessageCount(QStringLiteral("1A\r"), n));
    EXPECT_EQ(n, 26);
    EXPECT_TRUE(ParseMessageCount(QStringLiteral("0\r"), n));
    EXPECT_EQ(n, 0);
    // Qt's own number conversion would take "-3" and the trailing space in "3 ", so the parser has
    // to be stricter than that.
    for (const char* bad : {"?", "?\r", "", "\r", "1G\r", "-3\r", "3 \r", "hello\r"})
        EXPECT_FALSE(ParseMessageCount(QString::fromLatin1(bad), n)) << bad;
}

TEST_F(Maintenance, TheMessageListFollowsTheCount)
{
    WaitsForSilenceScaled(sim.get());
    // The canned line answers command 16 whatever config.messages holds, so the count and the
    // stored messages can be made to disagree.
    sim->replyLines[QStringLiteral("16")] = {QStringLiteral("0")};
    EXPECT_EQ(ReadSystemMessages(), QStringList{QStringLiteral("0 messages since last clear.")});
    // Messages are fetched with 18 and an index from 0, so 180 would be the first. A count of zero
    // must not ask for it.
    EXPECT_FALSE(sim->lines().contains(QStringLiteral("180")));

    sim->config.messages = {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    sim->replyLines[QStringLiteral("16")] = {QStringLiteral("3")};
    // The list is the count line, an empty line and then the messages, here 2 + 3 = 5 rows.
    EXPECT_EQ(ReadSystemMessages(),
              (QStringList{QStringLiteral("3 messages since last clear."), QString(), QStringLiteral("first"),
                           QStringLiteral("second"), QStringLiteral("third")}));

    sim->log.clear();
    sim->replyLines[QStringLiteral("16")] = {QStringLiteral("1A")};
    const QStringList many = ReadSystemMessages();
    // Of the 26 messages reported, ten at most are fetched: 2 heading rows + 10 = 12. The indexes
    // run from 0 to 9, so 189 is the last request and 1810 must not appear.
    ASSERT_EQ(many.size(), 12);
    EXPECT_EQ(many[0], QStringLiteral("26 messages since last clear."));
    EXPECT_EQ(many[1], QString());
    EXPECT_EQ(many[2], QStringLiteral("first"));
    EXPECT_EQ(many[11], QString()) << "a message the controller does not hold is an empty line";
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("189")));
    EXPECT_FALSE(sim->lines().contains(QStringLiteral("1810")));

    const QStringList unable{QStringLiteral("Unable to retrieve system messages")};
    // The canned count has to go first, so that command 16 is answered with the question mark set
    // up by the fault.
    sim->replyLines.remove(QStringLiteral("16"));
    sim->setFault(QStringLiteral("16"), {.answerQuestion = true});
    EXPECT_EQ(ReadSystemMessages(), unable);
    sim->replyLines[QStringLiteral("16")] = {QStringLiteral("x7")};
    EXPECT_EQ(ReadSystemMessages(), unable) << "a garbled count is no count";
    // An empty list is not the same as a removed entry: the command is still answered from the
    // table, but with no count line at all.
    sim->replyLines[QStringLiteral("16")] = {};
    EXPECT_EQ(ReadSystemMessages(), unable);
}

TEST_F(Maintenance, ClearingMessagesNeedsEchoAndPrompt)
{
    WaitsForSilenceScaled(sim.get());
    sim->config.messages = {QStringLiteral("one")};
    EXPECT_TRUE(ClearSystemMessages());
    EXPECT_TRUE(sim->config.messages.isEmpty());
    // The messages are already gone by now, so the return value alone is judged: an echo without
    // the prompt after it is not a success.
    sim->setFault(QStringLiteral("17"), {.dropPrompt = true});
    EXPECT_FALSE(ClearSystemMessages());
}

TEST_F(Maintenance, HistoryTargets)
{
    QString command, ip;
    // Blanks around the address are dropped, and each of its four parts is padded to three digits
    // after the 18: 192 168 001 010.
    EXPECT_TRUE(HistoryTargetCommand(QStringLiteral("  192.168.1.10 "), command, ip));
    EXPECT_EQ(command, QStringLiteral("18192168001010"));
    EXPECT_EQ(ip, QStringLiteral("192.168.1.10"));
    // Refused are a first part of 127 or 0, a last part of 255, three parts in place of four, an
    // empty text and a part of four digits.
    for (const char* bad : {"127.0.0.1", "10.0.0.255", "0.1.2.3", "192.168.1", "", "192.168.1.1000"}) {
        EXPECT_FALSE(HistoryTargetCommand(QString::fromLatin1(bad), command, ip)) << bad;
        // The accepted call above left a command in this variable, so a refusal has to empty it;
        // otherwise a caller could send the earlier target.
        EXPECT_TRUE(command.isEmpty());
    }
}

TEST_F(Maintenance, PasswordRules)
{
    struct Case {
        const char* first;
        const char* second;
        bool extended;
        const char* message;
    };
    // Without extended, a password is digits or nothing at all. With it, 5 to 8 characters of any
    // kind pass, including the blank and the exclamation mark, and the two entries are compared
    // with regard to case.
    const Case cases[] = {
        {"123", "123", false, ""},
        {"", "", false, ""},
        {"12a", "12a", false, "The password must contain only the numeric digits 0 to 9."},
        {"123", "124", false, "Passwords don't match.  Please try again."},
        {"abcde", "ABCDE", true, "Passwords don't match.  Please try again."},
        {"abcd", "abcd", true, "The password must be between 5 and 8 characters long."},
        {"abcdefghi", "abcdefghi", true, "The password must be between 5 and 8 characters long."},
        {"ab cd!", "ab cd!", true, ""},
    };
    for (const auto& c : cases) {
        QString title, message;
        const bool ok =
            CheckNewPassword(QString::fromLatin1(c.first), QString::fromLatin1(c.second), c.extended, title, message);
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.first;
        EXPECT_EQ(ok, *c.message == 0);
        EXPECT_EQ(title, ok ? QString() : QStringLiteral("Invalid Password"));
    }
    // A plain password is filled up to eight characters with F, which cannot be one of its digits:
    // 123 becomes 123FFFFF, and no password is eight times F. An extended one goes out as typed.
    EXPECT_EQ(WirePassword(QString(), false), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(WirePassword(QStringLiteral("123"), false), QStringLiteral("123FFFFF"));
    EXPECT_EQ(WirePassword(QStringLiteral("abcde"), true), QStringLiteral("abcde"));
}

TEST_F(Maintenance, AChangedPasswordBecomesTheLinksPassword)
{
    WaitsForSilenceScaled(sim.get());
    NetworkLink().Password = QStringLiteral("old");
    QString title, message;
    ASSERT_TRUE(ChangeSystemPassword(QStringLiteral("123"), QStringLiteral("123"), false, title, message));
    EXPECT_EQ(sim->lines().last(), QStringLiteral("19123FFFFF"));
    // The link in use remembers the plain 123, not the padded form that was sent. The serial link,
    // which was not used, keeps its own password.
    EXPECT_EQ(NetworkLink().Password, QStringLiteral("123"));
    EXPECT_EQ(SerialLink().Password, QString());

    // The controller must now be logged into with the new password.
    sim->logOut();
    Ctx().link.HeartbeatEnabled = true;
    // The check has to log in again by itself, and it takes the password from the link: 55
    // followed by 123, without padding.
    EXPECT_TRUE(QMBIsStillThere());
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("55123")));

    // Two empty entries remove the password, sent as 19 and eight times F. An echo without a
    // prompt means the controller refused it, while no echo at all gives the more general message
    // further down. In both cases the link must keep 123, since that is still what the controller
    // expects.
    sim->setFault(QStringLiteral("19FFFFFFFF"), {.dropPrompt = true});
    EXPECT_FALSE(ChangeSystemPassword(QString(), QString(), false, title, message));
    EXPECT_EQ(message, QStringLiteral("Password not accepted."));
    EXPECT_EQ(NetworkLink().Password, QStringLiteral("123"));

    sim->setFault(QStringLiteral("19FFFFFFFF"), {.dropEcho = true});
    EXPECT_FALSE(ChangeSystemPassword(QString(), QString(), false, title, message));
    EXPECT_EQ(message, QStringLiteral("Unable to change system password."));

    sim->log.clear();
    // The entries differ, so the check of the entry fails before the link is used.
    EXPECT_FALSE(ChangeSystemPassword(QStringLiteral("1"), QStringLiteral("2"), false, title, message));
    EXPECT_TRUE(sim->lines().isEmpty()) << "nothing is sent after a refused entry";

    sim->dropLink();
    EXPECT_FALSE(ChangeSystemPassword(QStringLiteral("55"), QStringLiteral("55"), false, title, message));
    EXPECT_EQ(title, QStringLiteral("System Error"));
    EXPECT_EQ(message, QStringLiteral("Communications lost.  Unable to change system password."));
    EXPECT_EQ(NetworkLink().Password, QStringLiteral("123"));
}

TEST_F(Maintenance, ConfigurationRowsByLevel)
{
    InitSysOptions();
    CardCatalog().InitSystemCards(4);
    std::array<QString, kNumSlots> codes;
    // A dash fills the slots that hold no card in this test.
    codes.fill(QStringLiteral("-"));
    codes[0] = QStringLiteral("A");
    codes[1] = QStringLiteral("Z"); // unknown to the catalogue
    const auto a = CardCatalog().GetInfoFromLetter(QStringLiteral("A"));
    // The value is read through the optional below, so a missing entry must stop the test here. An
    // empty part number would leave the "number - description" form untested.
    ASSERT_TRUE(a.has_value());
    ASSERT_FALSE(a->CardPartID().isEmpty());

    // The level decides the number of rows: 24 for level 4, 6 for level 5 and 2 for level 6.
    const QStringList rows4 = ConfigRows(codes, 4, 5.08f);
    ASSERT_EQ(rows4.size(), 24);
    EXPECT_EQ(rows4[0], a->CardPartID() + QStringLiteral(" - ") + a->CardDesc());
    // An unknown letter gives an empty row and is not left out, so row numbers still match slot
    // numbers.
    EXPECT_EQ(rows4[1], QString());
    EXPECT_EQ(ConfigRows(codes, 5, 5.08f).size(), 6);
    const QStringList rows6 = ConfigRows(codes, 6, 5.08f);
    ASSERT_EQ(rows6.size(), 2);
    EXPECT_EQ(rows6[0], a->CardDesc()) << "a controller that shows no card numbers lists descriptions";
}

TEST_F(Maintenance, ResetAndRomCommands)
{
    WaitsForSilenceScaled(sim.get());
    sim->config.systemType = 1;
    EXPECT_TRUE(SaveToROM());
    EXPECT_EQ(sim->lines().last(), QStringLiteral("0701"));

    // LoadFromROM pauses before it probes the controller, and the scaled timings keep that pause
    // short. They are shared by the process, hence the reset at the end.
    MaintTimings() = MaintenanceTimings{}.scaled(kScale);
    // The controller goes silent after loading from its ROM card.
    EXPECT_TRUE(LoadFromROM());
    sim->config.systemType = 4;
    // Counts down by one minute and stops at 0, so it never turns negative.
    EXPECT_EQ(NextRomLockMinutes(8), 7);
    EXPECT_EQ(NextRomLockMinutes(1), 0);
    EXPECT_EQ(NextRomLockMinutes(0), 0);
    MaintTimings() = MaintenanceTimings{};
}

TEST_F(Maintenance, LoadFromRomFailsWhileTheControllerStillAnswers)
{
    MaintTimings() = MaintenanceTimings{}.scaled(kScale);
    // The canned empty reply replaces the simulator's own handling of 0702, so the controller does
    // not go silent. It then answers the blank command, which LoadFromROM takes as a sign that
    // nothing was loaded.
    sim->replyLines[QStringLiteral("0702")] = {};
    EXPECT_FALSE(LoadFromROM());
    EXPECT_EQ(sim->lines().last(), QString()) << "the blank command after the pause";
    MaintTimings() = MaintenanceTimings{};
}

} // namespace
