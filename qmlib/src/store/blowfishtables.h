#ifndef QM_BLOWFISHTABLES_H
#define QM_BLOWFISHTABLES_H

#include <cstdint>

// Blowfish's initial P-array and S-boxes (the hexadecimal digits of pi),
// generated into blowfishtables.cpp.
extern const uint32_t KP[18];
extern const uint32_t KS0[256];
extern const uint32_t KS1[256];
extern const uint32_t KS2[256];
extern const uint32_t KS3[256];

#endif
