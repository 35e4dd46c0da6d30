#ifndef QM_VEC4_H
#define QM_VEC4_H

#include "base/vec3.h"

// Homogeneous coordinates.
class TVec4 {
public:
    TVec4() : x(0), y(0), z(0), w(0) {}
    TVec4(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}
    TVec4(const TVec3& v, float pw) : x(v.x), y(v.y), z(v.z), w(pw) {}

    // (x/w, y/w, z/w); w = 0 gives infinities or NaNs.
    TVec3 Projection() const { return TVec3(x / w, y / w, z / w); }

    float x;
    float y;
    float z;
    float w;
};

#endif
