/*
 * Checks the mesh block: one allocation holding a header followed by nodes, vertices, material
 * table and faces. Links between the records do not depend on the block's address, so its bytes
 * can be copied elsewhere and still be walked. The tests cover layout and size limits, then the
 * operations that change the data in place: scaling, and switching pivots and vertices between
 * parent-relative and absolute. Bounds, cloning and the check applied to stored blocks follow.
 * Most tests compare against a freshly built mesh or a snapshot taken beforehand.
 */
#include "core/scene/EngineObject.h"

#include "MeshFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using mesh_fixture::BuildLegs;

struct MeshDeleter {
    void operator()(EngineObject* mesh) const { FreeEngineObject(mesh); }
};
using MeshPtr = std::unique_ptr<EngineObject, MeshDeleter>;

// Flattens node pivots and then vertex positions into one list, so two states of a mesh can be
// compared value by value.
std::vector<float> Snapshot(const EngineObject* mesh) {
    std::vector<float> values;
    for (uint32_t i = 0; i < mesh->nodeCount; ++i) {
        values.insert(values.end(), mesh->Nodes()[i].pivot, mesh->Nodes()[i].pivot + 3);
    }
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
        const EngineVertex& v = mesh->Vertices()[i];
        values.insert(values.end(), {v.x, v.y, v.z});
    }
    return values;
}

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    // Must be a fatal check, because the loop indexes both lists by the first one's size.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "value " << i;
    }
}

uintptr_t OffsetIn(const void* block, const void* record) {
    // Subtracting char pointers gives the distance in bytes, whatever the record types are.
    return reinterpret_cast<const char*>(record) - reinterpret_cast<const char*>(block);
}

TEST(EngineObjectBlock, ArraysFollowTheHeaderInTheStoredOrder) {
    // Four different counts, so that mixing up two arrays or record sizes changes the total: 124 +
    // 240 + 48 + 16 + 260 = 688 bytes.
    MeshPtr mesh(CreateEngineObject(2, 3, 4, 5));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->totalSize, 124u + 2 * 120 + 3 * 16 + 4 * 4 + 5 * 52);
    EXPECT_EQ(OffsetIn(mesh.get(), mesh->Nodes()), 124u);
    EXPECT_EQ(OffsetIn(mesh.get(), mesh->Vertices()), 124u + 240);
    EXPECT_EQ(OffsetIn(mesh.get(), mesh->MaterialTable()), 124u + 240 + 48);
    EXPECT_EQ(OffsetIn(mesh.get(), mesh->Faces()), 124u + 240 + 48 + 16);
    EXPECT_EQ(mesh->materialTableCopy.Get(), mesh->MaterialTable());
    EXPECT_EQ(mesh->scaleFactor, 1.0f);
    EXPECT_EQ(mesh->Nodes()[1].index, 1u);
    EXPECT_EQ(mesh->Nodes()[1].materialTable.Get(), mesh->MaterialTable());
    EXPECT_EQ(mesh->Faces()[4].flags, ENGINE_FACE_BUILT);
}

TEST(EngineObjectBlock, CountsAFaceCannotNameAreRefused) {
    struct Case {
        uint32_t nodes, vertices, faces;
        EngineObjectResult expected;
    };
    // Each limit is tried at its last accepted value and one above. In the last row the faces
    // alone take 2147483624 bytes, 23 below the signed 32-bit maximum; the header and the other
    // arrays add 296 and push the total over it.
    const Case cases[] = {
        {ENGINE_MAX_NODES, 3, 1, ENGINE_OBJECT_OK},
        {ENGINE_MAX_NODES + 1, 3, 1, ENGINE_OBJECT_TOO_MANY_NODES},
        {1, ENGINE_MAX_VERTICES, 1, ENGINE_OBJECT_OK},
        {1, ENGINE_MAX_VERTICES + 1, 1, ENGINE_OBJECT_TOO_MANY_VERTICES},
        {1, 3, 0x7FFFFFFF / 52, ENGINE_OBJECT_TOO_LARGE},
    };
    for (const Case& c : cases) {
        // Starts as a code that no row expects, so a call that forgets to write its result is
        // noticed.
        EngineObjectResult result = ENGINE_OBJECT_NO_MEMORY;
        MeshPtr mesh(CreateEngineObject(c.nodes, c.vertices, 1, c.faces, &result));
        EXPECT_EQ(result, c.expected) << c.nodes << " nodes, " << c.vertices << " vertices";
        EXPECT_EQ(mesh != nullptr, c.expected == ENGINE_OBJECT_OK);
    }
    EXPECT_STRNE(EngineObjectResultText(ENGINE_OBJECT_TOO_MANY_NODES), "");
}

// The packed cache stores the block as it is in memory; a byte copy at another address must
// still link into itself.
TEST(EngineObjectBlock, AByteCopyElsewhereLinksIntoItself) {
    MeshPtr mesh(BuildLegs());
    ASSERT_TRUE(mesh);
    const size_t size = mesh->totalSize;
    std::vector<char> stored(size + 8);
    // Four bytes into the buffer, so the copy is only required to be aligned to 4.
    char* at = stored.data() + 4;
    std::memcpy(at, static_cast<const void*>(mesh.get()), size);
    // Wipes the original, so a link that still led back to it would read junk instead of passing
    // by luck.
    std::memset(static_cast<void*>(mesh.get()), 0xEE, size);
    const auto* copy = reinterpret_cast<const EngineObject*>(at);
    const EngineNode* nodes = copy->Nodes();
    EXPECT_EQ(reinterpret_cast<const char*>(nodes), at + 124);
    EXPECT_EQ(nodes[1].Parent(), &nodes[0]);
    EXPECT_EQ(nodes[0].FirstChild(), &nodes[1]);
    EXPECT_EQ(nodes[1].NextSibling(), &nodes[2]);
    EXPECT_EQ(nodes[2].Vertices(), copy->Vertices() + 3);
    EXPECT_EQ(nodes[2].Vertices()->z, 0.5f);
}

TEST(EngineObjectScale, SequencesAreRelativeToTheImport) {
    struct Case {
        std::vector<float> scales;
        float expectedFactor;
        float expectedPivotX; // node 1's pivot x, -1 at import
    };
    // Scales are measured from the import, not from the current size, so each call applies new /
    // current. For 0.5, 2, 1 the pivot goes -1, -0.5, -2, -1, and 3 twice gives -3, not -9.
    const Case cases[] = {
        {{2.0f}, 2.0f, -2.0f},
        {{2.0f, 1.0f}, 1.0f, -1.0f},
        {{0.5f, 2.0f, 1.0f}, 1.0f, -1.0f},
        {{1.0f}, 1.0f, -1.0f},
        {{3.0f, 3.0f}, 3.0f, -3.0f},
        // A collapsing or inverting scale is refused and the next one still works.
        {{0.0f, 2.0f}, 2.0f, -2.0f},
        {{2.0f, -1.0f, 1.0f}, 1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        MeshPtr mesh(BuildLegs());
        const std::vector<float> imported = Snapshot(mesh.get());
        for (float s : c.scales) {
            // A refused scale returns false and leaves the factor as it was, which is why the next
            // valid one still lands correctly.
            EXPECT_EQ(mesh->SetScale(s), s > 0.0f) << s;
        }
        EXPECT_EQ(mesh->scaleFactor, c.expectedFactor);
        EXPECT_FLOAT_EQ(mesh->Nodes()[1].pivot[0], c.expectedPivotX);
        if (c.expectedFactor == 1.0f) {
            ExpectNear(Snapshot(mesh.get()), imported);
        }
    }
}

// Comparisons with NaN are false, so a test written as "s <= 0" would let it through; the
// condition has to ask for s > 0.
TEST(EngineObjectScale, NaNIsRefused) {
    MeshPtr mesh(BuildLegs());
    EXPECT_FALSE(mesh->SetScale(std::nanf("")));
    EXPECT_EQ(mesh->scaleFactor, 1.0f);
}

TEST(EngineObjectNodes, OffsetMakesDataAbsoluteAndRecentreUndoesIt) {
    // A chain of three below the root and a second top-level node, so both links are walked.
    MeshPtr mesh(mesh_fixture::BuildMesh({
        {"root", -1, Vector3(10, 0, 0), {Vector3(1, 1, 1)}},
        {"a", 0, Vector3(0, 5, 0), {Vector3(1, 0, 0), Vector3(0, 1, 0)}},
        {"b", 1, Vector3(0, 0, 2), {Vector3(0, 0, 1)}},
        {"c", 0, Vector3(-3, 0, 0), {}},
        {"other", -1, Vector3(0, 0, 7), {Vector3(2, 2, 2)}},
    }));
    const std::vector<float> relative = Snapshot(mesh.get());
    EngineObject::OffsetNodes(mesh.get());
    const EngineNode* nodes = mesh->Nodes();
    // Node b adds up its chain: (10, 0, 0) + (0, 5, 0) + (0, 0, 2) = (10, 5, 2).
    EXPECT_EQ(nodes[2].Pivot().x, 10.0f);
    EXPECT_EQ(nodes[2].Pivot().y, 5.0f);
    EXPECT_EQ(nodes[2].Pivot().z, 2.0f);
    EXPECT_EQ(nodes[4].Pivot().z, 7.0f);
    // Vertex 3 is b's only one, after one of root and two of a. Its z is 2 + 1 = 3.
    const EngineVertex& deep = mesh->Vertices()[3];
    EXPECT_EQ(deep.x, 10.0f);
    EXPECT_EQ(deep.y, 5.0f);
    EXPECT_EQ(deep.z, 3.0f);
    // The second top-level node starts from its own pivot and takes nothing from the first tree: 7
    // + 2 = 9.
    EXPECT_EQ(mesh->Vertices()[4].z, 9.0f);

    EngineObject::RecentreNodes(mesh->Nodes());
    ExpectNear(Snapshot(mesh.get()), relative);
    // Both calls accept null and do nothing.
    EngineObject::OffsetNodes(nullptr);
    EngineObject::RecentreNodes(nullptr);
}

TEST(EngineObjectNodes, RenumberRecentresAndNumbersByPlace) {
    MeshPtr mesh(BuildLegs());
    // RenumberVertices also recentres, so it is given a mesh with absolute data and must return it
    // to the relative form. Calling it on relative data would subtract pivots that were never
    // added.
    EngineObject::OffsetNodes(mesh.get());
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
        // A wrong value everywhere, so the indices checked below must have been written by the
        // call.
        mesh->Vertices()[i].index = 99;
    }
    EXPECT_EQ(EngineObject::RenumberVertices(mesh.get()), 4u);
    MeshPtr fresh(BuildLegs());
    ExpectNear(Snapshot(mesh.get()), Snapshot(fresh.get()));
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
        EXPECT_EQ(mesh->Vertices()[i].index, i);
    }
    EXPECT_EQ(EngineObject::RenumberVertices(nullptr), 0u);
}

TEST(EngineObjectBounds, RelativeToTheTopLevelPivot) {
    MeshPtr mesh(mesh_fixture::BuildMesh({
        {"root", -1, Vector3(100, 100, 100), {Vector3(1, 0, 0), Vector3(-1, 2, 0)}},
        {"empty", 0, Vector3(50, 50, 50), {}},
        {"leaf", 1, Vector3(0, 0, 1), {Vector3(0, 0, 1)}},
    }));
    BoundingBox box;
    EngineObject::GetBounds(box, mesh.get());
    // The root's pivot of 100 does not appear in the box. The leaf hangs below the vertexless
    // node, so its vertex is at (50, 50, 50 + 1 + 1), which gives the maxima 50, 50 and 52.
    EXPECT_EQ(box.minX, -1.0f);
    EXPECT_EQ(box.maxX, 50.0f);
    EXPECT_EQ(box.minY, 0.0f);
    EXPECT_EQ(box.maxY, 50.0f);
    EXPECT_EQ(box.minZ, 0.0f);
    EXPECT_EQ(box.maxZ, 52.0f);
    // The work area keeps each node's pivot relative to the top-level one.
    EXPECT_EQ(mesh->Nodes()[0].positionKey[0], 0.0f);
    EXPECT_EQ(mesh->Nodes()[2].positionKey[2], 51.0f);

    // Takes one node's own vertices without pivots or children, so the root gives maxY 2 rather
    // than 50.
    GetVertexBounds(box, &mesh->Nodes()[0]);
    EXPECT_EQ(box.minX, -1.0f);
    EXPECT_EQ(box.maxY, 2.0f);
    GetVertexBounds(box, &mesh->Nodes()[1]);
    EXPECT_TRUE(box.IsEmpty());
}

TEST(EngineObjectBounds, NoVerticesKeepsTheEmptyBox) {
    MeshPtr mesh(mesh_fixture::BuildMesh({{"alone", -1, Vector3(1, 1, 1), {}}}));
    BoundingBox box;
    EngineObject::GetBounds(box, mesh.get());
    // The empty box has its minimum above its maximum, so the first vertex replaces both. With no
    // vertices the starting values remain, and callers can tell by IsEmpty.
    EXPECT_EQ(box.minX, 999999.0f);
    EXPECT_EQ(box.minY, 999999.0f);
    EXPECT_EQ(box.minZ, 999999.0f);
    EXPECT_EQ(box.maxX, -999999.0f);
    EXPECT_EQ(box.maxY, -999999.0f);
    EXPECT_EQ(box.maxZ, -999999.0f);
}

TEST(EngineObjectClone, IsIndependentAndLinksIntoItself) {
    MeshPtr source(BuildLegs());
    // Values that must not be carried over: the clone clears the reserved fields and numbers its
    // nodes by place, so 42 becomes 2.
    source->reserved80 = 7;
    source->reserved88 = 8;
    source->Nodes()[1].reserved72 = 9;
    source->Nodes()[2].index = 42;
    MeshPtr copy(CloneEngineObject(source.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->totalSize, source->totalSize);

    const EngineNode* nodes = copy->Nodes();
    EXPECT_EQ(nodes[1].Parent(), &nodes[0]);
    EXPECT_EQ(nodes[0].FirstChild(), &nodes[1]);
    EXPECT_EQ(nodes[1].NextSibling(), &nodes[2]);
    EXPECT_EQ(nodes[0].Parent(), nullptr);
    EXPECT_EQ(nodes[1].Vertices(), copy->Vertices() + 2);
    EXPECT_EQ(nodes[2].Faces(), copy->Faces() + 2);
    EXPECT_STREQ(nodes[1].name, "cuisse-g");
    EXPECT_EQ(nodes[2].index, 2u);
    EXPECT_EQ(copy->reserved80, 0u);
    EXPECT_EQ(copy->reserved88, 0u);
    EXPECT_EQ(nodes[1].reserved72, 0u);
    // The clone leaves the stored material links null, yet its table can still be reached, since
    // MaterialTable finds it right behind the four vertices.
    EXPECT_EQ(copy->materialTableCopy.Get(), nullptr);
    EXPECT_EQ(nodes[1].materialTable.Get(), nullptr);
    EXPECT_EQ(copy->MaterialTable(), reinterpret_cast<uint32_t*>(copy->Vertices() + 4));

    // Writes to the clone must not reach the source, neither its vertices, its pivots nor its
    // scale factor.
    copy->Vertices()[0].x = 123.0f;
    copy->SetScale(4.0f);
    EXPECT_EQ(source->Vertices()[0].x, 0.0f);
    EXPECT_EQ(source->scaleFactor, 1.0f);
    EXPECT_EQ(source->Nodes()[1].pivot[0], -1.0f);
    EXPECT_EQ(CloneEngineObject(nullptr), nullptr);
}

// A block as the packed cache would hand it over: a byte copy in a buffer of its own.
class StoredBlock {
  public:
    // Whole 32-bit words keep the copied header aligned, and the size is rounded up so a last
    // partial word has room. The byte size is kept apart from the vector, so a test can claim a
    // shorter block without touching the data.
    explicit StoredBlock(const EngineObject* mesh)
        : words((mesh->totalSize + 3) / 4), size(mesh->totalSize) {
        std::memcpy(words.data(), static_cast<const void*>(mesh), size);
    }
    EngineObject* Mesh() { return reinterpret_cast<EngineObject*>(words.data()); }
    bool Check() const { return CheckEngineObjectBlock(words.data(), size); }

    std::vector<uint32_t> words;
    size_t size;
};

TEST(EngineObjectCheck, AcceptsWhatThisCodeBuilds) {
    MeshPtr legs(BuildLegs());
    MeshPtr clone(CloneEngineObject(legs.get()));
    MeshPtr empty(CreateEngineObject(0, 0, 0, 0));
    // Three accepted shapes: a new mesh, a clone with null material links, and a block with no
    // records, which is just the header.
    for (const EngineObject* mesh : {legs.get(), clone.get(), empty.get()}) {
        EXPECT_TRUE(StoredBlock(mesh).Check());
    }
    EXPECT_FALSE(CheckEngineObjectBlock(nullptr, 124));
}

TEST(EngineObjectCheck, RefusesBlocksThatWouldBeWalkedOutOfBounds) {
    using Corrupt = void (*)(EngineObject*, size_t&);
    struct Case {
        const char* what;
        Corrupt corrupt;
    };
    // Each row spoils a single thing in an otherwise valid block. Self-parenting and backward
    // sibling links stay inside the node array but would make a tree walk endless. The legs have 3
    // nodes and 4 vertices, so node 3 and vertex 4 are the first invalid indices.
    const Case cases[] = {
        {"shorter than its size", [](EngineObject*, size_t& size) { size -= 4; }},
        {"size field differs", [](EngineObject* m, size_t&) { m->totalSize += 52; }},
        {"more faces than fit", [](EngineObject* m, size_t&) { m->faceCount += 1; }},
        {"zero scale factor", [](EngineObject* m, size_t&) { m->scaleFactor = 0.0f; }},
        {"unterminated name", [](EngineObject* m, size_t&) { std::memset(m->name, 'x', 16); }},
        {"face array moved", [](EngineObject* m, size_t&) { m->firstFace.Set(m->Faces() + 1); }},
        {"node vertices misaligned",
         [](EngineObject* m, size_t&) {
             // Moves the link by 4 bytes, which is still inside the vertex array but in the middle
             // of a 16-byte vertex.
             EngineNode& n = m->Nodes()[1];
             n.firstVertex.Set(
                 reinterpret_cast<EngineVertex*>(reinterpret_cast<char*>(n.Vertices()) + 4));
         }},
        {"node vertices run past the array",
         [](EngineObject* m, size_t&) { m->Nodes()[2].vertexCount = 2; }},
        {"node faces without a link",
         [](EngineObject* m, size_t&) { m->Nodes()[0].firstFace.Set(nullptr); }},
        {"node is its own parent",
         [](EngineObject* m, size_t&) { m->Nodes()[1].parent.Set(&m->Nodes()[1]); }},
        {"sibling link goes back",
         [](EngineObject* m, size_t&) { m->Nodes()[2].nextSibling.Set(&m->Nodes()[1]); }},
        {"child link into the vertices",
         [](EngineObject* m, size_t&) {
             // This address lies inside the block, just past the last node, so checking only
             // against the block's bounds would accept it.
             m->Nodes()[0].firstChild.Set(reinterpret_cast<EngineNode*>(m->Vertices()));
         }},
        {"face corner past the vertices",
         [](EngineObject* m, size_t&) { m->Faces()[2].corner[1].vertex = 4; }},
        {"face of a missing node", [](EngineObject* m, size_t&) { m->Faces()[0].node = 3; }},
    };
    MeshPtr legs(BuildLegs());
    for (const Case& c : cases) {
        // A fresh copy for each row, so one corruption cannot hide whether the next is detected.
        StoredBlock stored(legs.get());
        c.corrupt(stored.Mesh(), stored.size);
        EXPECT_FALSE(stored.Check()) << c.what;
    }
}

} // namespace
