/*
 * Checks the byte queue of the link and the reading of revision texts, both without a controller
 * or a fixture. The queue tests cover its limits: empty, full, and passing the end of the ring.
 * Bytes must come out in the order they went in.
 */
#include "link/CircularByteArray.h"
#include "link/modNetQMBUtility.h"

#include <gtest/gtest.h>

using namespace qmb;

TEST(CircularByteArray, NewAndClearedQueuesAreEmpty)
{
    CircularByteArray q;
    EXPECT_TRUE(q.EmptyArray());
    EXPECT_FALSE(q.FullArray());
    EXPECT_EQ(q.Size(), 0);
    q.Enq(1);
    q.ClearArray();
    EXPECT_TRUE(q.EmptyArray());
    EXPECT_EQ(q.Size(), 0);
}

TEST(CircularByteArray, HoldsAtMost4095AndKeepsTheOldestWhenFull)
{
    CircularByteArray q;
    q.ClearArray();
    // The cast keeps the low eight bits, so the pattern repeats every 256 bytes: 4094 is stored as
    // 254.
    for (int i = 0; i < 4095; ++i)
        q.Enq(static_cast<std::uint8_t>(i));
    EXPECT_TRUE(q.FullArray());
    EXPECT_EQ(q.Size(), 4095);
    q.Enq(0xEE); // dropped: the ring must not wrap over unread bytes
    EXPECT_EQ(q.Size(), 4095);
    for (int i = 0; i < 4095; ++i)
        ASSERT_EQ(q.Deq(), static_cast<std::uint8_t>(i)) << i;
    EXPECT_TRUE(q.EmptyArray());
}

TEST(CircularByteArray, WrapsAroundTheLastSlotInOrder)
{
    CircularByteArray q;
    q.ClearArray();
    // Moves both ends of the empty queue close to the end of the ring, so that the ten bytes below
    // run over it.
    for (int i = 0; i < 4090; ++i) {
        q.Enq(0);
        q.Deq();
    }
    for (int i = 1; i <= 10; ++i)
        q.Enq(static_cast<std::uint8_t>(i));
    EXPECT_EQ(q.Size(), 10);
    // Positions count from 1 at the oldest byte.
    EXPECT_EQ(q.GetByte(1), 1);
    EXPECT_EQ(q.GetByte(10), 10);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(q.Deq(), i);
    EXPECT_EQ(q.Size(), 0);
}

TEST(CircularByteArray, GetBytePeeksWithoutRemoving)
{
    CircularByteArray q;
    q.Enq(65);
    q.Enq(66);
    EXPECT_EQ(q.GetByte(1), 65);
    EXPECT_EQ(q.GetByte(2), 66);
    EXPECT_EQ(q.Size(), 2);
}

TEST(CircularByteArray, DeqOnEmptyLeavesTheQueueIntact)
{
    CircularByteArray q;
    // An empty queue also gives 0, so a caller must check the size to tell it from a stored 0.
    EXPECT_EQ(q.Deq(), 0);
    EXPECT_EQ(q.Size(), 0);
    q.Enq(9);
    EXPECT_EQ(q.Deq(), 9);
}

TEST(RevToSingle, ReadsOnlyTheTwoRevisionForms)
{
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"R5.08", 5.08f}, {"r5.08", 5.08f}, {"(5.08)", 5.08f}, {"R4.01", 4.01f}, {"(5.00)", 5.0f},
        {"5.08", 0.0f},   {"R5.0.8", 0.0f}, {"(5.08", 0.0f},   {"", 0.0f},       {"R", 0.0f},
        {"()", 0.0f},     {"R.", 0.0f},     {"Rx1", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RevToSingle(QString::fromLatin1(c.text)), c.value) << c.text;
    // The parsed value must not round to just below the constant, or version 5.08 would fail its
    // own check.
    EXPECT_TRUE(RevToSingle(QStringLiteral("(5.08)")) >= kVer5_08);
}
