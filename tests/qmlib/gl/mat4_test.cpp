/*
 * Pins down the matrix conventions that callers depend on: values stored row by row, points
 * treated as row vectors multiplied from the left, and translation in the last row. Small helpers
 * build one matrix each, and the tests compare them with values worked out by hand, either element
 * by element or by transforming a point. Because of the row vector convention, a product applies
 * its left operand first, and Scale and the rotations append their effect to what the matrix
 * already holds. The last tests cover the projection and view builders, including views with no
 * usable direction.
 */
#include "gl/mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const float kPi = 3.14159265f;

TMat4 Translation(float x, float y, float z)
{
    return TMat4(1, 0, 0, 0,
                 0, 1, 0, 0,
                 0, 0, 1, 0,
                 x, y, z, 1);
}

// Every element differs and equals its own storage index, so a swapped row and column or a wrong
// offset shows up at once.
TMat4 Counting()
{
    return TMat4(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// A tolerance of 0 demands exact equality, which suits results made of small whole numbers; the
// default leaves room for float rounding.
void ExpectMatrixNear(const TMat4& expected, const TMat4& actual, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected(r, c), actual(r, c), tolerance) << "at [" << r << "][" << c << "]";
}

TEST(Mat4, ValuesAreStoredRowByRow)
{
    const TMat4 m = Counting();
    EXPECT_EQ(6.0f, m(1, 2));
    EXPECT_EQ(12.0f, m(3, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(float(i), m.Data()[i]);
    const TVec4 row = m.Row(2);
    EXPECT_EQ(8.0f, row.x);
    EXPECT_EQ(11.0f, row.w);

    ExpectMatrixNear(TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), TMat4());

    // Assigning a matrix to itself must leave its values intact.
    TMat4 copy = m;
    copy = copy;
    ExpectMatrixNear(m, copy, 0);
}

TEST(Mat4, ProductIsRowTimesColumn)
{
    const TMat4 a = Counting();
    ExpectMatrixNear(a, TMat4() * a, 0);
    ExpectMatrixNear(a, a * TMat4(), 0);

    // [0][1] = sum over k of a[0][k] * a[k][1] = 0*1 + 1*5 + 2*9 + 3*13.
    const TMat4 p = a * a;
    EXPECT_EQ(62.0f, p(0, 1));
    // [3][2] = 12*2 + 13*6 + 14*10 + 15*14.
    EXPECT_EQ(452.0f, p(3, 2));

    // A * B applies A first: translating then scaling is not scaling then translating.
    TMat4 s;
    s.Scale(2, 3, 4);
    // The origin moves to (1, 1, 1) and is then scaled to (2, 3, 4). In the other order, scaling
    // leaves the origin alone and the result is (1, 1, 1).
    const TVec3 ts = (Translation(1, 1, 1) * s) * TVec3(0, 0, 0);
    const TVec3 st = (s * Translation(1, 1, 1)) * TVec3(0, 0, 0);
    EXPECT_EQ(2.0f, ts.x);
    EXPECT_EQ(4.0f, ts.z);
    EXPECT_EQ(1.0f, st.x);
    EXPECT_EQ(1.0f, st.z);
}

TEST(Mat4, RowVectorTimesMatrix)
{
    // For x this is 1*0 + 2*4 + 3*8 + 4*12 = 80; each later column adds 1 + 2 + 3 + 4 = 10.
    const TVec4 r = TVec4(1, 2, 3, 4) * Counting();
    // Component c is 1*m[0][c] + 2*m[1][c] + 3*m[2][c] + 4*m[3][c].
    EXPECT_EQ(80.0f, r.x);
    EXPECT_EQ(90.0f, r.y);
    EXPECT_EQ(100.0f, r.z);
    EXPECT_EQ(110.0f, r.w);
}

struct PointCase {
    const char* name;
    TMat4 matrix;
    TVec3 in;
    TVec3 out;
};

// Scale multiplies on the right, so it also scales the translation: (1, 1, 1) becomes (2, 3, 4)
// and then (4, 6, 8).
TMat4 TranslatedThenScaled()
{
    TMat4 m = Translation(1, 2, 3);
    return m.Scale(2, 2, 2);
}

TMat4 Rotated(const TVec3& axis, float angle)
{
    TMat4 m;
    return m.RotateAxis(axis, angle);
}

TMat4 RotatedY(float angle)
{
    TMat4 m;
    return m.RotateY(angle);
}

TMat4 Ortho(float l, float r, float b, float t, float n, float f)
{
    TMat4 m;
    return m.Orthogonal(l, r, b, t, n, f);
}

TMat4 Persp(float n, float f, float fov, float aspect)
{
    TMat4 m;
    return m.Perspective(n, f, fov, aspect);
}

// Starts from a matrix full of other values instead of the identity, so an element that LookAt
// failed to write would show.
TMat4 View(const TVec3& eye, const TVec3& at, const TVec3& up)
{
    TMat4 m = Counting();
    return m.LookAt(eye, at, up);
}

// Each case sends one point through one matrix, including the divide by w. For "perspective x over
// depth" the y scale is 1 and the x scale 1/2, so (4, 2, 2) gives x = 2, y = 2, z = 2 * 10/9 -
// 10/9 = 10/9 and w = 2, hence (1, 1, 5/9). The orthographic cases show that x and y are only
// scaled by 2 / extent, without a shift: 800 * 2/800 = 2. Depth does subtract the near plane: (4 -
// 2) / (6 - 2) = 0.5.
TEST(Mat4, TransformsPoints)
{
    const PointCase cases[] = {
        {"identity", TMat4(), TVec3(1, 2, 3), TVec3(1, 2, 3)},
        {"translation row", Translation(10, 20, 30), TVec3(1, 2, 3), TVec3(11, 22, 33)},
        {"divided by w", TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2), TVec3(2, 4, 6), TVec3(1, 2, 3)},
        {"scale after translation", TranslatedThenScaled(), TVec3(1, 1, 1), TVec3(4, 6, 8)},
        {"rotate y quarter turn", RotatedY(kPi / 2), TVec3(1, 0, 0), TVec3(0, 0, -1)},
        {"rotate y quarter turn, z", RotatedY(kPi / 2), TVec3(0, 0, 1), TVec3(1, 0, 0)},
        {"rotate z quarter turn", Rotated(TVec3(0, 0, 1), kPi / 2), TVec3(1, 0, 0), TVec3(0, 1, 0)},
        {"rotate x quarter turn", Rotated(TVec3(1, 0, 0), kPi / 2), TVec3(0, 1, 0), TVec3(0, 0, 1)},
        {"ortho right edge maps to 2", Ortho(0, 800, 0, 600, 0, 1), TVec3(800, 0, 0), TVec3(2, 0, 0)},
        {"ortho top and depth", Ortho(0, 800, 0, 600, 0, 1), TVec3(0, 600, 0.5f), TVec3(0, 2, 0.5f)},
        {"ortho near offset", Ortho(-1, 1, -1, 1, 2, 6), TVec3(0.5f, -0.5f, 4), TVec3(0.5f, -0.5f, 0.5f)},
        {"perspective near plane", Persp(0.1f, 1000, kPi / 4, 4.0f / 3), TVec3(0, 0, 0.1f), TVec3(0, 0, 0)},
        {"perspective far plane", Persp(0.1f, 1000, kPi / 4, 4.0f / 3), TVec3(0, 0, 1000), TVec3(0, 0, 1)},
        {"perspective x over depth", Persp(1, 10, kPi / 2, 2), TVec3(4, 2, 2), TVec3(1, 1, 5.0f / 9)},
        {"look at from an offset eye", View(TVec3(1, 2, 3), TVec3(1, 2, 4), TVec3(0, 1, 0)), TVec3(1, 2, 3),
         TVec3(0, 0, 0)},
        {"look at along -x", View(TVec3(0, 0, 0), TVec3(-1, 0, 0), TVec3(0, 1, 0)), TVec3(-5, 0, 1),
         TVec3(1, 0, 5)},
    };
    for (const PointCase& c : cases) {
        const TVec3 r = c.matrix * c.in;
        EXPECT_NEAR(c.out.x, r.x, 1e-4f) << c.name;
        EXPECT_NEAR(c.out.y, r.y, 1e-4f) << c.name;
        EXPECT_NEAR(c.out.z, r.z, 1e-4f) << c.name;
    }
}

TEST(Mat4, RotationAxisIsNotNormalised)
{
    // Axis (0, 0, 2), half a turn: c = -1, s = 0, t = 2.
    const TMat4 m = Rotated(TVec3(0, 0, 2), kPi);
    // With z = 2 this is 2*2*2 - 1 = 7, where a unit axis would give 1.
    EXPECT_NEAR(7.0f, m(2, 2), 1e-5f);  // t*z*z + c
    EXPECT_NEAR(-1.0f, m(0, 0), 1e-5f);
    EXPECT_NEAR(1.0f, m(3, 3), 0);

    // Rotations multiply on the right of what is there.
    TMat4 t = Translation(5, 0, 0);
    t.RotateY(kPi / 2);
    // The origin is first moved to (5, 0, 0); the quarter turn about y then takes +x to -z.
    const TVec3 p = t * TVec3(0, 0, 0);
    EXPECT_NEAR(0.0f, p.x, 1e-5f);
    EXPECT_NEAR(-5.0f, p.z, 1e-5f);
}

TEST(Mat4, BuildersOverwriteEveryValue)
{
    // An eye at the origin looking along +z with y up is the identity view.
    ExpectMatrixNear(TMat4(), View(TVec3(0, 0, 0), TVec3(0, 0, 1), TVec3(0, 1, 0)));

    ExpectMatrixNear(TMat4(2.0f / 800, 0, 0, 0,
                           0, 2.0f / 600, 0, 0,
                           0, 0, 1, 0,
                           0, 0, 0, 1),
                     Ortho(0, 800, 0, 600, 0, 1));

    // The y scale is the cotangent of half the field of view; dividing it by the aspect gives the
    // x scale. The 1 at the end of the third row copies depth into w for the later divide.
    const float ys = cosf(0.7853982f / 2) / sinf(0.7853982f / 2);
    const TMat4 p = Persp(0.1f, 1000, 0.7853982f, 2);
    ExpectMatrixNear(TMat4(ys / 2, 0, 0, 0,
                           0, ys, 0, 0,
                           0, 0, 1000 / 999.9f, 1,
                           0, 0, -100 / 999.9f, 0),
                     p);
}

TEST(Mat4, LookAtWithoutDirectionGivesZeroAxes)
{
    // With eye and target equal there is no view direction, so all three axes are zero. The
    // translation, made from the eye's position along those axes, is zero too, and only the corner
    // 1 remains.
    const TMat4 same = View(TVec3(1, 2, 3), TVec3(1, 2, 3), TVec3(0, 1, 0));
    const TMat4 parallel = View(TVec3(0, 0, 0), TVec3(0, 5, 0), TVec3(0, 1, 0));
    ExpectMatrixNear(TMat4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), same);
    // Up along the view direction: x and y axes vanish, z stays.
    ExpectMatrixNear(TMat4(0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1), parallel);
    // Dividing a zero vector by its length would give 0/0, which is NaN, so the zero axes must be
    // reached without that division.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FALSE(std::isnan(same.Data()[i]));
        EXPECT_FALSE(std::isnan(parallel.Data()[i]));
    }
}

}  // namespace
