#ifndef QM_RECT_H
#define QM_RECT_H

#include "base/point.h"

// A rectangle in pixels; right and bottom lie one past the last pixel.
class TRect {
public:
    TRect() : left(0), top(0), right(0), bottom(0) {}
    TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    TRect(const TPoint& topLeft, const TPoint& bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }

    // Bounding box of the two; either may be this rectangle.
    TRect& Union(const TRect& a, const TRect& b);
    // Overlap of the two, not tested for emptiness: disjoint rectangles give
    // right < left or bottom < top. Either may be this rectangle.
    TRect& Intersect(const TRect& a, const TRect& b);

    bool operator==(const TRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const TRect& o) const { return !(*this == o); }

    int left;
    int top;
    int right;
    int bottom;
};

#endif
