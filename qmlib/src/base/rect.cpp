/*
 * Computes the bounding box and the overlap of two rectangles; each result is built apart first,
 * so an argument may be this very object.
 */
#include "base/rect.h"

TRect& TRect::Union(const TRect& a, const TRect& b)
{
    const TRect r(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                  a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
    *this = r;
    return *this;
}

// Rectangles that do not meet give an inverted result: 0..10 and 20..30 yield left 20 and right
// 10.
TRect& TRect::Intersect(const TRect& a, const TRect& b)
{
    const TRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                  a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    *this = r;
    return *this;
}
