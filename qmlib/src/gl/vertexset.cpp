/*
 * Pairs a caller's vertex array with its count and a format number picked by the constructor
 * overload. The vertices are not copied, so the array must outlive the set.
 */
#include "gl/vertexset.h"

struct TVertexSet::Record {
    int format;
    const void* vertices;
    int count;
};

TVertexSet::TVertexSet(TTransformedLitVert* vertices, int count) : mRecord(new Record{2, vertices, count}) {}

TVertexSet::TVertexSet(TPreScaledTransformedLitVert* vertices, int count)
    : mRecord(new Record{2, vertices, count})
{
}

TVertexSet::TVertexSet(TUntransformedVert* vertices, int count) : mRecord(new Record{0, vertices, count}) {}

TVertexSet::~TVertexSet()
{
    delete mRecord;
}

void TVertexSet::SetCount(int count)
{
    // Only the number changes; it must not exceed the array's length.
    mRecord->count = count;
}

int TVertexSet::GetFormat() const { return mRecord->format; }
const void* TVertexSet::GetVertices() const { return mRecord->vertices; }
int TVertexSet::GetCount() const { return mRecord->count; }
