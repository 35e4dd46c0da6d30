#ifndef QM_VERTEXSET_H
#define QM_VERTEXSET_H

#include "base/color32.h"

// A vertex already in screen coordinates (x right, y down) with its colour:
// the layout of format 2 (and 1). 32 bytes; rhw and the second colour are
// not read by the display.
struct TTransformedLitVert {
    float x = 0, y = 0, z = 0;
    float rhw = 1;
    TColor32 diffuse;   // bytes red, green, blue, alpha
    TColor32 specular;
    float u = 0, v = 0;
};

// The same layout, filled by the glyph rasteriser.
struct TPreScaledTransformedLitVert : TTransformedLitVert {};

// Format 0: position, normal, texture coordinates.
struct TUntransformedVert {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;
};

static_assert(sizeof(TTransformedLitVert) == 32, "vertices are 32 bytes");
static_assert(sizeof(TPreScaledTransformedLitVert) == 32, "vertices are 32 bytes");
static_assert(sizeof(TUntransformedVert) == 32, "vertices are 32 bytes");

// A handle over a caller-owned array of 32-byte vertices: its format (0, 1
// or 2, see above) and how many to draw. The vertices must outlive every
// draw of the set; the set never frees them. Not copyable.
class TVertexSet {
public:
    enum { kStride = 32 };

    TVertexSet(TTransformedLitVert* vertices, int count);
    TVertexSet(TPreScaledTransformedLitVert* vertices, int count);
    TVertexSet(TUntransformedVert* vertices, int count);
    ~TVertexSet();
    TVertexSet(const TVertexSet&) = delete;
    TVertexSet& operator=(const TVertexSet&) = delete;

    void SetCount(int count);

    int GetFormat() const;
    const void* GetVertices() const;
    int GetCount() const;

private:
    struct Record;
    Record* mRecord;
};

#endif
