#ifndef QM_MATERIAL_H
#define QM_MATERIAL_H

#include "base/color.h"

// Surface colours for lit 3-D drawing.
struct TMaterial {
    TColor diffuse;
    TColor ambient;
    TColor specular;
    TColor emissive;
    float power = 0;
};

#endif
