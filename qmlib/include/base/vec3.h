/*
 * Three floats with component-wise arithmetic, serving as points and as directions. Nothing here
 * keeps the length at 1, so code that needs a unit vector calls Normalize after its last change.
 */
#ifndef QM_VEC3_H
#define QM_VEC3_H

class TVec3 {
public:
    TVec3() : x(0), y(0), z(0) {}
    TVec3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    float Length() const;
    // Divides by the length unless it is exactly 0; returns the vector.
    TVec3& Normalize();

    TVec3& operator+=(const TVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    TVec3& operator-=(const TVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    TVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }

    float x;
    float y;
    float z;
};

inline TVec3 operator+(const TVec3& a, const TVec3& b) { return TVec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline TVec3 operator-(const TVec3& a, const TVec3& b) { return TVec3(a.x - b.x, a.y - b.y, a.z - b.z); }
// Flips each sign, so a component of 0 becomes -0, which still compares equal to 0.
inline TVec3 operator-(const TVec3& v) { return TVec3(-v.x, -v.y, -v.z); }
inline TVec3 operator*(float s, const TVec3& v) { return TVec3(s * v.x, s * v.y, s * v.z); }
inline TVec3 operator*(const TVec3& v, float s) { return TVec3(v.x * s, v.y * s, v.z * s); }
// Exact, with no tolerance for rounding; a NaN component makes a vector unequal even to itself,
// and operator!= then gives true.
inline bool operator==(const TVec3& a, const TVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const TVec3& a, const TVec3& b) { return !(a == b); }

float DotProduct(const TVec3& a, const TVec3& b);
TVec3 CrossProduct(const TVec3& a, const TVec3& b);

#endif
