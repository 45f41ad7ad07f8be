// A general I/O input, the display-driver card's port use and a clock card
// setting stored on a new configuration travel with the file set: saved,
// closed, opened again as File > Open does, the same values come back.
#include "CardsFixture.h"

#include "core/Capabilities.h"
#include "editors/cards/GioInputs.h"
#include "editors/cards/ModuleCards.h"
#include "support/FileSetRoundTrip.h"

namespace qmb::test
{
namespace
{

using CardFileSet = FileSetRoundTrip<CardsFixture>;

TEST_P(CardFileSet, CardSettingsComeBackFromTheSet)
{
    const Single version = GetParam();
    newThroughCardSlots(cardSet(), version);
    ASSERT_EQ(GioCardNo(4), 1);
    ASSERT_EQ(GioCardNo(6), 2);
    const bool enhanced = SysEnhanced(4, version);
    const bool security = SysHasSecurity(4);

    GioValues basic;
    basic.kind = 1;
    basic.function = 3;
    std::vector<InputRefusal> refusals;
    ASSERT_EQ(SaveGioInput(4, 3, basic, enhanced, 4, [&](const InputRefusal& r) { refusals.push_back(r); }),
              InputSaveResult::Stored);
    ASSERT_TRUE(refusals.empty());
    const InputRow stored = row(3);
    EXPECT_EQ(InputKindOf(stored, 4), 1);

    db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET Relay=3 WHERE CardNo=1"));

    RomValues rom;
    rom.code = 1;
    rom.baud = 3;
    ASSERT_TRUE(SaveRomCard(1, rom, enhanced, security));

    ClockValues clock;
    clock.dir = 1;
    clock.type = 1;
    clock.clock1 = 23;
    const ClockSaveResult saved =
        SaveClockCard(2, clock, enhanced, security, 4, version, [] { return TimeServerChoice::Cancel; });
    ASSERT_TRUE(saved.stored);

    const ModuleRow romRow = ReadModuleRow(1, "test");
    const ModuleRow clockRow = ReadModuleRow(2, "test");
    EXPECT_EQ(romRow.portType, 1);
    EXPECT_EQ(romRow.baud, 3);
    EXPECT_EQ(clockRow.aClock, 24);
    const int options = ReadPrintOptions("test");

    ASSERT_NO_FATAL_FAILURE(saveCloseReopen());
    // The inputs file lists the unused card positions first and the cards
    // by slot after them, so the card of slot 4 (card 1 when saved) comes
    // back as card 4 and the one of slot 6 as card 5, each with its inputs.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM INPUTCARDS")).toInt(), 360);
    EXPECT_EQ(GioCardNo(4), 4);
    EXPECT_EQ(GioCardNo(6), 5);
    EXPECT_EQ(ReadInputRow((GioCardNo(4) - 1) * kGioInputsPerCard + 3), stored);
    EXPECT_EQ(ReadInputRow(3), InputRow{});
    EXPECT_EQ(ReadMonitorRelay(4), 3);
    EXPECT_EQ(ReadMonitorRelay(6), 255);
    const ModuleRow romBack = ReadModuleRow(1, "test");
    const ModuleRow clockBack = ReadModuleRow(2, "test");
    EXPECT_EQ(romBack.portType, romRow.portType);
    EXPECT_EQ(romBack.baud, romRow.baud);
    EXPECT_EQ(clockBack.aClock, clockRow.aClock);
    EXPECT_EQ(clockBack.bClock, clockRow.bClock);
    EXPECT_EQ(clockBack.bcdDir, clockRow.bcdDir);
    EXPECT_EQ(clockBack.bcdType, clockRow.bcdType);
    EXPECT_EQ(ReadPrintOptions("test"), options);
    expectNoQuestionsAndClose();
}

INSTANTIATE_TEST_SUITE_P(ToolFormats, CardFileSet, ::testing::Values(kVer4_01, kVer5_08), ToolFormatName);

} // namespace
} // namespace qmb::test
