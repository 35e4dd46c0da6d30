/*
 * A pair of floats with component-wise arithmetic: the compound operators change the left operand
 * in place and return it for chaining, while the free operators build a new vector and leave both
 * operands alone.
 */
#ifndef QM_VEC2_H
#define QM_VEC2_H

class TVec2 {
public:
    TVec2() : x(0), y(0) {}
    TVec2(float px, float py) : x(px), y(py) {}

    TVec2& operator+=(const TVec2& o) { x += o.x; y += o.y; return *this; }
    TVec2& operator-=(const TVec2& o) { x -= o.x; y -= o.y; return *this; }
    // The factor is a copy, so scaling by the vector's own x works: (2, 3) becomes (4, 6).
    TVec2& operator*=(float s) { x *= s; y *= s; return *this; }

    float x;
    float y;
};

inline TVec2 operator+(const TVec2& a, const TVec2& b) { return TVec2(a.x + b.x, a.y + b.y); }
inline TVec2 operator-(const TVec2& a, const TVec2& b) { return TVec2(a.x - b.x, a.y - b.y); }
inline TVec2 operator*(float s, const TVec2& v) { return TVec2(s * v.x, s * v.y); }
inline TVec2 operator*(const TVec2& v, float s) { return TVec2(v.x * s, v.y * s); }
inline bool operator==(const TVec2& a, const TVec2& b) { return a.x == b.x && a.y == b.y; }
// True when a component differs; NaN counts as different.
inline bool operator!=(const TVec2& a, const TVec2& b) { return a.x != b.x || a.y != b.y; }

#endif
