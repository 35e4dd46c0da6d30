/*
 * Builds and combines 4x4 float matrices for row vectors: a point stands on the left, translation
 * sits in the bottom row, and a * b applies a first, then b. Scale and RotateAxis append their
 * step to what the matrix already does, while LookAt, Orthogonal and Perspective replace its
 * contents. These builders return the matrix itself, so calls can be chained.
 */
#include "gl/mat4.h"

#include <cmath>

TMat4::TMat4()
    : TMat4(1, 0, 0, 0,
            0, 1, 0, 0,
            0, 0, 1, 0,
            0, 0, 0, 1)
{
}

TMat4::TMat4(float m00, float m01, float m02, float m03,
             float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23,
             float m30, float m31, float m32, float m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
{
}

TMat4 operator*(const TMat4& a, const TMat4& b)
{
    // The sum goes into a separate matrix because callers assign the product back to one of its
    // own factors.
    TMat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a(i, k) * b(k, j);
            r(i, j) = sum;
        }
    }
    return r;
}

TVec4 operator*(const TVec4& v, const TMat4& m)
{
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = v.x * m(0, c) + v.y * m(1, c) + v.z * m(2, c) + v.w * m(3, c);
    return TVec4(r[0], r[1], r[2], r[3]);
}

// Despite the written order, p is used as a row vector with w = 1, so translation applies to it.
TVec3 operator*(const TMat4& m, const TVec3& p)
{
    return (TVec4(p, 1) * m).Projection();
}

TMat4& TMat4::Scale(float x, float y, float z)
{
    *this = *this * TMat4(x, 0, 0, 0,
                          0, y, 0, 0,
                          0, 0, z, 0,
                          0, 0, 0, 1);
    return *this;
}

TMat4& TMat4::RotateAxis(const TVec3& axis, float angle)
{
    // The axis must have unit length, as nothing here normalizes it. About the y axis, a quarter
    // turn takes (0, 0, 1) to (1, 0, 0).
    const float c = cosf(angle);
    const float s = sinf(angle);
    const float t = 1 - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    *this = *this * TMat4(t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
                          t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
                          t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
                          0,                 0,                 0,                 1);
    return *this;
}

TMat4& TMat4::RotateY(float angle)
{
    return RotateAxis(TVec3(0, 1, 0), angle);
}

TMat4& TMat4::LookAt(const TVec3& eye, const TVec3& at, const TVec3& up)
{
    // The eye lands on the origin and the view direction on +z. up must not be parallel to that
    // direction, or the cross product is zero and gives no x axis.
    TVec3 zAxis = at - eye;
    zAxis.Normalize();
    TVec3 xAxis = CrossProduct(up, zAxis);
    xAxis.Normalize();
    const TVec3 yAxis = CrossProduct(zAxis, xAxis);
    *this = TMat4(xAxis.x, yAxis.x, zAxis.x, 0,
                  xAxis.y, yAxis.y, zAxis.y, 0,
                  xAxis.z, yAxis.z, zAxis.z, 0,
                  -DotProduct(xAxis, eye), -DotProduct(yAxis, eye), -DotProduct(zAxis, eye), 1);
    return *this;
}

// Depth zNear maps to 0 and zFar to 1.
TMat4& TMat4::Orthogonal(float left, float right, float bottom, float top, float zNear, float zFar)
{
    *this = TMat4(2 / (right - left), 0, 0, 0,
                  0, 2 / (top - bottom), 0, 0,
                  0, 0, 1 / (zFar - zNear), 0,
                  0, 0, zNear / (zNear - zFar), 1);
    return *this;
}

TMat4& TMat4::Perspective(float zNear, float zFar, float fovY, float aspect)
{
    // The cotangent of half the vertical angle in radians; 90 degrees gives 1. The matrix copies z
    // into w, and after division by w depth runs from 0 at zNear to 1 at zFar.
    const float ys = cosf(fovY / 2) / sinf(fovY / 2);
    *this = TMat4(ys / aspect, 0, 0, 0,
                  0, ys, 0, 0,
                  0, 0, zFar / (zFar - zNear), 1,
                  0, 0, -zNear * zFar / (zFar - zNear), 0);
    return *this;
}
