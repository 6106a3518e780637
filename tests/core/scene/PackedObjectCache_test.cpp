// The packed object cache: stored meshes, packed or not, tried before the 3DS file, and every
// damaged or hostile cache refused.
#include "core/scene/Import3ds.h"
#include "core/scene/PackedObjectCache.h"

#include "tests/core/scene/Import3dsFixture.h"
#include "tests/core/scene/PackedObjectCacheFixture.h"

#include <cstdio>
#include <functional>

namespace {

// Checks the object cache by round trip and by damage. The fixture imports a small three-node mesh
// once, PackCache turns it into cache bytes, and a test hands them straight to LoadFromBytes or
// writes them as an .ORQ file beside a .3ds path for Import3dsObject. The refusal tests overwrite
// one field, shorten the bytes or relink nodes, then expect a null object or a fall back to the
// 3DS file. Offsets in those tests follow the stored layout, so a change of format or structure
// sizes has to be carried into them as well.
constexpr size_t PLAIN_IMAGE_AT = 20; // header, base address and image size come first

class PackedObjectCacheTest : public Import3dsTest {
  protected:
    void SetUp() override {
        Import3dsTest::SetUp();
        // Absolute coordinates and per-node welding: the form a cache stores.
        Model3ds model;
        // Positions here are absolute: left sits at y 8 and hips at y 10, which is why a later
        // test expects a pivot of 8 - 10 = -2 once the mesh is re-centred. The two triangles have
        // the point (0, 9, 0) in common, so there are 6 vertices with per-node welding and 5 once
        // siblings are welded too.
        const int hips = model.AddNode("hips", -1, Vector3(0, 10, 0));
        const int left = model.AddNode("left", hips, Vector3(1, 8, 0));
        const int right = model.AddNode("right", hips, Vector3(-1, 8, 0));
        AddTriangle(model.nodes[left], Vector3(0, 9, 0), Vector3(2, 9, 0), Vector3(1, 5, 0));
        AddTriangle(model.nodes[right], Vector3(-2, 9, 0), Vector3(0, 9, 0), Vector3(-1, 5, 0));
        source.reset(Import3dsAccessory(Save(model, "source.3ds")));
        // A fatal failure in SetUp keeps the test body from running, so the tests use source
        // without checking it again.
        ASSERT_TRUE(source);
    }

    // The length travels with the pointer, so zero bytes inside the cache do not end it. Tests
    // that expect an object put the raw result into an ObjectPtr, which frees it.
    EngineObject* Load(const std::string& bytes) {
        return PackedObjectCache::LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                bytes.size(), "cache\\");
    }

    ObjectPtr source;
};

TEST_F(PackedObjectCacheTest, PlainAndPackedBodiesGiveTheStoredMesh) {
    for (bool compressed : {false, true}) {
        ObjectPtr loaded(Load(PackCache(source.get(), compressed)));
        ASSERT_TRUE(loaded) << compressed;
        // The block's own counts and links are checked before the lines below follow them.
        ASSERT_TRUE(CheckEngineObjectBlock(loaded.get(), loaded->totalSize));
        ASSERT_EQ(loaded->nodeCount, 3u);
        EXPECT_STREQ(loaded->Nodes()[2].name, "right");
        // Node 2 is right and its parent is hips, the first node. Comparing with loaded->Nodes()
        // shows that the stored link now points into the new block and not to the base address the
        // cache was written with.
        EXPECT_EQ(loaded->Nodes()[2].Parent(), loaded->Nodes());
        ASSERT_EQ(loaded->vertexCount, source->vertexCount);
        // The counts were asserted equal just above, so indexing source with v stays in range.
        for (uint32_t v = 0; v < loaded->vertexCount; ++v) {
            EXPECT_EQ(loaded->Vertices()[v].y, source->Vertices()[v].y);
        }
        EXPECT_EQ(loaded->Faces()[1].corner[2].vertex, source->Faces()[1].corner[2].vertex);
    }
}

TEST_F(PackedObjectCacheTest, ACacheBesideThe3dsFileIsUsedAndTheFileNeverOpened) {
    ASSERT_TRUE(WriteBytes(folder.File("model.ORQ"), PackCache(source.get(), true)));
    // Content that cannot be parsed as 3DS, so a non-null object below can only have come from the
    // cache.
    ASSERT_TRUE(WriteBytes(folder.File("model.3ds"), "not a 3DS file"));
    ObjectPtr object(Import3dsObject(SystemPath("model.3ds"), true));
    ASSERT_TRUE(object);
    EXPECT_TRUE(boxes.empty());
    // Welding ties the point the siblings share to the hips; the mesh is re-centred.
    ASSERT_TRUE(CheckEngineObjectBlock(object.get(), object->totalSize));
    // Two triangles of 3 corners give 6 vertices, less the one point both have in common. That
    // point moves to hips, at y 9 - 10 = -1 relative to its pivot.
    EXPECT_EQ(object->vertexCount, 5u);
    ASSERT_EQ(object->Nodes()[0].vertexCount, 1u);
    EXPECT_FLOAT_EQ(object->Nodes()[0].Vertices()[0].y, -1.0f);
    EXPECT_FLOAT_EQ(object->Nodes()[1].pivot[1], -2.0f);
    const uint32_t shared = object->Nodes()[0].Vertices()[0].index;
    EXPECT_EQ(object->Nodes()[1].Faces()[0].corner[0].vertex, shared);
    // The fixture passed this point as the second corner of the right triangle, yet it is expected
    // as corner 2: the imported corner order is not the order of the AddTriangle call.
    EXPECT_EQ(object->Nodes()[2].Faces()[0].corner[2].vertex, shared);
}

TEST_F(PackedObjectCacheTest, WithABadHeaderThe3dsFileIsReadInstead) {
    std::string cache = PackCache(source.get(), false);
    // One header byte changes and the rest stays well formed, so it is the header check that has
    // to turn the cache down.
    cache[5] = '2';
    ASSERT_TRUE(WriteBytes(folder.File("other.ORQ"), cache));
    Model3ds model;
    const int node = model.AddNode("from3ds", -1, Vector3(0, 0, 0));
    AddTriangle(model.nodes[node], Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    ObjectPtr object(Import3dsObject(Save(model, "other.3ds"), false));
    ASSERT_TRUE(object);
    // The first node of source is called hips, so this name proves which of the two files was
    // read.
    EXPECT_STREQ(object->Nodes()[0].name, "from3ds");
}

TEST_F(PackedObjectCacheTest, EveryTruncationIsRefused) {
    for (bool compressed : {false, true}) {
        const std::string cache = PackCache(source.get(), compressed);
        // Runs from the empty string to one byte short of the full cache, so cuts fall in the
        // header, in the sizes, in the body and in what follows it. The full length is left out
        // because it loads.
        for (size_t length = 0; length < cache.size(); ++length) {
            EXPECT_EQ(Load(cache.substr(0, length)), nullptr) << compressed << " " << length;
        }
    }
}

TEST_F(PackedObjectCacheTest, SizesCountsAndLinksOutsideTheBlockAreRefused) {
    // Links are stored as this base plus an offset into the block, so base - 4 lies just before it
    // and base + size + 8 past its end. The value has to agree with the one PackCache writes, or
    // link cases would fail for another reason than the one they name.
    const uint32_t base = 0x00A40000;
    const uint32_t size = source->totalSize;
    const size_t image = PLAIN_IMAGE_AT;
    const size_t node1 = image + ENGINE_HEADER_SIZE + ENGINE_NODE_SIZE;
    // The block runs header, nodes, vertices, faces, so the two faces are its last bytes.
    const size_t firstFace = image + size - 2 * ENGINE_FACE_SIZE;
    // Values sit close to the valid ones: with 6 vertices, a count of 7 is one too many and corner
    // 6 is the first index out of range. The parent link skips the header and 3 nodes of 120
    // bytes, landing on the first vertex.
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"image size past the file", 16, size + 4},
        {"image size smaller than a header", 16, 64},
        {"image size not in words", 16, size - 2},
        {"node count past the limit", image + 84, 300},
        {"vertex count not matching the size", image + 76, 7},
        {"first node past the block", image + 104, base + size + 8},
        {"first node before the block", image + 104, base - 4},
        {"parent link into the vertices", node1 + 92, base + ENGINE_HEADER_SIZE + 3 * 120},
        {"vertex link past the vertices", node1 + 80, base + size - 4},
        {"a corner past the vertices", firstFace + 8, 6},
        {"a face of no node", firstFace + 6, 0x09},
        {"material count past the file", image + size, 2},
    };
    for (const auto& c : cases) {
        // Packed afresh for each case, so damage does not add up and a refusal belongs to the one
        // field named.
        std::string cache = PackCache(source.get(), false);
        SetU32(cache, c.at, c.value);
        EXPECT_EQ(Load(cache), nullptr) << c.what;
    }
}

TEST_F(PackedObjectCacheTest, PackedBodiesThatDoNotInflateToTheirSizeAreRefused) {
    const std::string cache = PackCache(source.get(), true);
    // In a packed cache the stream starts at byte 28, so a packed size equal to the whole file
    // runs 28 bytes past its end. Both false image sizes are multiples of 4, which means the
    // whole-words rule cannot be what refuses them.
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"image size larger than the stream gives", 20, source->totalSize + 4},
        {"image size beyond any stream of that size", 20, 0x7FFFFFFC},
        {"packed size past the file", 24, uint32_t(cache.size())},
        {"a damaged stream", 28, 0xDEADBEEF},
    };
    for (const auto& c : cases) {
        std::string damaged = cache;
        SetU32(damaged, c.at, c.value);
        EXPECT_EQ(Load(damaged), nullptr) << c.what;
    }
}

TEST_F(PackedObjectCacheTest, StoredMaterialNumbersBecomeTheNewIds) {
    // The two faces get the stored numbers 7 and 8. This has to happen before PackCache copies the
    // mesh.
    for (uint32_t f = 0; f < source->faceCount; ++f) {
        source->Faces()[f].material = uint16_t(7 + f);
    }
    // Number 7 appears twice: the faces follow the first entry, seven, while again is still
    // entered in the material table.
    const std::vector<CacheMaterial> materials = {
        {"seven", "", 7}, {"eight", "", 8}, {"again", "", 7}};
    ASSERT_TRUE(WriteBytes(folder.File("dressed.ORQ"), PackCache(source.get(), false, materials)));
    // No dressed.3ds is written, so the object has to come from the cache.
    ObjectPtr object(Import3dsObject(SystemPath("dressed.3ds"), false));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Faces()[0].material, GlobalMaterials.Find("seven"));
    EXPECT_EQ(object->Faces()[1].material, GlobalMaterials.Find("eight"));
    EXPECT_GE(GlobalMaterials.Find("again"), 0);
    const MaterialRecord* seven = GlobalMaterials.Get(GlobalMaterials.Find("seven"));
    ASSERT_NE(seven, nullptr);
    EXPECT_FLOAT_EQ(seven->colour1.r, 1.0f);
    EXPECT_EQ(GlobalMaterials.textureFolder, SystemPath(""));
    for (uint32_t n = 0; n < object->nodeCount; ++n) {
        EXPECT_EQ(object->Nodes()[n].index, n);
    }
}

// A mesh of count nodes, all top-level: each node the next sibling of the one before.
ObjectPtr NodeChain(uint32_t count) {
    ObjectPtr object(CreateEngineObject(count, 0, 0, 0));
    EngineNode* nodes = object->Nodes();
    for (uint32_t n = 0; n < count; ++n) {
        std::snprintf(nodes[n].name, sizeof nodes[n].name, "n%u", n);
        // A null parent makes the node top-level, and the order of the calls gives the order of
        // the siblings.
        object->AttachNode(&nodes[n], nullptr);
    }
    return object;
}

// Links that pass the block check but do not form a tree: walking them from the first node
// reaches some node twice or never, and every walk of the mesh would go wrong (with a chain
// of nodes linked twice to the next one, re-centring visits node k 2^k times).
TEST_F(PackedObjectCacheTest, LinksThatDoNotFormATreeAreRefused) {
    // Long enough that an unchecked walk would not finish: with both links set to the next node,
    // node 39 would be visited 2^39 times, about 550 billion.
    constexpr uint32_t COUNT = 40;
    const struct {
        const char* what;
        // Empty for the sound chain. The same emptiness decides the expected result further down.
        std::function<void(EngineNode*)> damage;
    } cases[] = {
        {"a sound chain", nullptr},
        {"child and sibling both the next node",
         [](EngineNode* nodes) {
             // The sibling links already lead to the next node, so adding the child link gives two
             // ways to each. The bound n + 1 keeps the last node from linking past the array.
             for (uint32_t n = 0; n + 1 < COUNT; ++n) {
                 nodes[n].firstChild.Set(&nodes[n + 1]);
             }
         }},
        {"a child that names another parent",
         [](EngineNode* nodes) {
             // Node 6 moves from the sibling chain to become the child of node 5, so every node is
             // still reached once. What is wrong is its parent link alone, which names node 4.
             nodes[5].nextSibling.Set(&nodes[7]);
             nodes[5].firstChild.Set(&nodes[6]);
             nodes[6].nextSibling.Set(nullptr);
             nodes[6].parent.Set(&nodes[4]);
         }},
        {"a node no link reaches", [](EngineNode* nodes) { nodes[8].nextSibling.Set(&nodes[10]); }},
        {"a sibling that names a parent",
         [](EngineNode* nodes) { nodes[1].parent.Set(&nodes[0]); }},
    };
    for (const auto& c : cases) {
        ObjectPtr chain = NodeChain(COUNT);
        if (c.damage) {
            c.damage(chain->Nodes());
        }
        // Damaged links still point at whole nodes inside the block, so this check passes and the
        // refusal must come from the test for a tree.
        ASSERT_TRUE(CheckEngineObjectBlock(chain.get(), chain->totalSize)) << c.what;
        const std::string cache = PackCache(chain.get(), false);
        ObjectPtr loaded(Load(cache));
        EXPECT_EQ(loaded != nullptr, c.damage == nullptr) << c.what;

        // Beside a 3DS file, the unwelded import reads the file instead.
        ASSERT_TRUE(WriteBytes(folder.File("chain.ORQ"), cache));
        Model3ds model;
        const int node = model.AddNode("from3ds", -1, Vector3(0, 0, 0));
        AddTriangle(model.nodes[node], Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
        ObjectPtr imported(Import3dsObject(Save(model, "chain.3ds"), false));
        ASSERT_TRUE(imported) << c.what;
        // 40 nodes mean the cache was used, 1 node means the 3DS file was read.
        EXPECT_EQ(imported->nodeCount, c.damage ? 1u : COUNT) << c.what;
    }
}

} // namespace
