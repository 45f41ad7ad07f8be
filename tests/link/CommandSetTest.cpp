// The controller command set: texts sent and replies parsed.
#include "LinkFixture.h"

#include "link/ControllerCommands.h"
#include "link/modQMBCommands.h"

#include <QTest>

using namespace qmb;
using namespace qmb::test;
using namespace qmb::modQMBCommands;

namespace {

// Runs the tool's commands against a simulated controller and checks both ends: the text lines the
// simulator logged and the values parsed from its answers. A test first shapes the answer, through
// sim->config or through a fault tied to a command number, then makes the call and compares. The
// link is already open over TCP and logged in, because a logged-out controller answers with a bare
// prompt. A fault not marked always is used up by one command, so it is set again before the next
// call it should spoil.
class CommandTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // A failed assertion here ends the setup, and GoogleTest then skips the test body, so no
        // test runs on a closed or logged-out link.
        ASSERT_TRUE(Open(Wire::Tcp));
        ASSERT_TRUE(EnterCommandMode(QString()));
        // The login has left its own line in the log. Dropping it means that lines() and the log
        // size speak of the test's commands alone.
        sim->log.clear();
    }
};

} // namespace

// Each of the three lines carries eight codes, so code 20 is the fifth code of the third line (2 *
// 8 + 4) and code 23 is its last.
TEST_F(CommandTest, GetConfigSplitsThreeLinesIntoTwentyFourCodes)
{
    std::array<QString, kNumSlots> codes;
    ASSERT_TRUE(GetConfig(codes, 1));
    EXPECT_EQ(codes[0], QStringLiteral("A"));
    EXPECT_EQ(codes[1], QStringLiteral("A"));
    EXPECT_EQ(codes[2], QStringLiteral("-"));
    EXPECT_EQ(codes[20], QStringLiteral("D"));
    EXPECT_EQ(codes[21], QStringLiteral("C"));
    EXPECT_EQ(codes[23], QStringLiteral("-"));
}

TEST_F(CommandTest, GetConfigWithAWrongLineLengthLeavesEveryCodeEmpty)
{
    // One character too few and one too many are both refused, so the length must match exactly
    // rather than reach a minimum.
    for (const int delta : {-1, +1}) {
        sim->setFault(QStringLiteral("05"), {.lineLengthDelta = delta});
        std::array<QString, kNumSlots> codes;
        // The codes start out filled, so finding them empty proves that the failing call cleared
        // them and did not merely leave them alone.
        codes.fill(QStringLiteral("x"));
        EXPECT_FALSE(GetConfig(codes, 1)) << delta;
        for (const auto& c : codes)
            EXPECT_TRUE(c.isEmpty());
    }
    std::array<QString, kNumSlots> two;
    // With two characters to a code a line must be 8 * 2 = 16 long. The first line here has 20,
    // and one bad line is enough to fail the whole call.
    sim->config.cardLines = {QStringLiteral("A1A2----------------"), QStringLiteral("----------------"),
                             QStringLiteral("--------------D1")};
    EXPECT_FALSE(GetConfig(two, 2)); // the first line is too long for width 2
    sim->config.cardLines[0] = QStringLiteral("A1A2------------");
    ASSERT_TRUE(GetConfig(two, 2));
    EXPECT_EQ(two[1], QStringLiteral("A2"));
    EXPECT_EQ(two[23], QStringLiteral("D1"));
}

TEST_F(CommandTest, GetCPUInfoSplitsRevisionAndDescription)
{
    sim->config.description = QStringLiteral("MAIN CPU");
    QString id, desc, revText;
    Single rev = 0;
    ASSERT_TRUE(GetCPUInfo(id, desc, revText, rev));
    EXPECT_EQ(id, QStringLiteral("SIM00001"));
    EXPECT_EQ(revText, QStringLiteral("R5.08"));
    EXPECT_EQ(desc, QStringLiteral("MAIN CPU"));
    EXPECT_TRUE(rev >= kVer5_08);
}

// Unlike GetConfig, which empties its codes on failure, GetCPUInfo leaves the caller's values as
// they were. The id and the number are preset to show it.
TEST_F(CommandTest, GetCPUInfoRefusesABareRevisionAndKeepsItsOutputs)
{
    sim->setFault(QStringLiteral("06"), {.bareRevision = true});
    QString id = QStringLiteral("old"), desc, revText;
    Single rev = 1.0f;
    EXPECT_FALSE(GetCPUInfo(id, desc, revText, rev));
    EXPECT_EQ(id, QStringLiteral("old"));
    EXPECT_EQ(rev, 1.0f);
    // The second refusal needs no fault: the space after the revision is there, but nothing
    // follows it.
    sim->config.description = QString();
    sim->config.revision = QStringLiteral("R5.08"); // line 2 "R5.08 " without a description
    EXPECT_FALSE(GetCPUInfo(id, desc, revText, rev));
}

// The system ID is eight characters and the clock thirteen. An answer one off in either direction
// gives an empty string, which is how these two calls report failure.
TEST_F(CommandTest, SystemIDAndClockMustHaveTheirExactWidths)
{
    WaitsForSilenceScaled(sim.get());
    EXPECT_EQ(GetSystemID(), QStringLiteral("SIM00001"));
    EXPECT_EQ(GetDateTimeString(), QStringLiteral("2010110120000"));
    for (const int delta : {-1, +1}) {
        sim->setFault(QStringLiteral("06"), {.lineLengthDelta = delta});
        EXPECT_EQ(GetSystemID(), QString()) << delta;
        sim->setFault(QStringLiteral("11"), {.lineLengthDelta = delta});
        EXPECT_EQ(GetDateTimeString(), QString()) << delta;
    }
    sim->setFault(QStringLiteral("11"), {.answerQuestion = true});
    EXPECT_EQ(GetDateTimeString(), QString());
}

// ProcessQMBCommand covers the sending and the echo. What follows the echo is read by the test
// itself, as a prompt or as a line up to its CR.
TEST_F(CommandTest, SetDateTimeAndMessagesReachTheController)
{
    // Command 10 is followed directly by the thirteen clock digits, and the simulator must end up
    // with just those digits.
    ASSERT_TRUE(ProcessQMBCommand(QStringLiteral("101123124235959")));
    ASSERT_TRUE(ValidPrompt());
    EXPECT_EQ(sim->config.clock, QStringLiteral("1123124235959"));
    sim->config.messages = QStringList{QStringLiteral("Power fail"), QStringLiteral("Card 3 missing")};
    ASSERT_TRUE(ProcessQMBCommand(QStringLiteral("16")));
    // The CR stays in the returned text. Whatever follows the line may stay unread, since the next
    // command starts from an empty queue.
    EXPECT_EQ(modWinCom::GetStringTillChar(13), QStringLiteral("2\r"));
    // The index after 18 counts from zero, so 181 fetches the second message.
    ASSERT_TRUE(ProcessQMBCommand(QStringLiteral("181")));
    EXPECT_EQ(modWinCom::GetStringTillChar(13), QStringLiteral("Card 3 missing\r"));
    ASSERT_TRUE(ProcessQMBCommand(QStringLiteral("17")));
    EXPECT_TRUE(ValidPrompt());
    EXPECT_TRUE(sim->config.messages.isEmpty());
}

TEST_F(CommandTest, MusicStatesAreReadAndSetWithDigitsOnly)
{
    sim->config.music = {2, 0, 1};
    // Nines are no state the simulator is set to, so each entry has to be overwritten for the
    // comparison to hold.
    std::array<std::uint8_t, 3> states{9, 9, 9};
    ASSERT_TRUE(GetMusicStates(states));
    EXPECT_EQ(states, (std::array<std::uint8_t, 3>{2, 0, 1}));
    // The 5 is no valid state and goes out as 0, so {1, 5, 2} becomes 102 behind command 25, and
    // the simulator records {1, 0, 2}.
    ASSERT_TRUE(SetMusicStates({1, 5, 2}));
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("25102")));
    ASSERT_EQ(sim->musicHistory.size(), 1);
    EXPECT_EQ(sim->musicHistory[0], (std::array<int, 3>{1, 0, 2}));
}

TEST_F(CommandTest, MusicStatesFailWithoutTheCommand)
{
    WaitsForSilenceScaled(sim.get());
    sim->config.hasMusicCommands = false;
    std::array<std::uint8_t, 3> states{};
    EXPECT_FALSE(GetMusicStates(states));
    EXPECT_FALSE(SetMusicStates({0, 0, 0}));
}

TEST_F(CommandTest, RelaysAutoAndCommitNeedARevisionFiveController)
{
    EXPECT_TRUE(SetRelaysAuto(true));
    EXPECT_TRUE(sim->relaysAutomatic);
    EXPECT_TRUE(SetRelaysAuto(false));
    EXPECT_FALSE(sim->relaysAutomatic);
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("491")));
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("490")));
    EXPECT_TRUE(SendSaveToEEProm());

    // The revision changes in the middle of the session, and the call that has just succeeded now
    // fails.
    sim->config.revision = QStringLiteral("R4.01");
    EXPECT_FALSE(SetRelaysAuto(true));
}

TEST_F(CommandTest, ASlowCommitIsNotReportedAsDone)
{
    WaitsForSilenceScaled(sim.get());
    sim->liveFiles[1] = QByteArray("changed");
    // At twice the character wait the prompt comes after the check has given up, so the call
    // returns false although the controller may still finish the commit.
    sim->config.commitDelayMs = Timings().charWaitMs * 2;
    EXPECT_FALSE(SendSaveToEEProm());
    // Until the late prompt, which came after the check gave up, has arrived.
    static_cast<void>(QTest::qWaitFor([] { return ReceiveQueue().Size() > 0; }, Timings().charWaitMs * 3));
    // The late prompt is in the queue by now, where the next command discards it. Were it still on
    // its way, it could be taken for the answer to the second commit.
    sim->config.commitDelayMs = 0;
    EXPECT_TRUE(SendSaveToEEProm());
    EXPECT_EQ(sim->committedFiles[1], QByteArray("changed"));
}

TEST_F(CommandTest, AudioAndFirmwareCommandsOfTheTypeFiveProfile)
{
    WaitsForSilenceScaled(sim.get());
    sim->config.systemType = 5;
    QString status;
    long first = -1, second = -1;
    // The line is 60, the two single digits, the number in three digits, the length in eight hex
    // digits and the trimmed name: 0, 0, 130 and 4096 give 60 0 0 130 00001000 Welcome.
    ASSERT_TRUE(SendAudioFileCommand(Timings().charWaitMs * 30, 0, 0, 130, 4096, QStringLiteral(" Welcome "), status,
                                     first, second));
    EXPECT_EQ(sim->lines().last(), QStringLiteral("600013000001000Welcome"));
    EXPECT_EQ(status, QStringLiteral("0000"));
    EXPECT_EQ(first, 60);
    EXPECT_EQ(second, 120);

    ASSERT_TRUE(SendAudioFileCommand(1000, 0, 1, 0, 255, QString(), status, first, second));
    EXPECT_EQ(sim->lines().last(), QStringLiteral("6001000000000FF"));

    // Both calls are refused before anything is sent: the status becomes 0001 and the log does not
    // grow.
    const auto before = sim->log.size();
    EXPECT_FALSE(SendAudioFileCommand(1000, 0, 0, 50, 1, QString(), status, first, second));
    EXPECT_FALSE(SendAudioFileCommand(1000, 2, 1, 0, 1, QString(), status, first, second));
    EXPECT_EQ(status, QStringLiteral("0001"));
    EXPECT_EQ(sim->log.size(), before);

    long seconds = -1;
    ASSERT_TRUE(GetAudioTimeAvailable(seconds));
    EXPECT_EQ(sim->lines().last(), QStringLiteral("600000000000000"));
    // The available time is the second number of the reply, 120, not the 60 before it.
    EXPECT_EQ(seconds, 120);

    sim->config.audioReply = QStringLiteral("00000100"); // status and one field only
    EXPECT_FALSE(GetAudioTimeAvailable(seconds));
    // A reply that is too short resets the result to 0, so the 120 from the earlier call cannot
    // pass for a fresh answer.
    EXPECT_EQ(seconds, 0);
    EXPECT_FALSE(SendAudioFileCommand(1000, 1, 1, 0, 1, QString(), status, first, second));

    // The number is sent in four digits after 61. 128 is accepted here and 12 is not, just as 130
    // was accepted and 50 refused above.
    EXPECT_TRUE(DeleteRAFileFromSystem(128));
    EXPECT_EQ(sim->lines().last(), QStringLiteral("610128"));
    EXPECT_FALSE(DeleteRAFileFromSystem(12));

    sim->config.firmwareReply = QStringLiteral("0004");
    EXPECT_EQ(SendProgramFirmware(1000), QStringLiteral("0004"));
    sim->config.systemType = 4; // "62" is unknown there: "?"
    // A question mark in place of a status is turned into 0001, the same text a refused audio
    // command gives.
    EXPECT_EQ(SendProgramFirmware(Timings().charWaitMs * 20), QStringLiteral("0001"));
}

TEST_F(CommandTest, RomCommandsOfTheTypeOneProfile)
{
    WaitsForSilenceScaled(sim.get());
    // A true result means only that the echo came back. The refusal shows in the prompt, which has
    // to be read separately.
    EXPECT_TRUE(ProcessQMBCommand(Cmd::SaveToROMCommand)); // type 4: echo, then "?"
    EXPECT_EQ(GetPrompt(), QStringLiteral("?"));
    sim->config.systemType = 1;
    EXPECT_TRUE(ProcessQMBCommand(Cmd::SaveToROMCommand));
    EXPECT_TRUE(ValidPrompt());
    // Load from ROM: the controller goes quiet, so a blank command soon after fails.
    EXPECT_TRUE(ProcessQMBCommand(Cmd::LoadFromROMCommand));
    LinkWait(Timings().loadFromRomPauseMs);
    EXPECT_FALSE(SendBlankCommand());
}

// The tests' timings keep every wait for an answer whole: an answer held up
// a second, as a machine loaded far beyond its processors holds one up, is
// still taken, while the pauses stay short.
TEST_F(CommandTest, AnAnswerHeldUpByALoadedMachineIsStillTaken)
{
    sim->config.latencyMs = 1000;
    EXPECT_EQ(GetSystemID(), QStringLiteral("SIM00001"));
    // The poll must be shorter than the default one, which shows that the shortened test timings
    // are in force while the full second of latency is tolerated.
    EXPECT_LT(Timings().serialPollMs, LinkTimings{}.serialPollMs);
}

TEST_F(CommandTest, ASlowButTimelyControllerIsStillUnderstood)
{
    WaitsForSilenceScaled(sim.get());
    // Half the character wait is still in time, whereas the slow commit above, at twice the wait,
    // is given up.
    sim->config.latencyMs = Timings().charWaitMs / 2;
    EXPECT_EQ(GetSystemID(), QStringLiteral("SIM00001"));
    EXPECT_EQ(GetDateTimeString(), QStringLiteral("2010110120000"));
}
