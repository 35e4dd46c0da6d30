/*
 * Checks small value types: float vectors, integer rectangles, and a colour packed into 32 bits.
 * Each test builds its values in place and shares no state with the others, so order does not
 * matter. Vector results are mostly compared exactly, which works because the inputs are small
 * whole numbers; normalised parts use a float tolerance. The edge cases fix what happens with NaN,
 * a zero vector, a zero divisor and rectangles that do not meet.
 */
#include "base/color.h"
#include "base/color32.h"
#include "base/point.h"
#include "base/rect.h"
#include "base/vec2.h"
#include "base/vec3.h"
#include "base/vec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(Vec, ArithmeticAndProducts)
{
    EXPECT_EQ(TVec3(0, 0, 1), CrossProduct(TVec3(1, 0, 0), TVec3(0, 1, 0)));
    EXPECT_EQ(TVec3(0, 0, -1), CrossProduct(TVec3(0, 1, 0), TVec3(1, 0, 0)));
    EXPECT_EQ(TVec3(-3, 6, -3), CrossProduct(TVec3(1, 2, 3), TVec3(4, 5, 6)));
    EXPECT_FLOAT_EQ(32, DotProduct(TVec3(1, 2, 3), TVec3(4, 5, 6)));
    EXPECT_EQ(TVec3(5, 7, 9), TVec3(1, 2, 3) + TVec3(4, 5, 6));
    EXPECT_EQ(TVec3(-3, -3, -3), TVec3(1, 2, 3) - TVec3(4, 5, 6));
    EXPECT_EQ(TVec3(2, 4, 6), 2.0f * TVec3(1, 2, 3));
    EXPECT_EQ(TVec2(4, 6), TVec2(1, 2) + TVec2(3, 4));
    EXPECT_EQ(TVec2(-2, -2), TVec2(1, 2) - TVec2(3, 4));
    EXPECT_EQ(TVec3(0, 0, 0), TVec3());
    EXPECT_EQ(0, TVec4().w);
}

TEST(Vec, InequalityCountsNaNAsDifferent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(TVec2(1, 2) != TVec2(1, 2));
    EXPECT_TRUE(TVec2(1, 2) != TVec2(1, 3));
    EXPECT_TRUE(TVec2(0, 2) != TVec2(1, 2));
    // NaN differs from itself, so a vector holding one is unequal even to a copy of itself.
    EXPECT_TRUE(TVec2(nan, 2) != TVec2(nan, 2));
}

TEST(Vec, Normalize)
{
    TVec3 zero;
    // Normalize returns the vector it was called on, and a zero vector stays zero instead of being
    // divided by its length of 0.
    EXPECT_EQ(&zero, &zero.Normalize());
    EXPECT_EQ(TVec3(0, 0, 0), zero);

    TVec3 v(3, 0, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(0.6f, v.x);
    EXPECT_FLOAT_EQ(0.0f, v.y);
    EXPECT_FLOAT_EQ(0.8f, v.z);
}

TEST(Vec, Projection)
{
    const TVec3 p = TVec4(TVec3(2, 4, 6), 2).Projection();
    EXPECT_EQ(TVec3(1, 2, 3), p);
    // With w at 0 the division is still carried out: 1/0 gives +infinity, -1/0 gives -infinity and
    // 0/0 gives NaN.
    const TVec3 inf = TVec4(1, -1, 0, 0).Projection();
    EXPECT_TRUE(std::isinf(inf.x) && inf.x > 0);
    EXPECT_TRUE(std::isinf(inf.y) && inf.y < 0);
    EXPECT_TRUE(std::isnan(inf.z));
}

TEST(Rect, UnionAndIntersect)
{
    const TRect a(0, 0, 10, 10), b(5, 5, 20, 8);
    TRect r;
    EXPECT_EQ(TRect(0, 0, 20, 10), r.Union(a, b));
    EXPECT_EQ(TRect(5, 5, 10, 8), r.Intersect(a, b));
    // Rectangles that do not meet give an inverted result, not an empty one: the larger minimum is
    // 20 and the smaller maximum is 10.
    EXPECT_EQ(TRect(20, 20, 10, 10), r.Intersect(a, TRect(20, 20, 30, 30)));
    EXPECT_EQ(&r, &r.Union(a, b));

    // Either argument may be the rectangle itself.
    TRect self(0, 0, 10, 10);
    self.Intersect(self, b);
    EXPECT_EQ(TRect(5, 5, 10, 8), self);
    self.Union(a, self);
    EXPECT_EQ(TRect(0, 0, 10, 10), self);
    EXPECT_EQ(10, self.Width());
    EXPECT_EQ(3, TRect(5, 5, 10, 8).Height());
}

TEST(Color32, PackedLayout)
{
    TColor32 c(1, 2, 3, 4);
    EXPECT_EQ(1, c.Red());
    EXPECT_EQ(2, c.Green());
    EXPECT_EQ(3, c.Blue());
    EXPECT_EQ(4, c.Alpha());
    const unsigned char bytes[4] = { 1, 2, 3, 4 };
    const uint32_t value = c.Value();
    // Red is the lowest byte both in memory and in the number, which holds on a little-endian
    // machine.
    EXPECT_EQ(0, std::memcmp(&value, bytes, 4));
    EXPECT_EQ(0x04030201u, value);

    c.SetAlpha(9);
    EXPECT_EQ(TColor32(1, 2, 3, 9), c);
    EXPECT_EQ(0u, TColor32().Value());
    EXPECT_EQ(TColor32(0x10, 0x20, 0x30, 0x40), TColor32(0x40302010ul));
}

TEST(Color32, FromFloatColour)
{
    struct Case {
        TColor in;
        unsigned char r, g, b, a;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Parts are clamped to 0..1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127,
    // 0.999 gives 254.745 and so 254. NaN ends up as 0.
    const Case cases[] = {
        { { 1, 0.5f, 0, 1 }, 255, 127, 0, 255 },
        { { -0.2f, 1.5f, 0, 0 }, 0, 255, 0, 0 },
        { { 0.999f, 0.001f, 0.25f, 0.75f }, 254, 0, 63, 191 },
        { { nan, 1, 1, 1 }, 0, 255, 255, 255 },
    };
    for (const Case& c : cases) {
        const TColor32 p(c.in);
        EXPECT_EQ(c.r, p.Red());
        EXPECT_EQ(c.g, p.Green());
        EXPECT_EQ(c.b, p.Blue());
        EXPECT_EQ(c.a, p.Alpha());
    }
}
