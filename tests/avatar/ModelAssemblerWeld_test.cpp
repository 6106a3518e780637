// The hashed weld against the plain search of the unique list: the default avatar wearing its
// hat, and a randomised mesh whose points crowd around the weld distance and the hash's cell
// edges, merge into the same mesh either way.
#include "DefaultData.h"
#include "avatar/ModelAssembler.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Import3ds.h"
#include "tests/avatar/ModelAssemblerFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using assembler_fixture::AssemblerTest;

void ExpectSameMesh(const EngineObject* hashed, const EngineObject* plain) {
    ASSERT_NE(hashed, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(hashed->vertexCount, plain->vertexCount);
    ASSERT_EQ(hashed->faceCount, plain->faceCount);
    ASSERT_EQ(hashed->nodeCount, plain->nodeCount);
    for (uint32_t n = 0; n < plain->nodeCount; ++n) {
        EXPECT_EQ(hashed->Nodes()[n].vertexCount, plain->Nodes()[n].vertexCount) << "node " << n;
    }
    EXPECT_EQ(std::memcmp(hashed->Vertices(), plain->Vertices(),
                          sizeof(EngineVertex) * plain->vertexCount),
              0);
    EXPECT_EQ(std::memcmp(static_cast<const void*>(hashed->Faces()),
                          static_cast<const void*>(plain->Faces()),
                          sizeof(EngineFace) * plain->faceCount),
              0);
}

class WeldTest : public AssemblerTest {
  protected:
    void SetUp() override {
        AssemblerTest::SetUp();
        plain = std::make_unique<ModelAssembler>();
        plain->quadraticWeld = true;
    }
    void TearDown() override {
        plain.reset();
        AssemblerTest::TearDown();
    }
    std::unique_ptr<ModelAssembler> plain;
};

TEST_F(WeldTest, TheDefaultAvatarWearingItsHatMergesAlike) {
    const std::string data = DefaultData::Folder();
    for (ModelAssembler* a : {assembler.get(), plain.get()}) {
        ASSERT_NE(a->SetBaseMesh(Import3dsAccessory(data + "avatar.3ds"), 1.0f), nullptr);
        const int hat = a->WearElement(data + "Collections\\chapeau_av.3DS");
        ASSERT_GE(hat, 0);
        a->PutOn(hat);
    }
    ASSERT_GT(plain->MergedMesh()->vertexCount, 100u);
    ExpectSameMesh(assembler->MergedMesh(), plain->MergedMesh());
}

// Parts in a tree (a root, siblings under it, a child of one sibling) whose vertices lie near a
// coarse lattice, jittered by up to twice the weld distance, so that many pairs fall just inside
// or just outside it and straddle the cell edges of the hash.
EngineObject* CrowdedMesh(uint32_t seed) {
    constexpr uint32_t parts = 6, perPart = 400;
    EngineObject* mesh = CreateEngineObject(parts, parts * perPart, 1, parts * perPart / 3);
    if (!mesh) {
        return nullptr;
    }
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    EngineNode* nodes = mesh->Nodes();
    EngineVertex* vertex = mesh->Vertices();
    EngineFace* face = mesh->Faces();
    const int parent[parts] = {-1, 0, 0, 0, 1, 4};
    for (uint32_t n = 0; n < parts; ++n) {
        CopyEngineName(nodes[n].name, ("part" + std::to_string(n)).c_str());
        mesh->AttachNode(&nodes[n], parent[n] >= 0 ? &nodes[parent[n]] : nullptr);
        nodes[n].vertexCount = perPart;
        nodes[n].firstVertex.Set(vertex);
        const uint32_t first = static_cast<uint32_t>(vertex - mesh->Vertices());
        for (uint32_t v = 0; v < perPart; ++v, ++vertex) {
            auto coordinate = [&next]() {
                const float lattice = static_cast<float>(next() % 6) * 0.04f - 0.1f;
                const float jitter = (static_cast<float>(next() % 2001) - 1000.0f) * 2e-5f;
                return lattice + jitter;
            };
            const float x = coordinate(), y = coordinate(), z = coordinate();
            *vertex = EngineVertex{x, y, z, first + v};
        }
        nodes[n].faceCount = perPart / 3;
        nodes[n].firstFace.Set(face);
        for (uint32_t f = 0; f < perPart / 3; ++f, ++face) {
            face->node = static_cast<uint8_t>(n);
            for (uint32_t c = 0; c < 3; ++c) {
                face->corner[c].vertex = static_cast<uint16_t>(first + 3 * f + c);
            }
        }
    }
    return mesh;
}

TEST_F(WeldTest, ARandomisedCrowdedMeshMergesAlike) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        ASSERT_NE(assembler->SetBaseMesh(CrowdedMesh(seed), 1.0f), nullptr);
        ASSERT_NE(plain->SetBaseMesh(CrowdedMesh(seed), 1.0f), nullptr);
        // The lattice holds 216 places: most vertices are welded, but not all of a place's.
        EXPECT_LT(plain->MergedMesh()->vertexCount, 2400u);
        EXPECT_GT(plain->MergedMesh()->vertexCount, 216u);
        ExpectSameMesh(assembler->MergedMesh(), plain->MergedMesh());
    }
}

} // namespace
