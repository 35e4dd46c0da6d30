/*
 * Loads a mesh file into vertex and index arrays and shares the result by name through the asset
 * manager. Get returns the registered model or else builds one with Init and registers it, and the
 * loader handed to the asset map goes through Get too. Release gives up the vertices, and Restore
 * reads the whole file again under the name kept in the mesh.
 */
#include "anim/model.h"

#include "asset/assetmanager.h"
#include "asset/assetmap.h"
#include "base/debug.h"
#include "platform/platform.h"

#include <cstdio>

namespace {

// Reads little-endian 16-bit values from an open file.
bool ReadU16(FILE* f, unsigned* out)
{
    unsigned char b[2];
    if (std::fread(b, 1, 2, f) != 2)
        return false;
    *out = unsigned(b[0]) | unsigned(b[1]) << 8;
    return true;
}

// Seeks to the end and back, so reading goes on where it was. A failure gives -1, which is below
// any size the caller can need, even 0.
long BytesLeft(FILE* f)
{
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < here)
        return -1;
    return end - here;
}

} // namespace

// The function's own address serves as the class id, so no central list of ids is needed.
std::intptr_t TModel::ClassId() { return reinterpret_cast<std::intptr_t>(&TModel::ClassId); }

bool TModel::IsKindOf(std::intptr_t id) const { return id == ClassId() || TAsset::IsKindOf(id); }

TModel::TModel() : mMesh(nullptr) {}

TModel::~TModel() { Free(); }

void TModel::Free()
{
    delete mMesh;
    mMesh = nullptr;
}

// Swapping with an empty vector gives the memory back, which clear() need not do. The file name
// stays, as Restore depends on it.
void TModel::Release()
{
    if (mMesh)
        std::vector<TGLVertexTNV>().swap(mMesh->vertices);
}

void TModel::Restore()
{
    if (!mMesh)
        return;
    // Init frees the mesh, name included: keep a copy.
    const str name = mMesh->fileName;
    Init(name.c_str());
}

bool TModel::Init(const char* name)
{
    Free();
    const str fileName(name);
    if (fileName.find(".mesh") < 0)
        return false;
    TPlatform* platform = TPlatform::GetInstance();
    char path[512] = "";
    FILE* f = platform ? platform->OpenFile(fileName.c_str(), path) : nullptr;
    if (!f)
        return false;
    mMesh = new Mesh;
    char magic[4] = {0, 0, 0, 0};
    if (std::fread(magic, 1, 4, f) != 4 || magic[0] != 'T' || magic[1] != 'R' || magic[2] != 'I' ||
        magic[3] != 'S') {
        std::fclose(f);
        return false;
    }
    unsigned v = 0, t = 0;
    if (!ReadU16(f, &v) || !ReadU16(f, &t)) {
        WriteDbg("Model %s is cut short", fileName.c_str());
        std::fclose(f);
        return false;
    }
    // A vertex is 8 values of 2 bytes and a triangle is 3: 100 vertices and 50 triangles need 1600
    // + 300 = 1900 bytes. Checking this before the arrays are sized keeps a false count from
    // driving the allocation.
    const long need = 16L * long(v) + 6L * long(t);
    if (BytesLeft(f) < need) {
        WriteDbg("Model %s holds fewer vertices or triangles than it counts", fileName.c_str());
        std::fclose(f);
        return false;
    }
    mMesh->vertexCount = static_cast<int>(v);
    mMesh->indexCount = static_cast<int>(3 * t);
    mMesh->indices.assign(3 * t, 0);
    mMesh->vertices.assign(v, TGLVertexTNV());
    bool ok = true;
    for (TGLVertexTNV& vertex : mMesh->vertices) {
        float* fields[8] = {&vertex.x, &vertex.y, &vertex.z, &vertex.nx, &vertex.ny, &vertex.nz, &vertex.u,
                            &vertex.v};
        for (float* field : fields) {
            // Stays 0 once a read has failed, because ok then skips the later reads. The int16_t
            // cast below brings back the sign: 0xFC18 is -1000 and becomes -1.0.
            unsigned raw = 0;
            ok = ok && ReadU16(f, &raw);
            *field = static_cast<float>(static_cast<int16_t>(raw)) / 1000.0f;
        }
    }
    for (unsigned short& index : mMesh->indices) {
        unsigned raw = 0;
        ok = ok && ReadU16(f, &raw);
        index = static_cast<unsigned short>(raw);
    }
    std::fclose(f);
    if (!ok) {
        WriteDbg("Model %s could not be read", fileName.c_str());
        return false;
    }
    // Set last, so only a fully read mesh carries its name.
    mMesh->fileName = fileName;
    return true;
}

std::shared_ptr<TModel> TModel::Get(str name)
{
    if (std::shared_ptr<TAsset> asset = TAssetManager::GetInstance()->GetAsset(name)) {
        // This check is what makes the static cast valid; a name held by another class gives null
        // and is not replaced.
        if (asset->IsKindOf(ClassId()))
            return std::static_pointer_cast<TModel>(asset);
        WriteDbg("TModel::Get: %s is registered as another kind of asset", name.c_str());
        return nullptr;
    }
    std::shared_ptr<TModel> model(new TModel);
    if (!model->Init(name.c_str()))
        return nullptr;
    TAssetManager::GetInstance()->AddAsset(name, model);
    return model;
}

void RegisterModelLoader()
{
    TAssetMap::SetLoader(TAssetMap::kModelLoader,
                         [](const str& name) -> std::shared_ptr<TAsset> { return TModel::Get(name); });
}
