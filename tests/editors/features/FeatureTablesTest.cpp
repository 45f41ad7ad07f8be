/*
 * Exercises the stored option values at two levels: first the functions that read and write rows
 * of FILETYPE and MISC, then the queue time-out window on top of them. Each database test opens a
 * new configuration, changes stored values directly or through the functions, and reads them back.
 * openConfig has to come first, as it supplies the rows that the rest works on.
 */
#include "WindowFixture.h"

#include "core/EventCodes.h"
#include "editors/features/FeatureTables.h"
#include "editors/features/OptionSettings.h"
#include "editors/features/ui/frmQueueTimeout.h"

namespace qmb::test
{
namespace
{

class FeatureTables : public FeatureFixture
{
};

TEST_F(FeatureTables, CoTimeOutsBelowFiveReadAsOff)
{
    // Both edges of the range: 4 is still off and 5 is on, 254 is on and 255 is off again.
    for (const auto& [value, off] : {std::pair{0, true}, {4, true}, {5, false}, {254, false}, {255, true}})
        EXPECT_EQ(CoTimeoutOff(value), off) << value;
}

TEST_F(FeatureTables, WritesChangeOnlyTheNamedFields)
{
    openConfig(1, kVer4_01, phoneSet());
    EXPECT_TRUE(PhonesExist(Ctx().config.SlotLetters));
    const FileTypeBytes before = ReadFileType(2);
    // An empty optional leaves its byte alone, so of the four bytes just the second becomes 9.
    WriteFileType(2, {std::nullopt, 9, std::nullopt, std::nullopt});
    const FileTypeBytes after = ReadFileType(2);
    EXPECT_EQ(after, (FileTypeBytes{before[0], 9, before[2], before[3]}));

    WriteMisc({{"EmerTimeOut", 42}, {"SystemID", QStringLiteral("ABC")}});
    const MiscRow m = ReadMisc();
    EXPECT_EQ(m.EmerTimeOut, 42);
    EXPECT_EQ(m.SystemID, QStringLiteral("ABC"));
}

TEST_F(FeatureTables, AMissingRowIsAFailureNotASilentSuccess)
{
    openConfig();
    db.exec(QStringLiteral("DELETE FROM FILETYPE WHERE FileNo=1"));
    EXPECT_THROW(ReadFileType(1), DbError);
    EXPECT_THROW(WriteFileType(1, {1, std::nullopt, std::nullopt, std::nullopt}), DbError);
    db.exec(QStringLiteral("DELETE FROM MISC"));
    EXPECT_THROW(ReadMisc(), DbError);
    EXPECT_THROW(WriteMisc({{"EmerTimeOut", 1}}), DbError);
}

class QueueTimeout : public WindowFixture
{
};

TEST_F(QueueTimeout, TheListShowsOneToNinetyNine)
{
    openConfig();
    // 0 and 120 have no entry in the list, so the box stays blank; OK without an edit must leave
    // such a value as it was.
    for (const auto& [stored, shown] : {std::pair{1, "1"}, {99, "99"}, {0, ""}, {120, ""}}) {
        setMisc("EmerTimeOut", stored);
        auto* w = open<frmQueueTimeout>("mnuQueueTimeout", "frmQueueTimeout");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->cboTimeout->count(), 99);
        EXPECT_EQ(w->cboTimeout->currentText(), QString::fromLatin1(shown)) << stored;
        EXPECT_FALSE(w->InfoChanged());
        w->cmdOK->click();
        EXPECT_EQ(misc("EmerTimeOut").toInt(), stored);
    }
    auto* w = open<frmQueueTimeout>("mnuQueueTimeout", "frmQueueTimeout");
    // The list starts at 1, so index 98 is the entry 99.
    w->cboTimeout->setCurrentIndex(98);
    w->cmdOK->click();
    EXPECT_EQ(misc("EmerTimeOut").toInt(), 99);
}

} // namespace
} // namespace qmb::test
