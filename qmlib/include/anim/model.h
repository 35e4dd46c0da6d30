#ifndef QM_MODEL_H
#define QM_MODEL_H

// A triangle mesh loaded from a ".mesh" file, held as a shared asset.
//
// The file (little-endian): "TRIS", vertex count V and triangle count T
// (unsigned 16-bit), V records of eight signed 16-bit values in thousandths
// (position x y z, normal x y z, texture u v), then 3 * T unsigned 16-bit
// vertex indices. A file that cannot hold what its counts promise does not
// load.
//
// Nothing draws models; they only load, keep, release and restore their data.

#include "asset/asset.h"
#include "base/str.h"

#include <cstdint>
#include <memory>
#include <vector>

// One vertex in memory: texture coordinates, normal, position.
struct TGLVertexTNV {
    float u = 0, v = 0;
    float nx = 0, ny = 0, nz = 0;
    float x = 0, y = 0, z = 0;
};

class TModel : public TAsset {
public:
    struct Mesh {
        std::vector<TGLVertexTNV> vertices;
        int vertexCount = 0;
        std::vector<unsigned short> indices;
        int indexCount = 0;
        str fileName;
    };

    static std::intptr_t ClassId();
    bool IsKindOf(std::intptr_t id) const override;

    TModel();
    ~TModel() override;

    // The model of that name, loaded on first request; empty when it cannot
    // be loaded.
    static std::shared_ptr<TModel> Get(str name);

    // Loads the mesh file; false for a name without ".mesh", a missing file,
    // a wrong magic or counts beyond the file.
    bool Init(const char* name);
    // Frees the mesh data.
    void Free();
    // Drops the vertices; indices, counts and name stay.
    void Release() override;
    // Loads the file again from the stored name (with mesh data present).
    void Restore() override;

    // Null before loading and after Free.
    const Mesh* GetMesh() const { return mMesh; }

private:
    Mesh* mMesh;
};

// Makes the asset maps load models by name (TModel::Get).
void RegisterModelLoader();

#endif
