/*
 * Checks the conversion between a relay edit and its stored row, the rules for cycling times, and
 * the packing of follow flags into bytes. The plain tests call the functions on values built in
 * place; the RelayStore tests pass such values through the database and read them back. An edit's
 * mode decides which of its fields survive encoding, so the round trips compare fields by mode.
 */
#include "GroupFixture.h"

#include "editors/groups/RelayRecords.h"

namespace qmb::test
{
namespace
{

// Builds a mode 1 edit from four "hh:mm:ss" texts. They fill times in the order start, stop, on,
// off. The parts stay text, so a text must hold two colons, and an out-of-range part such as "60"
// reaches the checks unchanged.
RelayEdit Cycling(QString start, QString stop, QString on, QString off)
{
    RelayEdit e;
    e.mode = 1;
    int i = 0;
    for (const QString& t : {start, stop, on, off}) {
        const QStringList p = t.split(QLatin1Char(':'));
        e.times[std::size_t(i++)] = {p[0], p[1], p[2]};
    }
    return e;
}

// Runs edits through EncodeRelay and back. A schedule is one bit spread over two fields: index 2
// gives 1 << 2 = 4 in groupVal, index 10 gives 1 << (10 - 8) = 4 in schedDays. Time group index 4
// gives 1 << 4 = 16. Cycling durations become seconds: 00:01:05 is 65 and 17:59:59 is 64799; the
// other modes here store 1 and 1.
TEST(RelayRecords, EncodeDecodeTable)
{
    struct Case {
        const char* what;
        RelayEdit edit;
        int groupVal, schedDays, onSeconds, offSeconds;
    };
    RelayEdit sched3;
    sched3.mode = 2;
    sched3.scheduleIndex = 2;
    RelayEdit sched11 = sched3;
    sched11.scheduleIndex = 10;
    RelayEdit tg5;
    tg5.mode = 3;
    tg5.timeGroupIndex = 4;
    RelayEdit clock4K1;
    clock4K1.mode = 10;
    clock4K1.clockCode = ClockTypes()[4].code;
    RelayEdit security;
    // Days and a time are set here although mode 4 stores neither, so the zeros in the row come
    // from the encoder.
    security.mode = 4;
    security.days = 0xFF;
    security.times[0] = {QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07")};
    RelayEdit cyc = Cycling(QStringLiteral("08:00:00"), QStringLiteral("17:30:15"), QStringLiteral("00:01:05"),
                            QStringLiteral("17:59:59"));
    cyc.days = 0x81; // Holiday and Saturday
    const Case cases[] = {
        {"cycling", cyc, 0, 0x81, 65, 64799},
        {"schedule 3", sched3, 4, 0, 1, 1},
        {"schedule 11", sched11, 0, 4, 1, 1},
        {"time group 5", tg5, 16, 0, 1, 1},
        {"clock 4 K1 stores its code", clock4K1, 6, 0, 1, 1},
        {"security zeroes the rest", security, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RelayRow r = EncodeRelay(c.edit, true, false);
        EXPECT_EQ(r.state, c.edit.mode);
        EXPECT_EQ(r.groupVal, c.groupVal);
        EXPECT_EQ(r.schedDays, c.schedDays);
        EXPECT_EQ(r.onSeconds, c.onSeconds);
        EXPECT_EQ(r.offSeconds, c.offSeconds);
        const RelayEdit back = DecodeRelay(r, true, false);
        EXPECT_EQ(back.mode, c.edit.mode);
        if (c.edit.mode == 1) {
            EXPECT_EQ(r.on, (std::array<int, 3>{8, 0, 0}));
            EXPECT_EQ(r.off, (std::array<int, 3>{17, 30, 15}));
            EXPECT_EQ(back.times, c.edit.times);
            EXPECT_EQ(back.days, 0x81);
        } else {
            EXPECT_EQ(r.on, (std::array<int, 3>{}));
            // All three selections are compared whatever the mode, so those the mode does not use
            // must come back with the defaults of a new RelayEdit.
            EXPECT_EQ(back.scheduleIndex, c.edit.scheduleIndex);
            EXPECT_EQ(back.timeGroupIndex, c.edit.timeGroupIndex);
            EXPECT_EQ(back.clockCode, c.edit.clockCode);
        }
    }
    // Positions 4 to 7 of the clock list carry 6, 7, 4 and 5.
    std::vector<int> codes;
    for (const ClockType& t : ClockTypes())
        codes.push_back(t.code);
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 6, 7, 4, 5}));
}

TEST(RelayRecords, NamesAndMessages)
{
    RelayEdit e;
    e.name = QStringLiteral("  Bell   East ");
    e.msgNum = 7;
    EXPECT_EQ(EncodeRelay(e, true, true).name.toString(), QStringLiteral("Bell East"));
    EXPECT_EQ(EncodeRelay(e, true, true).msgNum, 7);
    EXPECT_EQ(EncodeRelay(e, true, false).msgNum, 0) << "message sign off stores 0";
    EXPECT_TRUE(EncodeRelay(e, false, false).name.isNull()) << "no relay commands: no name";
    e.name = QStringLiteral("   ");
    EXPECT_TRUE(EncodeRelay(e, true, false).name.isNull());
}

// The last case breaks several rules at once: minute 60, start after stop and a zero duration.
// InvalidTimes has to win. A duration may run from 1 second to 17:59:59, and equal start and stop
// times pass.
TEST(RelayRecords, CyclingChecksInOrder)
{
    struct Case {
        const char *start, *stop, *on, *off;
        RelayCheck want;
    };
    const Case cases[] = {
        {"08:00:00", "08:00:00", "00:00:01", "00:00:01", RelayCheck::Ok},
        {"08:00:01", "08:00:00", "00:00:01", "00:00:01", RelayCheck::StartAfterStop},
        {"09:00:00", "08:59:59", "00:00:01", "00:00:01", RelayCheck::StartAfterStop},
        {"08:00:00", "09:00:00", "18:00:00", "00:00:01", RelayCheck::BadDuration},
        {"08:00:00", "09:00:00", "00:00:01", "00:00:00", RelayCheck::BadDuration},
        {"08:00:00", "09:00:00", "17:59:59", "17:59:59", RelayCheck::Ok},
        {"09:00:00", "08:00:00", "00:00:00", "00:60:00", RelayCheck::InvalidTimes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.stop + " " + c.on + " " + c.off);
        EXPECT_EQ(CheckRelay(Cycling(QLatin1String(c.start), QLatin1String(c.stop), QLatin1String(c.on),
                                     QLatin1String(c.off))),
                  c.want);
    }
    EXPECT_EQ(RelayCheckText(RelayCheck::InvalidTimes), QStringLiteral("Invalid times exist."));
    RelayEdit other = Cycling(QStringLiteral("09:00:00"), QStringLiteral("08:00:00"), QStringLiteral("00:00:00"),
                              QStringLiteral("00:00:00"));
    other.mode = 5;
    EXPECT_EQ(CheckRelay(other), RelayCheck::Ok) << "only cycling relays are checked";
}

// Two groups share a byte, with three flag bits each. Odd group g takes the low half of byte (g +
// 1) / 2, even group g the high half of byte g / 2: group 3 lands low in byte 2, group 72 high in
// byte 36, where 7 becomes 0x70 = 112. Byte 0 holds All Call alone and drops flag 1, so 7 becomes
// 6.
TEST(RelayRecords, FollowBytes)
{
    FollowFlags f = EmptyFollow(72);
    f[0] = 2;     // All Call normal page
    f[3] = 1 | 4; // group 3 event + emergency
    auto bytes = EncodeFollow(f, 72);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[2], 5);
    int others = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (i != 0 && i != 2)
            others += bytes[i];
    EXPECT_EQ(others, 0);
    EXPECT_EQ(DecodeFollow(bytes, 72), f);

    f = EmptyFollow(72);
    f[2] = f[72] = 7;
    f[0] = 7; // All Call never has the schedule-event flag
    bytes = EncodeFollow(f, 72);
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(bytes[1], 112);
    EXPECT_EQ(bytes[36], 112);

    // A 24-group system keeps the bytes after 13 at zero and never reads them.
    FollowFlags all24(25, 7);
    bytes = EncodeFollow(all24, 24);
    // Groups 23 and 24 share byte 12, the last one a 24-group system uses.
    EXPECT_EQ(bytes[12], 0x77);
    for (std::size_t i = 13; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    std::array<std::uint8_t, kFollowBytes> full;
    full.fill(0x77);
    // One entry for All Call plus 24 groups.
    EXPECT_EQ(DecodeFollow(full, 24).size(), 25u);
    // Fewer rows than 37 leave the rest clear.
    const std::uint8_t few[] = {2, 0x70};
    const FollowFlags part = DecodeFollow(few, 72);
    EXPECT_EQ(part[0], 2);
    EXPECT_EQ(part[2], 7);
    EXPECT_EQ(part[3], 0);
}

class RelayStore : public GroupFixture
{
  protected:
    void SetUp() override { openConfig(); }
};

TEST_F(RelayStore, RowsAndFollowBytesRoundTrip)
{
    RelayEdit e = Cycling(QStringLiteral("01:02:03"), QStringLiteral("04:05:06"), QStringLiteral("00:00:10"),
                          QStringLiteral("01:00:00"));
    e.days = 0x2A;
    WriteRelay(3, EncodeRelay(e, true, false));
    const auto row = ReadRelay(3);
    ASSERT_TRUE(row);
    EXPECT_EQ(DecodeRelay(*row, true, false).times, e.times);
    EXPECT_EQ(intOf(QStringLiteral("SELECT OffSeconds FROM RELAYS WHERE RelayNo=3")), 3600);
    EXPECT_FALSE(ReadRelay(9));

    FollowFlags f = EmptyFollow(72);
    f[1] = 2;
    // Flag 2 of group 1 makes byte 1 equal 2, so the bytes of either relay sum to 2 until they are
    // cleared.
    WriteFollow(2, EncodeFollow(f, 72));
    WriteFollow(5, EncodeFollow(f, 72));
    EXPECT_EQ(ReadFollow(2, 72), f);
    ClearFollow(2);
    EXPECT_EQ(intOf(QStringLiteral("SELECT sum(ByteVal) FROM FOLLOWGROUPS WHERE RelayNo=2")), 0);
    EXPECT_EQ(intOf(QStringLiteral("SELECT sum(ByteVal) FROM FOLLOWGROUPS WHERE RelayNo=5")), 2)
        << "another relay's bytes stay";
}

TEST_F(RelayStore, ModesFollowTheConfiguration)
{
    // Joins the numbers of the offered entries with commas. The commas around 3 in the searches
    // keep it from matching inside a number such as 13.
    const auto modes = [](int type, Single v) {
        QStringList n;
        for (const QString& e : RelayModeEntries(type, v, Ctx().config.SlotLetters))
            n << QString::number(EntryNumber(e));
        return n.join(QLatin1Char(','));
    };
    EXPECT_TRUE(modes(4, kVer4_01).contains(QStringLiteral(",3,")));
    EXPECT_FALSE(modes(4, kVer4_01).contains(QStringLiteral("12")));
    EXPECT_FALSE(modes(4, kVer5_08).contains(QStringLiteral(",3,")));
    EXPECT_TRUE(modes(4, kVer5_08).endsWith(QStringLiteral("12")));
    EXPECT_FALSE(modes(4, kVer5_08).contains(QStringLiteral("10"))) << "no clock control on type 4";
    EXPECT_TRUE(modes(5, kVer5_08).contains(QStringLiteral("10")));
    EXPECT_EQ(RelayModeEntries(4, kVer5_08, Ctx().config.SlotLetters).first(), QStringLiteral("0 - Manual Control"));
}

} // namespace
} // namespace qmb::test
