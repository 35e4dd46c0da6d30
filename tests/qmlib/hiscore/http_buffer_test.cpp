/*
 * Checks a growable byte buffer with a size limit. Capacity grows by doubling while the text stays
 * null-terminated, and an append that would pass the limit is refused and leaves the contents as
 * they were.
 */
#include "hiscore/httpbuffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(HttpBufferTest, GrowsByDoublingAndStaysTerminated)
{
    THttpBuffer buffer(1 << 20);
    EXPECT_EQ(1u, buffer.Capacity());
    EXPECT_STREQ("", buffer.Data());

    const std::string piece(1000, 'a');
    // The terminator counts towards capacity: 1001 bytes fit in 1024, 2001 need 2048 and 3001 need
    // 4096.
    const size_t capacities[] = {1024, 2048, 4096};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(buffer.Append(piece.data(), piece.size()));
        EXPECT_EQ(capacities[i], buffer.Capacity());
    }
    EXPECT_EQ(3000u, buffer.Size());
    EXPECT_EQ(3000u, std::string(buffer.Data()).size());
    EXPECT_EQ('\0', buffer.Data()[3000]);
}

TEST(HttpBufferTest, LimitRefusesWithoutChange)
{
    // The limit counts content without the terminator, so exactly ten characters fit.
    THttpBuffer buffer(10);
    EXPECT_TRUE(buffer.Append("0123456789", 10));
    EXPECT_FALSE(buffer.Append("x", 1));
    EXPECT_EQ(10u, buffer.Size());
    EXPECT_STREQ("0123456789", buffer.Data());
    EXPECT_TRUE(buffer.Append("", 0));

    THttpBuffer small(4);
    EXPECT_FALSE(small.Append("hello", 5));
    EXPECT_EQ(0u, small.Size());
    EXPECT_FALSE(small.Append(nullptr, 1));
}
