/*
 * Exercises the rules for a pair of time servers without a window: address and port texts go into
 * CheckServers, which hands back settled addresses, numeric ports and a result code. A second test
 * stores a row through StoreTimeServer and reads it back with ReadTimeServer, looking at the raw
 * columns in between, so that the byte encoding of negative offsets is checked as well as the
 * round trip.
 */
#include "FeatureFixture.h"

#include "editors/features/TimeServerSettings.h"

#include "core/Capabilities.h"

namespace qmb::test
{
namespace
{

const std::array<QString, 2> kNoPorts{QStringLiteral("13"), QStringLiteral("13")};

TEST(TimeServerChecks, ServersAreSettledAndRefused)
{
    auto check = [](const char* a, const char* b, int kind = 2, bool autoOn = false,
                    std::array<QString, 2> ports = kNoPorts) {
        return CheckServers({QString::fromLatin1(a), QString::fromLatin1(b)}, ports, kind, autoOn);
    };
    // The lone second address moves up to slot 0 and loses its leading zeros; the slot it leaves
    // becomes 0.0.0.0.
    ServerCheckResult r = check("", "010.001.002.003");
    EXPECT_EQ(r.result, ServerCheck::Ok);
    EXPECT_EQ(r.ip[0], QStringLiteral("10.1.2.3"));
    EXPECT_EQ(r.ip[1], QStringLiteral("0.0.0.0"));
    EXPECT_EQ(r.port[1], 13);

    // Duplicates are judged on parsed ports: "0013" equals 13, so both entries name one server and
    // the second is dropped.
    r = check("10.1.2.3", "10.1.2.3", 2, false, {QStringLiteral("0013"), QStringLiteral("13")});
    EXPECT_EQ(r.port[0], 13);
    EXPECT_EQ(r.ip[1], QStringLiteral("0.0.0.0"));
    // The same address on ports 13 and 37 counts as two servers, so both stay.
    r = check("10.1.2.3", "10.1.2.3", 2, false, {QStringLiteral("13"), QStringLiteral("37")});
    EXPECT_EQ(r.ip[1], QStringLiteral("10.1.2.3"));
    EXPECT_EQ(r.port[1], 37);

    for (const char* bad : {"127.0.0.1", "0.1.2.3", "224.0.0.1", "10.0.0.255", "1.2.3.4.5", "time.example.org"}) {
        r = check("10.1.2.3", bad);
        EXPECT_EQ(r.result, ServerCheck::BadAddress) << bad;
        EXPECT_EQ(r.index, 1);
    }
    EXPECT_EQ(ServerCheckMessage(ServerCheck::BadAddress, 1),
              QStringLiteral("The Alternate Server IP Address that was entered is invalid."));

    // 65535 is the highest port accepted. The empty second port passes because its address is
    // empty too; beside an address, an empty port is refused below.
    EXPECT_EQ(check("10.1.2.3", "", 2, false, {QStringLiteral("65535"), QString()}).result, ServerCheck::Ok);
    for (const char* bad : {"65536", "", "1x"}) {
        r = check("10.1.2.3", "", 2, false, {QString::fromLatin1(bad), QString()});
        EXPECT_EQ(r.result, ServerCheck::BadPort) << bad;
    }
    EXPECT_EQ(ServerCheckMessage(ServerCheck::BadPort, 0),
              QStringLiteral("A Primary Server Port less than 65,536 is required for the given IP address."));
    // Kind 3 ignores the port boxes.
    r = check("10.1.2.3", "", 3, false, {QStringLiteral("99999"), QString()});
    EXPECT_EQ(r.result, ServerCheck::Ok);
    EXPECT_EQ(r.port[0], 13);

    r = check("", "", 2, true);
    EXPECT_EQ(r.result, ServerCheck::ServerRequired);
    EXPECT_EQ(ServerCheckTitle(r.result), QStringLiteral("Server Required"));
    EXPECT_EQ(check("", "", 2, false).result, ServerCheck::Ok);

    // A negative offset is stored as itself plus 256: -12 gives 244 and -59 gives 197, and 197 -
    // 256 leads back to -59.
    EXPECT_EQ(OffsetToByte(-12), 244);
    EXPECT_EQ(OffsetToByte(-59), 197);
    EXPECT_EQ(OffsetToByte(14), 14);
    EXPECT_EQ(OffsetFromByte(197), -59);
}

class TimeServerStore : public FeatureFixture
{
  protected:
    QVariant ts(const char* field) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM TIMESERVER").arg(QLatin1String(field)));
    }
};

TEST_F(TimeServerStore, TheRowIsWrittenAndReadBack)
{
    openConfig(4, kVer5_08);
    TimeServerRow r;
    r.autoCorrect = true;
    r.autoHour = 3;
    r.autoMin = 7;
    r.offsetHour = -12;
    r.offsetMin = -59;
    r.ip = {QStringLiteral("10.1.2.3"), QStringLiteral("10.1.2.4")};
    r.port = {13, 37};
    StoreTimeServer(r, 4, kVer5_08);
    EXPECT_EQ(ts("OffsetHour").toInt(), 244);
    EXPECT_EQ(ts("OffsetMin").toInt(), 197);
    const TimeServerRow back = ReadTimeServer();
    EXPECT_TRUE(back.autoCorrect);
    EXPECT_EQ(back.autoHour, 3);
    EXPECT_EQ(back.offsetHour, -12);
    EXPECT_EQ(back.offsetMin, -59);
    EXPECT_EQ(back.ip[1], QStringLiteral("10.1.2.4"));
    // Server type 3 has no use for a typed port, so there the 37 comes back as 13.
    EXPECT_EQ(back.port[1], SysTimeServerType(4, kVer5_08) == 3 ? 13 : 37);
}

} // namespace
} // namespace qmb::test
