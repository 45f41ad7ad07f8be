// The network connect sequence against the simulated controller, and the
// checks of the address fields before it.
#include "ConnectFixture.h"

#include "link/Heartbeat.h"
#include "link/modWinCom.h"

using namespace qmb;
using namespace qmb::test;

// Each row is a pair of fields as typed, with the outcome expected of CheckNetInputs. The rows
// with a refused address still expect the port text "10005", so the port has been checked and
// normalised by the time the address fails.
TEST(NetInputs, PortThenAddressAreCheckedAndNormalised)
{
    struct Case {
        const char* ip;
        const char* port;
        bool ok;
        const char* message;
        const char* portText;
        const char* fixedIp;
    };
    const Case cases[] = {
        {"10.0.0.5", "", false, "You must enter a valid Port Number.", "", ""},
        {"10.0.0.5", "10a05", false, "The port you have entered is invalid.", "", ""},
        {"10.0.0.5", "65536", false, "Port must be less than 65,536.", "", ""},
        {"10.0.0.5", "99999", false, "Port must be less than 65,536.", "", ""},
        {"10.0.0.5", "65535", true, "", "65535", "10.0.0.5"},
        {"10.0.0.5", "00080", true, "", "80", "10.0.0.5"},
        {" 010.001.002.003 ", " 10005 ", true, "", "10005", "10.1.2.3"},
        {"224.1.2.3", "10005", false, "You must enter a valid IP Address.", "10005", ""},
        {"127.0.0.1", "10005", false, "You must enter a valid IP Address.", "10005", ""},
    };
    for (const Case& c : cases) {
        const NetInputCheck r = CheckNetInputs(QString::fromLatin1(c.ip), QString::fromLatin1(c.port));
        EXPECT_EQ(r.ok, c.ok) << c.ip << " " << c.port;
        EXPECT_EQ(r.message, QString::fromLatin1(c.message)) << c.ip << " " << c.port;
        // The port text is compared when the check passed or stopped at the address. For a refused
        // port it is not looked at, so the empty portText in those rows asserts nothing.
        if (r.ok || r.field == NetInputCheck::Field::IP) {
            EXPECT_EQ(r.portText, QString::fromLatin1(c.portText)) << c.port;
        }
        if (r.ok) {
            EXPECT_EQ(r.ip, QString::fromLatin1(c.fixedIp)) << c.ip;
        }
    }
}

TEST(NetInputs, ManualConnectionsAreNamedByAddressAndPort)
{
    // Only the name "Manual" gives way to the address and port; a name such as "Office" is kept as
    // it is.
    EXPECT_EQ(ConnectionName(QStringLiteral("Manual"), QStringLiteral("10.0.0.5"), QStringLiteral("10005")),
              QStringLiteral("10.0.0.5 Port: 10005"));
    EXPECT_EQ(ConnectionName(QStringLiteral("Office"), QStringLiteral("10.0.0.5"), QStringLiteral("10005")),
              QStringLiteral("Office"));
}

TEST_F(ConnectTest, ASimulatedControllerOfEveryTypeTakesThePasswordItIsGiven)
{
    // Three types with two passwords make six runs, each with a controller of its own, so the
    // login count starts afresh every time.
    for (const int type : {1, 4, 5}) {
        for (const bool right : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << (right ? " right" : " wrong") << " password");
            SimConfig config;
            config.systemType = type;
            config.password = QStringLiteral("1234");
            SimController own(config);
            // Port 0 leaves the choice of a free port to the listener; the number returned is the
            // one to connect to, and 0 coming back means that listening failed.
            const quint16 port = own.listenTcp(0);
            ASSERT_NE(port, 0);
            Ctx().link.LinkType = 3;
            // The prompt callback answers false, so a wrong password ends the attempt instead of
            // being typed again.
            const bool connected =
                NetConnectSequence(QStringLiteral("Sim"), QStringLiteral("127.0.0.1"), port,
                                   right ? QStringLiteral("1234") : QStringLiteral("9999"), [](QString&) { return false; });
            EXPECT_EQ(connected, right);
            EXPECT_EQ(own.logins, right ? 1 : 0);
            // The link is dropped while the controller still exists, because own is destroyed at
            // the end of this pass and the next pass starts a new one.
            DisconnectLink();
        }
    }
}

TEST_F(ConnectTest, TheRightPasswordConnectsWithoutAPrompt)
{
    sim->config.password = QStringLiteral("1234");
    int prompts = 0;
    // The callback plays the password prompt: typed text goes into its reference argument, and its
    // result says whether the user confirmed. Here it would refuse, so a connection with no
    // prompts shows that the field password alone was enough.
    ASSERT_TRUE(ConnectTcp(QStringLiteral("1234"), [&](QString&) {
        ++prompts;
        return false;
    }));
    EXPECT_EQ(prompts, 0);
    const LinkState& l = Ctx().link;
    EXPECT_TRUE(l.Connected);
    EXPECT_EQ(l.ConnectedSystemLevel, 4);
    EXPECT_EQ(l.ConnectedSystemID, QStringLiteral("SIM00001"));
    EXPECT_FLOAT_EQ(l.ConnectedVersion, 5.08f);
    EXPECT_TRUE(l.HeartbeatEnabled);
    EXPECT_TRUE(sim->saw42);
    EXPECT_EQ(NetworkLink().Password, QStringLiteral("1234"));
    EXPECT_TRUE(answers.saw(QStringLiteral("Connection to system was successful.")));
    ASSERT_FALSE(guard.mainWindow.connectMessages.isEmpty());
    EXPECT_EQ(guard.mainWindow.connectMessages.last(), QStringLiteral("Connected To Sim"));
    // Wake-up, then the logout before the login.
    const QStringList lines = sim->lines();
    // This must stop the test when it fails, since the next lines index the list up to 2.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("0201"));
    // A login is 55 with the password directly after it, so password 1234 arrives as 551234.
    EXPECT_EQ(lines[2], QStringLiteral("551234"));
}

TEST_F(ConnectTest, AWrongPasswordThenTheRightOneTypedAtThePromptConnects)
{
    sim->config.password = QStringLiteral("1234");
    int prompts = 0;
    // The first refusal goes straight to the prompt, without a message. The callback types 1234
    // and confirms, and the sequence logs in with that text.
    ASSERT_TRUE(ConnectTcp(QStringLiteral("9999"), [&](QString& typed) {
        ++prompts;
        typed = QStringLiteral("1234");
        return true;
    }));
    EXPECT_EQ(prompts, 1);
    // The password kept by the link is now the typed one, no longer the 9999 it was called with.
    EXPECT_EQ(NetworkLink().Password, QStringLiteral("1234"));
    EXPECT_FALSE(answers.saw(QStringLiteral("not accepted")));
}

TEST_F(ConnectTest, AWrongPasswordAnsweredNoLeavesTheSocketClosed)
{
    sim->config.password = QStringLiteral("1234");
    // The question comes up only after the typed password has been refused as well: 9999 fails,
    // the prompt supplies 0000, that fails, and No then ends the sequence.
    answers.rules = {{QStringLiteral("not accepted"), MsgAnswer::No}};
    EXPECT_FALSE(ConnectTcp(QStringLiteral("9999"), [](QString& typed) {
        typed = QStringLiteral("0000");
        return true;
    }));
    EXPECT_TRUE(answers.saw(QStringLiteral("The password you have entered was not accepted.\r\nRe-enter Password?")));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
    EXPECT_EQ(sim->logins, 0);
}

TEST_F(ConnectTest, RetryingAfterARefusalTriesTheFieldPasswordFirstAgain)
{
    sim->config.password = QStringLiteral("1234");
    int prompts = 0;
    // Yes starts a whole new round. The order is 9999, then 0000 from the prompt, the question,
    // 9999 again, then 1234 from the second prompt. That makes two prompts and two lines reading
    // 559999.
    answers.rules = {{QStringLiteral("not accepted"), MsgAnswer::Yes}};
    ASSERT_TRUE(ConnectTcp(QStringLiteral("9999"), [&](QString& typed) {
        // The counter is raised before it is compared, so the first call types 0000 and later ones
        // 1234.
        typed = ++prompts == 1 ? QStringLiteral("0000") : QStringLiteral("1234");
        return true;
    }));
    EXPECT_EQ(prompts, 2);
    const QStringList lines = sim->lines();
    EXPECT_EQ(lines.count(QStringLiteral("559999")), 2) << lines.join(QLatin1Char(',')).toStdString();
}

TEST_F(ConnectTest, ACancelledPromptClosesTheLinkWithoutAMessage)
{
    sim->config.password = QStringLiteral("1234");
    // Cancelling differs from a second refusal: the sequence gives up at once and closes the
    // socket, and no question is asked.
    EXPECT_FALSE(ConnectTcp(QString(), [](QString&) { return false; }));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
    EXPECT_TRUE(answers.asked.empty());
}

TEST_F(ConnectTest, ABareRevisionNumberFailsTheIdentity)
{
    CommandFault f;
    // The fault is tied to command 06, so the connection itself succeeds and the failure comes
    // when the controller is identified. The sequence then has to take down a link that is already
    // open.
    f.bareRevision = true;
    f.always = true;
    sim->setFault(QStringLiteral("06"), f);
    EXPECT_FALSE(ConnectTcp());
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to communicate properly with system.")));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
}

TEST_F(ConnectTest, NoControllerAtTheAddressGivesTheConnectionFailure)
{
    sim->refuseConnections = true;
    EXPECT_FALSE(ConnectTcp());
    EXPECT_TRUE(answers.saw(NetFailureText()));
    EXPECT_FALSE(Ctx().link.Connected);
}

TEST_F(ConnectTest, TheLinkCheckReopensADroppedSocketAndLogsInAgain)
{
    sim->config.password = QStringLiteral("1234");
    ASSERT_TRUE(ConnectTcp(QStringLiteral("1234")));
    // Taken as a baseline, so that the reopening shows as exactly one more connection.
    const int connections = sim->tcpConnections;
    sim->closeClient();
    // The wait lets the close reach this end. The assertion after it makes sure that the check
    // really starts from a dropped socket.
    LinkWait(50);
    ASSERT_NE(NetworkLink().GetState(), clsWinsock::kStateConnected);
    EXPECT_TRUE(QMBIsStillThere());
    EXPECT_EQ(sim->tcpConnections, connections + 1);
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateConnected);
    EXPECT_TRUE(sim->loggedIn());
}

TEST_F(ConnectTest, TheLinkCheckLogsInAgainOnlyWithTheKeepAliveOn)
{
    sim->config.password = QStringLiteral("1234");
    ASSERT_TRUE(ConnectTcp(QStringLiteral("1234")));
    // The heartbeat has been running since the connect, so the check answers the lost login by
    // logging in again.
    sim->logOut();
    EXPECT_TRUE(QMBIsStillThere());
    EXPECT_TRUE(sim->loggedIn());

    sim->logOut();
    // With the heartbeat stopped the same loss is only reported: the check returns false and the
    // controller stays logged out.
    Heartbeat().StopHeartbeat();
    EXPECT_FALSE(QMBIsStillThere());
    EXPECT_FALSE(sim->loggedIn());
}
