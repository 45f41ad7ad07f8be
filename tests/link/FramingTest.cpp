// Command framing, echo and prompt, login and keep-alive against the simulator.
#include "LinkFixture.h"

#include "link/Heartbeat.h"
#include "link/modQMBCommands.h"

#include "core/ErrorReport.h"
#include "core/clsTimer.h"
#include "support/RefusingPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qmb;
using namespace qmb::test;
using namespace qmb::modQMBCommands;

// Checks the layer that turns a command into bytes and the answer back into a result. A command is
// sent, its echo is awaited, and the prompt is then read from the receive queue that the serial
// and the network link both fill. Most tests open a wire, log in if they need to, upset the
// simulator or the timings, and compare the results with the lines it received. Timings, link
// state and queue are shared by the whole program, so a test that runs without the fixture has to
// restore what it changes.
TEST_P(WireTest, BlankCommandGetsEchoAndPrompt)
{
    ASSERT_TRUE(Open(GetParam()));
    EXPECT_TRUE(SendBlankCommand());
    ASSERT_EQ(sim->lines(), QStringList{QString()});
    EXPECT_FALSE(sim->log[0].loggedIn);
}

TEST_P(WireTest, LoginWithFirstCodeThenCommandsRun)
{
    sim->config.password = QStringLiteral("1234");
    ASSERT_TRUE(Open(GetParam()));
    EXPECT_TRUE(EnterCommandMode(QStringLiteral("1234")));
    EXPECT_EQ(Ctx().link.ConnectedSystemLevel, 4);
    EXPECT_TRUE(sim->loggedIn());
    // The first code, 55, is accepted, so the fallback with 54 is not sent.
    EXPECT_EQ(sim->lines(), QStringList{QStringLiteral("551234")});
    EXPECT_EQ(GetSystemID(), QStringLiteral("SIM00001"));
}

INSTANTIATE_TEST_SUITE_P(Wires, WireTest, ::testing::Values(Wire::Memory, Wire::Tcp, Wire::Pty),
                         [](const auto& info) { return std::string(WireName(info.param)); });

// The simulator knows only 54 here. The tool tries 55 first, is refused, and gets in with the
// second code, which makes one login from two lines.
TEST_F(LinkTest, EmptyPasswordSendsTheCodesAloneAndFallsBackTo54)
{
    sim->config.loginCodes = {QStringLiteral("54")};
    ASSERT_TRUE(Open(Wire::Tcp));
    EXPECT_TRUE(EnterCommandMode(QString()));
    EXPECT_EQ(sim->lines(), (QStringList{QStringLiteral("55"), QStringLiteral("54")}));
    EXPECT_EQ(sim->logins, 1);
}

TEST_F(LinkTest, EveryKindOfRefusedLoginFails)
{
    WaitsForSilenceScaled(sim.get());
    for (const RefusedLogin mode : {RefusedLogin::Question, RefusedLogin::LoggedOutPrompt, RefusedLogin::NoEcho}) {
        sim->config.password = QStringLiteral("1234");
        sim->config.refusedLogin = mode;
        // The log is emptied for each kind of refusal, so the two expected lines belong to this
        // attempt alone.
        sim->log.clear();
        ASSERT_TRUE(Open(Wire::Memory));
        Ctx().link.ConnectedSystemLevel = 0;
        EXPECT_FALSE(EnterCommandMode(QStringLiteral("9999"))) << static_cast<int>(mode);
        EXPECT_EQ(Ctx().link.ConnectedSystemLevel, 0);
        EXPECT_FALSE(LastLinkFailure().isEmpty());
        // The failure text can be shown to the user, so the password that was tried must not
        // appear in it.
        EXPECT_FALSE(LastLinkFailure().contains(QStringLiteral("9999")));
        // Each kind of refusal leads to the same two attempts, code 55 and then 54, both with the
        // password appended.
        EXPECT_EQ(sim->lines(), (QStringList{QStringLiteral("559999"), QStringLiteral("549999")}));
        EXPECT_FALSE(sim->loggedIn());
    }
}

TEST_F(LinkTest, PasswordsArePaddedWithFOnTheControllerSide)
{
    // The controller's two-character password counts as 12FFFFFF, filled up to eight characters,
    // so the full form typed by the tool matches it.
    sim->config.password = QStringLiteral("12");
    ASSERT_TRUE(Open(Wire::Memory));
    EXPECT_TRUE(EnterCommandMode(QStringLiteral("12FFFFFF")));
}

// A serial line may carry leftovers, so the echo is searched for among the lines. On the network
// the first line has to be the echo, and anything else fails the command.
TEST_F(LinkTest, SerialSkipsAStrayLineBeforeTheEchoButTheNetworkFails)
{
    ASSERT_TRUE(Open(Wire::Memory));
    sim->setFault(QStringLiteral("06"), {.strayLineBefore = true});
    EXPECT_TRUE(ProcessQMBCommand(QStringLiteral("06")));

    ASSERT_TRUE(Open(Wire::Tcp));
    sim->setFault(QStringLiteral("06"), {.strayLineBefore = true});
    EXPECT_FALSE(ProcessQMBCommand(QStringLiteral("06")));
    EXPECT_FALSE(LastLinkFailure().isEmpty());
}

TEST_F(LinkTest, PromptFaultsFailTheCheck)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_TRUE(Open(Wire::Tcp));
    // Twice the character wait puts the prompt safely behind the moment the check gives up.
    const int late = Timings().charWaitMs * 2;
    struct Case {
        const char* what;
        CommandFault fault;
    } cases[] = {
        {"wrong prompt", {.wrongPrompt = "#"}},
        {"no prompt", {.dropPrompt = true}},
        {"late prompt", {.promptDelayMs = late}},
    };
    // The late prompt has to be the last case: it arrives after its own check has failed and could
    // otherwise answer the case that follows.
    for (const auto& c : cases) {
        sim->setFault(QString(), c.fault);
        EXPECT_FALSE(SendBlankCommand()) << c.what;
    }
    // The late prompt, which came after the check gave up, has arrived
    // before the next command.
    EXPECT_TRUE(QTest::qWaitFor([] { return ReceiveQueue().Size() > 0; }, late * 2));
    EXPECT_TRUE(SendBlankCommand());
}

TEST_F(LinkTest, ValidPromptTakesTheLoggedOutPromptToo)
{
    ASSERT_TRUE(Open(Wire::Tcp));
    ASSERT_TRUE(ProcessQMBCommand(QStringLiteral("06"))); // logged out: echo and ">"
    // A true result therefore does not show that the command was carried out or that the tool is
    // logged in. Only GetPrompt tells the two prompts apart.
    EXPECT_TRUE(ValidPrompt());
}

TEST_F(LinkTest, MissingEchoFailsTheCommand)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_TRUE(Open(Wire::Tcp));
    // Only the echo is held back. The prompt that still comes does not save the command.
    sim->setFault(QString(), {.dropEcho = true});
    EXPECT_FALSE(SendBlankCommand());
}

TEST_F(LinkTest, ControlCharactersAreNeverSent)
{
    WaitsForSilenceScaled(sim.get());
    guard.allowErrors();
    ASSERT_TRUE(Open(Wire::Memory));
    // A CR inside the text would end the line early and turn the remaining 12 into a command of
    // its own.
    EXPECT_FALSE(ProcessQMBCommand(QStringLiteral("55\r12")));
    EXPECT_FALSE(ProcessQMBCommand(QString::fromLatin1("19\x01")));
    EXPECT_FALSE(EnterCommandMode(QStringLiteral("12\n4")));
    // Gives a byte sent by mistake the time to reach the simulator, since an empty log right after
    // the calls would prove nothing.
    LinkWait(Timings().charWaitMs);
    EXPECT_TRUE(sim->lines().isEmpty());
    EXPECT_EQ(sim->lineFeedsSeen, 0);
}

TEST_F(LinkTest, PasswordsStayOutOfTheErrorLog)
{
    guard.allowErrors();
    ASSERT_TRUE(Open(Wire::Memory));
    // Whether this login succeeds does not matter. Having tried the password is enough for it to
    // be kept out of later error texts.
    EnterCommandMode(QStringLiteral("7788"));
    ReportError(5, QStringLiteral("failure with 7788 inside"), QStringLiteral("p"), QStringLiteral("m"),
                QStringLiteral("x"));
    ASSERT_FALSE(guard.errors().empty());
    EXPECT_FALSE(guard.errors().back().description.contains(QStringLiteral("7788")));
}

TEST_F(LinkTest, LogoutIsSentAndTheControllerLogsOut)
{
    ASSERT_TRUE(Open(Wire::Tcp));
    ASSERT_TRUE(EnterCommandMode(QString()));
    ExitCommandMode();
    EXPECT_FALSE(sim->loggedIn());
    EXPECT_EQ(sim->lines().last(), QStringLiteral("0201"));
}

TEST_F(LinkTest, LogoutOnAClosedSocketSendsNothingAndReturnsAtOnce)
{
    ASSERT_TRUE(Open(Wire::Tcp));
    NetworkLink().Destroy();
    // Far longer than a loaded machine could delay the return.
    Timings().charWaitMs = Timings().echoLimitMs = 60 * 1000;
    clsTimer t;
    t.StartTimer();
    // With both limits at a minute, a logout that waited for an echo could not return in time, so
    // a quick return shows that the closed socket is noticed first.
    ExitCommandMode();
    EXPECT_LT(t.Elapsed(), Timings().charWaitMs);
    EXPECT_TRUE(sim->lines().isEmpty());
}

TEST_F(LinkTest, HeartbeatKeepsTheLoginAlive)
{
    // The beat's interval is not judged here, only that the beats keep a
    // controller that logs out after three silent intervals: a short one,
    // with two intervals of room for a loaded machine's stalls.
    Timings().heartbeatMs = 400;
    // With a beat of 400 ms the controller logs out after 1200 ms of silence. Four beats take
    // about 1600 ms, so a login that survives them was kept alive by them.
    sim->config.idleLogoutMs = Timings().heartbeatMs * 3;
    ASSERT_TRUE(Open(Wire::Tcp));
    ASSERT_TRUE(EnterCommandMode(QString()));
    Heartbeat().StartHeartbeat();
    EXPECT_TRUE(Ctx().link.HeartbeatEnabled);
    EXPECT_TRUE(sim->saw42);
    // Drops the login and the 42, so that the lines counted below are beats and nothing else.
    sim->log.clear();
    // Four beats outlast the controller's idle time: it logs out unless they reach it.
    static_cast<void>(QTest::qWaitFor(
        [&] { return sim->lines().count(QString()) >= 4 || !sim->loggedIn(); }, sim->config.idleLogoutMs * 20));
    EXPECT_TRUE(sim->loggedIn());
    EXPECT_GE(Heartbeat().BeatsSent(), 4);
    // The beats are lone CRs, sent without the command framing.
    EXPECT_GE(sim->lines().count(QString()), 4);
    // The total equals the number of empty lines, so no other command went out between the beats.
    EXPECT_EQ(sim->lines().count(), sim->lines().count(QString()));
}

TEST_F(LinkTest, WithoutHeartbeatAnIdleControllerLogsTheToolOut)
{
    // The controller's idle time is short: how long it is is the
    // simulator's, not the tool's.
    sim->config.idleLogoutMs = 200;
    ASSERT_TRUE(Open(Wire::Tcp));
    ASSERT_TRUE(EnterCommandMode(QString()));
    // Turns on the controller's idle logout without starting the beats that would hold it off.
    ASSERT_TRUE(EnableCPUTimeout());
    // The limit is one beat interval, so the logout has to come before a beat would even have been
    // due.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sim->loggedIn(); }, Timings().heartbeatMs));
    ASSERT_TRUE(ProcessQMBCommand(QString()));
    EXPECT_EQ(GetPrompt(), QStringLiteral(">"));
}

TEST_F(LinkTest, RefusedTimeoutCommandLeavesTheHeartbeatOff)
{
    sim->config.answer42WithQuestion = true;
    // A short beat: two of its intervals show that none is sent.
    Timings().heartbeatMs = 200;
    ASSERT_TRUE(Open(Wire::Tcp));
    ASSERT_TRUE(EnterCommandMode(QString()));
    Heartbeat().StartHeartbeat();
    EXPECT_FALSE(Ctx().link.HeartbeatEnabled);
    EXPECT_FALSE(Heartbeat().IsRunning());
    // The tool asks three times before it gives up on the heartbeat.
    EXPECT_EQ(sim->lines().count(QStringLiteral("42")), 3);
    // A reset restarts a running heartbeat but must not start one that the controller has refused.
    Heartbeat().ResetHeartbeat();
    EXPECT_FALSE(Heartbeat().IsRunning());
    sim->log.clear();
    LinkWait(Timings().heartbeatMs * 2);
    EXPECT_TRUE(sim->lines().isEmpty());
}

TEST_F(LinkTest, HeartbeatSendsNothingOnAClosedSocket)
{
    ASSERT_TRUE(Open(Wire::Tcp));
    // The flag is set by hand and the timer's handler called directly, which leaves the closed
    // socket as the reason that no beat is counted.
    Ctx().link.HeartbeatEnabled = true;
    NetworkLink().Destroy();
    Heartbeat().timerHeartbeat_Timer();
    EXPECT_EQ(Heartbeat().BeatsSent(), 0);
}

TEST_F(LinkTest, AFloodNeverOverfillsTheQueue)
{
    WaitsForSilenceScaled(sim.get());
    for (const Wire w : {Wire::Memory, Wire::Tcp}) {
        ASSERT_TRUE(Open(w));
        ReceiveQueue().ClearArray();
        sim->flood(5000, 'a');
        LinkWait(Timings().charWaitMs);
        // The queue stops at 4095 bytes, so 905 of the 5000 do not go in, and the oldest byte is
        // still an a rather than something overwritten.
        EXPECT_EQ(ReceiveQueue().Size(), 4095) << WireName(w);
        EXPECT_EQ(ReceiveQueue().GetByte(1), 'a');
        // The next command starts from an empty queue and works.
        EXPECT_TRUE(SendBlankCommand()) << WireName(w);
    }
}

TEST_F(LinkTest, ReconnectsAfterTheControllerClosedTheSocket)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_TRUE(Open(Wire::Tcp));
    sim->setFault(QString(), {.closeSocketAfter = true});
    // The command succeeds because the controller answers first and closes the socket afterwards.
    EXPECT_TRUE(SendBlankCommand());
    static_cast<void>(QTest::qWaitFor([] { return NetworkLink().GetState() == clsWinsock::kStateClosed; },
                                      Timings().charWaitMs));
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
    // The tool does not reconnect by itself: a command on the closed socket fails until Init is
    // called again.
    EXPECT_FALSE(SendBlankCommand());
    // Address and port outlive a close by the other side, so they can be used to reconnect.
    // Destroy would have cleared them.
    ASSERT_TRUE(NetworkLink().Init(0, NetworkLink().IPAddress, NetworkLink().Port));
    EXPECT_TRUE(SendBlankCommand());
    EXPECT_EQ(sim->tcpConnections, 2);
}

TEST_F(LinkTest, ConnectToAPortNobodyListensOnFailsAtOnceWithTheSocketClosed)
{
    guard.allowErrors();
    const RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    // One poll of a minute: only the refusal can end it sooner.
    Timings().tcpConnectPolls = 1;
    Timings().tcpConnectPollMs = 60 * 1000;
    Ctx().link.LinkType = 3;
    clsTimer t;
    t.StartTimer();
    EXPECT_FALSE(NetworkLink().Init(0, QStringLiteral("127.0.0.1"), refusing.port()));
    EXPECT_LT(t.Elapsed(), Timings().tcpConnectPollMs) << "the refusal ended the first poll";
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
    // A failed Init leaves no address behind, so nothing can mistake the link for a connected one.
    EXPECT_TRUE(NetworkLink().IPAddress.isEmpty());
    // The refusal (10061) is logged; a local abort (10053) would not be.
    bool refusedLogged = false;
    for (const auto& e : guard.errors())
        refusedLogged |= e.number == 10061 && e.procedure == QStringLiteral("Winsock1_Error");
    EXPECT_TRUE(refusedLogged);
    const auto before = guard.errors().size();
    // Calls the error handler directly with two more numbers. Neither a local abort nor an
    // unreachable host may add to the log.
    NetworkLink().Winsock1_Error(10053, QStringLiteral("aborted"));
    NetworkLink().Winsock1_Error(10065, QStringLiteral("unreachable"));
    EXPECT_EQ(guard.errors().size(), before);
}

TEST_F(LinkTest, AConnectThatNeverCompletesFailsWhenThePollsRunOut)
{
    WaitsForSilenceScaled(sim.get());
    guard.allowErrors();
    // A listening socket with room for one waiting connection, taken by a
    // first client: the system drops the link's handshake without refusing
    // it, so the connect stays under way.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Closes the listening socket on each way out, including the early return of a failed
    // assertion.
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at zero, so the system picks a free one, and getsockname reads it back
    // below.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const quint16 port = ntohs(address.sin_port);
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, port);
    // The first client must be fully connected before the link tries, or the one waiting place
    // would still be free.
    ASSERT_TRUE(first.waitForConnected(30000));

    Ctx().link.LinkType = 3;
    // Every poll is waited out, however many there are: a few of them.
    Timings().tcpConnectPolls = 5;
    clsTimer t;
    t.StartTimer();
    EXPECT_FALSE(NetworkLink().Init(0, QStringLiteral("127.0.0.1"), port));
    // The time must reach the number of polls times their length, which shows that Init did not
    // give up early.
    EXPECT_GE(t.Elapsed(), Timings().tcpConnectPolls * Timings().tcpConnectPollMs);
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
    EXPECT_TRUE(NetworkLink().IPAddress.isEmpty());
}

// What belongs to the connection is cleared, while the name of the place last connected to is
// kept.
TEST_F(LinkTest, DestroyForgetsAddressPortAndPasswordButNotTheName)
{
    ASSERT_TRUE(Open(Wire::Tcp));
    NetworkLink().Password = QStringLiteral("1");
    NetworkLink().SetConnectedTo(QStringLiteral("Office"));
    EXPECT_EQ(NetworkLink().IPAddress, QStringLiteral("127.0.0.1"));
    NetworkLink().Destroy();
    EXPECT_TRUE(NetworkLink().IPAddress.isEmpty());
    EXPECT_EQ(NetworkLink().Port, 0);
    EXPECT_TRUE(NetworkLink().Password.isEmpty());
    EXPECT_EQ(NetworkLink().GetConnectedTo(), QStringLiteral("Office"));
}

TEST_F(LinkTest, ReadsOfLinesFollowTheGapRules)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_TRUE(Open(Wire::Memory));
    // A line without CR ends at the silent gap.
    sim->setFault(QStringLiteral("11"), {.lineLengthDelta = 0});
    ReceiveQueue().ClearArray();
    // The bytes go straight into the queue without a command, so the reading rules are tested
    // apart from the simulator.
    for (char c : QByteArray("12"))
        ReceiveQueue().Enq(static_cast<std::uint8_t>(c));
    EXPECT_EQ(modWinCom::GetStringTillChar(13), QStringLiteral("12"));
    // A lone "?" ends the long read after one gap, not at its limit (here
    // far beyond anything a loaded machine adds to the gap).
    ReceiveQueue().Enq('?');
    const int limit = 60 * 1000;
    clsTimer t;
    t.StartTimer();
    EXPECT_EQ(modWinCom::GetStringTillCharTimed(13, limit), QStringLiteral("?"));
    EXPECT_LT(t.Elapsed(), limit / 2);
    // GetByte: 255 for an empty queue and for a queued 255.
    ReceiveQueue().ClearArray();
    EXPECT_EQ(modWinCom::GetByte(), 255);
    ReceiveQueue().Enq(255);
    EXPECT_EQ(modWinCom::GetByte(), 255);
    // Both reads gave 255, so the value alone cannot tell an empty queue from a queued 255. The
    // size can, since it is still one here.
    EXPECT_EQ(ReceiveQueue().Size(), 1);
}

TEST(LinkRealTiming, SilentControllerCostsOneCharacterWaitOnTcpAndTwoOnSerial)
{
    // Written without the fixture, so the guard, the link setup and the shutdown that tests
    // normally inherit are done by hand here.
    ContextGuard guard;
    // The timings changed here are those of every later test in the program.
    struct KeepTimings {
        LinkTimings saved = Timings();
        // Runs on each way out, so a failed assertion below cannot leave the long default timings
        // to the tests that follow.
        ~KeepTimings() { Timings() = saved; }
    } keep;
    Timings() = LinkTimings{};
    modWinCom::Instantiate();
    SimController sim;
    // The fault is marked always because two commands, one for each kind of link, have to meet the
    // same silence.
    sim.setFault(QString(), {.dropEcho = true, .dropPrompt = true, .always = true});
    const quint16 port = sim.listenTcp(0);
    Ctx().link.LinkType = 3;
    ASSERT_TRUE(NetworkLink().Init(0, QStringLiteral("127.0.0.1"), port));
    // The character wait and the serial echo limit at their true lengths,
    // equal as they are: what a loaded machine adds to a wait is far less
    // than one more wait, so counted in whole waits, the time tells how many
    // there were.
    ASSERT_EQ(Timings().echoLimitMs, Timings().charWaitMs);
    const int wait = Timings().charWaitMs;
    clsTimer t;
    t.StartTimer();
    EXPECT_FALSE(ProcessQMBCommand(QString()));
    // Whole division counts full waits: anything from one wait up to just under two gives 1, so
    // small delays do not change the result.
    EXPECT_EQ(t.Elapsed() / wait, 1) << t.Elapsed() << " ms";

    Ctx().link.LinkType = 1;
    SerialLink().SetDeviceFactory([&sim] { return sim.makeSerialDevice(); });
    ASSERT_TRUE(SerialLink().Init(1, QStringLiteral("9600,n,8,1"), 2));
    SerialLink().SetPolling(true);
    t.StartTimer();
    EXPECT_FALSE(ProcessQMBCommand(QString()));
    // Serial first spends the echo limit and then one more character wait. As the two are equal,
    // that counts as 2.
    EXPECT_EQ(t.Elapsed() / wait, 2) << t.Elapsed() << " ms";
    SerialLink().SetPolling(false);
    modWinCom::Shutdown();
}

TEST_F(LinkTest, ABurstIsTakenWholeAndSilenceGivesNothing)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_TRUE(Open(Wire::Memory));
    ReceiveQueue().ClearArray();
    // On an empty queue the read ends after the silence with an empty text rather than an error.
    EXPECT_EQ(modWinCom::GetCompleteString(), QString());
    sim->flood(10, 'b');
    EXPECT_EQ(modWinCom::GetCompleteString(), QStringLiteral("bbbbbbbbbb"));
}

TEST_F(LinkTest, SerialExpectedLineSkipsOthersUntilItComes)
{
    ASSERT_TRUE(Open(Wire::Memory));
    ReceiveQueue().ClearArray();
    for (char c : QByteArray("AT\rOK\r"))
        ReceiveQueue().Enq(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(modWinCom::GetString(QStringLiteral("OK")));
    // The same bytes are read again by the network rule, where the first line, AT, already settles
    // the match as failed.
    Ctx().link.LinkType = 3;
    for (char c : QByteArray("AT\rOK\r"))
        ReceiveQueue().Enq(static_cast<std::uint8_t>(c));
    EXPECT_FALSE(modWinCom::GetString(QStringLiteral("OK")));
}

TEST_F(LinkTest, ASpontaneousLogoutShowsAsTheLoggedOutPrompt)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_TRUE(Open(Wire::Tcp));
    ASSERT_TRUE(EnterCommandMode(QString()));
    // A blank command changes nothing on the controller and brings back its prompt, which makes it
    // a way to ask for the login state.
    ASSERT_TRUE(ProcessQMBCommand(QString()));
    EXPECT_EQ(GetPrompt(), QStringLiteral("-"));
    sim->logOut();
    ASSERT_TRUE(ProcessQMBCommand(QString()));
    EXPECT_EQ(GetPrompt(), QStringLiteral(">"));
    EXPECT_EQ(GetSystemID(), QString()); // logged out: echo and ">" only
}

TEST_F(LinkTest, ASecondClientIsTurnedAwayAndARefusingControllerClosesAtOnce)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_TRUE(Open(Wire::Tcp));
    QTcpSocket other;
    other.connectToHost(QStringLiteral("127.0.0.1"), sim->tcpPort());
    LinkWait(Timings().charWaitMs);
    // The second client may get as far as connecting, so what counts is that it has been
    // disconnected by the end of the wait.
    EXPECT_EQ(other.state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(SendBlankCommand()); // the first session goes on

    NetworkLink().Destroy();
    sim->refuseConnections = true;
    // The result is left unchecked because the connection can be made before the controller closes
    // it. The command that follows is what has to fail.
    NetworkLink().Init(0, QStringLiteral("127.0.0.1"), sim->tcpPort());
    LinkWait(Timings().charWaitMs);
    EXPECT_FALSE(SendBlankCommand());
}

// A tool that connects again at once, its last connection's end still
// unread by the controller, is no second client.
TEST_F(LinkTest, AClientConnectingRightAfterTheLastOneEndedIsTaken)
{
    // Plain sockets stand in for the link, so the test decides when the simulator gets to run its
    // events.
    const quint16 port = sim->listenTcp(0);
    ASSERT_NE(port, 0);
    QTcpSocket first;
    first.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(first.waitForConnected(5000));
    QDeadlineTimer seen(5000);
    // Runs the event loop until the simulator has taken the first client. Without that there would
    // be no earlier session to end.
    while (!sim->clientConnected() && !seen.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(sim->clientConnected());
    first.write("\r");
    first.waitForBytesWritten(5000);
    first.disconnectFromHost();
    // The second connection is made before the controller runs its events.
    QTcpSocket second;
    second.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(second.waitForConnected(5000));
    second.write("\r");
    QByteArray got;
    QDeadlineTimer answered(5000);
    // The loop ends on the prompt, after five seconds, or as soon as the second client is
    // disconnected, which is how a client turned away would show.
    while (!got.contains('>') && !answered.hasExpired() && second.state() == QAbstractSocket::ConnectedState) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        second.waitForReadyRead(10);
        got += second.readAll();
    }
    EXPECT_TRUE(got.contains('>')) << got.toStdString();
    // Each client sent one lone CR. Two empty lines mean that the first client's last bytes were
    // still read although it had already gone.
    EXPECT_EQ(sim->lines(), (QStringList{QString(), QString()}));
}

TEST_F(LinkTest, LineErrorsOfThePortAreLoggedByEventNumber)
{
    guard.allowErrors();
    // Nine events go in and seven texts come out: 2 and 1234 are no line errors and add nothing to
    // the log.
    for (const int event : {2, 1001, 1004, 1006, 1008, 1009, 1010, 1011, 1234})
        clsComm::MSCom_OnComm(event);
    QStringList texts;
    for (const auto& e : guard.errors())
        texts << e.description;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("A Break was received"), QStringLiteral("Framing Error"),
                                  QStringLiteral("Data Lost"), QStringLiteral("Recieve Buffer Overflow"),
                                  QStringLiteral("Parity Error"), QStringLiteral("Transmit Buffer Full"),
                                  QStringLiteral("Unexpected error retrieving DCB")}));
    EXPECT_EQ(guard.errors().front().procedure, QStringLiteral("MSCom_OnComm"));
}

TEST_F(LinkTest, NetworkTextIsSentByteForByte)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_TRUE(Open(Wire::Tcp));
    // An empty text must not send a byte of its own, not even a CR, or an extra line would appear
    // before the 0201.
    NetworkLink().PutString(QString());
    // PutString adds no line end, so the CR that completes the line has to be part of the text.
    NetworkLink().PutString(QStringLiteral("0201\r"));
    LinkWait(Timings().charWaitMs);
    EXPECT_EQ(sim->lines(), QStringList{QStringLiteral("0201")});
}
