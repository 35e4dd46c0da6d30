/*
 * Supplies a ray against triangle test and a fallback display query that reports a size of zero.
 */
#include "gl/displayhandler.h"

#include "base/vec3.h"

bool TDisplayHandler::IntersectTriangle(TVec3* origin, TVec3* direction, TVec3* a, TVec3* b, TVec3* c,
                                        float* distance, TVec3* hit)
{
    if (!origin || !direction || !a || !b || !c)
        return false;
    const TVec3 e1 = *b - *a;
    const TVec3 e2 = *c - *a;
    const TVec3 p = CrossProduct(*direction, e2);
    float det = DotProduct(e1, p);
    TVec3 t;
    // Flipping t along with det keeps det positive, so the range tests on u and v work for both
    // facings of the triangle.
    if (det > 0) {
        t = *origin - *a;
    } else {
        t = *a - *origin;
        det = -det;
    }
    if (det < 0.0001f)
        return false;
    const float u = DotProduct(t, p);
    if (u < 0 || u > det)
        return false;
    const TVec3 q = CrossProduct(t, e1);
    const float v = DotProduct(*direction, q);
    if (v < 0 || u + v > det)
        return false;
    // Measured in lengths of direction: a plane 4 units away along (0, 0, 2) gives 2.
    if (distance)
        *distance = DotProduct(e2, q) / det;
    if (hit)
        *hit = *a + (u / det) * e1 + (v / det) * e2;
    return true;
}

void TDisplayHandler::GetDisplay(int* width, int* height, bool* fullscreen)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (fullscreen)
        *fullscreen = IsFullscreen();
}
