#ifndef QM_LIGHT_H
#define QM_LIGHT_H

#include "base/color.h"
#include "base/vec3.h"

// A light for 3-D drawing. The trailing values (range, falloff,
// attenuation, cone angles) are kept for scenes but not used by the GL
// display.
struct TLight {
    enum EType { kDirectional = 0, kPoint = 1, kSpot = 2 };

    int type = kDirectional;
    TColor diffuse;
    TColor specular;
    TColor ambient;
    TVec3 position;
    TVec3 direction;
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
};

#endif
