#ifndef QM_COLOR_H
#define QM_COLOR_H

// A colour of four floats, each nominally from 0 to 1. A plain record; where
// an operation takes a pointer to one, null means no colour.
struct TColor {
    constexpr TColor() = default;
    constexpr TColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

inline bool operator==(const TColor& x, const TColor& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const TColor& x, const TColor& y) { return !(x == y); }

#endif
