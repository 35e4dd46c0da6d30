#ifndef QM_COLOR_H
#define QM_COLOR_H

// A colour of four floats, each nominally from 0 to 1. A plain record.
struct TColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

#endif
