/*
 * Supplies vector length, normalising, dot and cross products; Length and Normalize both rest on
 * DotProduct.
 */
#include "base/vec3.h"

#include <cmath>

float TVec3::Length() const
{
    return std::sqrt(DotProduct(*this, *this));
}

TVec3& TVec3::Normalize()
{
    const float len = Length();
    // A zero vector is left unchanged, which avoids dividing by zero.
    if (len != 0) {
        x /= len;
        y /= len;
        z /= len;
    }
    return *this;
}

float DotProduct(const TVec3& a, const TVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TVec3 CrossProduct(const TVec3& a, const TVec3& b)
{
    return TVec3(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - a.y * b.x);
}
