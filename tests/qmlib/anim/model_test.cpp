/*
 * Builds mesh files in memory, writes them to the fixture's folder and checks what TModel makes of
 * them: values scaled to floats, sharing by name, the Release and Restore cycle, and the refusal
 * of damaged files.
 */
#include "qmlib/anim/animfixture.h"

#include "asset/assetmanager.h"
#include "anim/model.h"

using namespace animtest;

namespace {

// Low byte first: 258 gives the bytes 2 and 1.
std::string U16(unsigned v) { return std::string{char(v & 0xFF), char(v >> 8 & 0xFF)}; }

// A mesh file: the vertices as eight values each, then the indices.
std::string Mesh(const std::vector<std::vector<int>>& vertices, const std::vector<unsigned>& indices,
                 unsigned triangles)
{
    // The triangle count is passed apart from the indices, so that a test can write a header that
    // disagrees with the data.
    std::string b = "TRIS" + U16(unsigned(vertices.size())) + U16(triangles);
    for (const auto& v : vertices)
        for (int x : v)
            b += U16(unsigned(x) & 0xFFFF);
    for (unsigned i : indices)
        b += U16(i);
    return b;
}

class ModelTest : public AnimTest {};

TEST_F(ModelTest, LoadsValuesInThousandths)
{
    // -1000 is stored as 64536 and must be read back as signed; the index 65535 must stay
    // unsigned.
    Write("m/tri.mesh", Mesh({{-1000, 32767, 1, 2, 3, 4, 500, -32768}, {0, 0, 0, 0, 0, 0, 0, 0}}, {0, 1, 65535}, 1));
    auto m = TModel::Get("m/tri.mesh");
    ASSERT_TRUE(m);
    const TModel::Mesh* mesh = m->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertexCount, 2);
    ASSERT_EQ(mesh->indexCount, 3);
    const TGLVertexTNV& v = mesh->vertices[0];
    EXPECT_FLOAT_EQ(v.x, -1.0f);
    EXPECT_FLOAT_EQ(v.y, 32.767f);
    EXPECT_FLOAT_EQ(v.nz, 0.004f);
    EXPECT_FLOAT_EQ(v.u, 0.5f);
    EXPECT_FLOAT_EQ(v.v, -32.768f);
    EXPECT_EQ(mesh->indices[2], 65535);
    EXPECT_STREQ(mesh->fileName.c_str(), "m/tri.mesh");
    // Shared while held.
    EXPECT_EQ(TModel::Get("m/tri.mesh"), m);

    // Release drops the vertices; Restore reads the file again from the
    // stored name.
    m->Release();
    EXPECT_TRUE(m->GetMesh()->vertices.empty());
    EXPECT_EQ(m->GetMesh()->indexCount, 3);
    m->Restore();
    ASSERT_NE(m->GetMesh(), nullptr);
    ASSERT_EQ(m->GetMesh()->vertices.size(), 2u);
    EXPECT_FLOAT_EQ(m->GetMesh()->vertices[0].y, 32.767f);
    EXPECT_STREQ(m->GetMesh()->fileName.c_str(), "m/tri.mesh");
    // Unlike Release, which keeps the mesh with its name and index count, Free drops the mesh
    // itself, so Restore has no name to read from.
    m->Free();
    EXPECT_EQ(m->GetMesh(), nullptr);
    m->Restore();  // nothing to restore
    EXPECT_EQ(m->GetMesh(), nullptr);
}

TEST_F(ModelTest, RefusesWhatItCannotRead)
{
    Write("m/empty.mesh", Mesh({}, {}, 0));
    auto empty = TModel::Get("m/empty.mesh");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetMesh()->vertexCount, 0);
    EXPECT_STREQ(empty->GetMesh()->fileName.c_str(), "m/empty.mesh");

    Write("m/notris.mesh", "TRIX" + U16(0) + U16(0));
    Write("m/short.mesh", "TR");
    Write("m/cut.mesh", Mesh({{1, 2, 3, 4, 5, 6, 7, 8}}, {0, 0}, 1));     // one index short
    // 65535 triangles would need 196605 indices, and the file ends after the vertex.
    Write("m/counts.mesh", Mesh({{1, 2, 3, 4, 5, 6, 7, 8}}, {}, 65535));  // triangles beyond the file
    Write("m/header.mesh", "TRIS" + U16(1));
    // Same bytes as empty.mesh, which loads, so the name alone makes the difference.
    Write("m/other.bin", Mesh({}, {}, 0));
    for (const char* name : {"m/notris.mesh", "m/short.mesh", "m/cut.mesh", "m/counts.mesh", "m/header.mesh",
                             "m/other.bin", "m/missing.mesh"}) {
        EXPECT_FALSE(TModel::Get(name)) << name;
        TModel m;
        EXPECT_FALSE(m.Init(name)) << name;
    }
}

} // namespace
