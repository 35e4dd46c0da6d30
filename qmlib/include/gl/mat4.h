#ifndef QM_MAT4_H
#define QM_MAT4_H

#include "base/vec3.h"
#include "base/vec4.h"

// A 4 by 4 float matrix for row vectors: a point transforms as v' = v * M, the
// translation sits in the fourth row, and A * B applies A first, then B.
// Stored row after row, so Data() can be loaded into GL as it is.
// The builders make left-handed view and projection matrices.
class TMat4 {
public:
    TMat4();  // identity
    TMat4(float m00, float m01, float m02, float m03,
          float m10, float m11, float m12, float m13,
          float m20, float m21, float m22, float m23,
          float m30, float m31, float m32, float m33);
    TMat4(const TMat4& other) = default;
    TMat4& operator=(const TMat4& other) = default;
    ~TMat4() = default;

    float& operator()(int row, int col) { return m[row][col]; }
    float operator()(int row, int col) const { return m[row][col]; }
    TVec4 Row(int row) const { return TVec4(m[row][0], m[row][1], m[row][2], m[row][3]); }

    // The 16 values, row by row.
    float* Data() { return &m[0][0]; }
    const float* Data() const { return &m[0][0]; }

    // this = this * diag(x, y, z, 1).
    TMat4& Scale(float x, float y, float z);
    // this = this * R(axis, angle); the axis is not normalised; radians.
    TMat4& RotateAxis(const TVec3& axis, float angle);
    // RotateAxis((0, 1, 0), angle).
    TMat4& RotateY(float angle);

    // These replace all 16 values.
    TMat4& LookAt(const TVec3& eye, const TVec3& at, const TVec3& up);
    // Scales the box about the origin: no x or y translation.
    TMat4& Orthogonal(float left, float right, float bottom, float top, float zNear, float zFar);
    // Depth near maps to z/w = 0, far to 1.
    TMat4& Perspective(float zNear, float zFar, float fovY, float aspect);

private:
    float m[4][4];
};

TMat4 operator*(const TMat4& a, const TMat4& b);
TVec4 operator*(const TVec4& v, const TMat4& m);
// The point (p, 1) times m as a row vector, divided by its w.
TVec3 operator*(const TMat4& m, const TVec3& p);

#endif
