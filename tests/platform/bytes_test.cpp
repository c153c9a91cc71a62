/*
 * Tests MemoryBlock's byte access: values are read and written big-endian until
 * setLittleEndian(true), and an access outside the buffer is refused. A refused access returns
 * zero or an empty array, leaves the bytes as they were, and sets a failure flag that
 * clearFailed() resets.
 */
#include "platform/ByteBuffer.h"

#include <gtest/gtest.h>

using platform::MemoryBlock;

TEST(MemoryBlock, BigEndianByDefaultLittleOnRequest)
{
    MemoryBlock b(8);
    b.setUInt32(0, 0x01020304);
    b.setInt16(4, -2);
    EXPECT_EQ(b.bytes().left(6), QByteArray::fromHex("01020304fffe"));
    EXPECT_EQ(b.int16(4), -2);
    EXPECT_EQ(b.uint16(0), 0x0102);
    b.setLittleEndian(true);
    // The bytes 01 02 03 04, read back to front, give 0x04030201.
    EXPECT_EQ(b.uint32(0), 0x04030201u);
    EXPECT_FALSE(b.failed());
}

TEST(MemoryBlock, OutOfRangeAccessIsRefusedAndFlagged)
{
    MemoryBlock b(QByteArray("abcd"));
    struct Case { qint64 offset, length; bool inside; };
    // has() is true only when the whole range lies inside the 4 bytes: {4, 0} is an empty range at
    // the end, and the max cases must not wrap around into range.
    const Case cases[] = {{0, 4, true}, {4, 0, true}, {3, 2, false}, {-1, 1, false},
                          {2, std::numeric_limits<qint64>::max(), false},
                          {std::numeric_limits<qint64>::max(), 1, false}};
    for (const Case &c : cases)
        EXPECT_EQ(b.has(c.offset, c.length), c.inside) << c.offset << "+" << c.length;

    EXPECT_EQ(b.uint32(1), 0u);
    EXPECT_TRUE(b.failed());
    b.clearFailed();
    EXPECT_EQ(b.stringValue(2, 5), QByteArray());
    EXPECT_TRUE(b.failed());
    b.clearFailed();
    b.setUInt16(3, 0xffff);
    EXPECT_TRUE(b.failed());
    EXPECT_EQ(b.bytes(), QByteArray("abcd"));
    EXPECT_EQ(b.stringValue(1, 2), QByteArray("bc"));
}
