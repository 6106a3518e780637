// 3DS files damaged where lib3ds 1.3 trusts them: they are refused, and refusing many of them
// does not wear the library down.
#include "core/scene/Check3dsChunks.h"
#include "core/scene/Import3ds.h"
#include "core/scene/Import3dsFile.h"
#include "core/scene/Lib3dsChunkLevel.h"

#include "tests/core/scene/Import3dsFixture.h"

// lib3ds drops the records of a chunk it fails to read without freeing them (the importer
// never sees them); those leaks are the library's, and only damaged files cause them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:lib3ds_\n";
}

namespace {

using Import3dsDamagedTest = Import3dsTest;

void PutWord(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = char(value);
    bytes[at + 1] = char(value >> 8);
}

// Where a chunk of that id starts after from; npos when none.
size_t FindChunk(const std::string& bytes, uint16_t id, size_t from = 0) {
    const char tag[2] = {char(id), char(id >> 8)};
    return bytes.find(std::string(tag, 2), from);
}

// A sound little model: one mesh of two faces in a material group, two keyframer nodes.
std::string SoundModel(const TempFolder& folder) {
    Model3ds model;
    model.materials.push_back(ModelMaterial("skin"));
    const int hips = model.AddNode("hips", -1, Vector3(0, 0, 0));
    AddTriangle(model.nodes[hips], Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), "skin");
    AddTriangle(model.nodes[hips], Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(0, 1, 1), "skin");
    model.AddNode("leg", hips, Vector3(0, -1, 0));
    EXPECT_TRUE(model.Save(folder.File("sound.3ds")));
    return ReadBytes(folder.File("sound.3ds"));
}

bool Accepted(const std::string& bytes) {
    return Check3dsChunks(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST_F(Import3dsDamagedTest, IndicesAndParentsLib3dsWouldTrustAreChecked) {
    const std::string sound = SoundModel(folder);
    ASSERT_TRUE(Accepted(sound));
    const size_t faces = FindChunk(sound, 0x4120);
    const size_t group = FindChunk(sound, 0x4130, faces);
    const size_t firstNode = FindChunk(sound, 0xB002);
    const size_t secondNode = FindChunk(sound, 0xB002, firstNode + 1);
    ASSERT_NE(group, std::string::npos);
    ASSERT_NE(secondNode, std::string::npos);
    const size_t groupIndex = group + 6 + 5 + 2; // header, "skin\0", count
    // Past the header's chunk header, the name and the two flag words.
    const size_t firstParent = FindChunk(sound, 0xB010, firstNode) + 6 + 5 + 4;
    const size_t secondParent = FindChunk(sound, 0xB010, secondNode) + 6 + 4 + 4;
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes = 2;
    } cases[] = {
        {"a group naming a face past the list", groupIndex, 2},
        {"a corner naming a point past the list", faces + 6 + 2 + 4, 6},
        {"a parent that comes later", firstParent, 1},
        {"a node that is its own parent", secondParent, 1},
        // lib3ds leaves such a node with parent 0, its own id.
        {"a first node without a header", FindChunk(sound, 0xB010, firstNode), 0xB0FF},
        {"a chunk of size 0 on the way to the faces", faces + 2, 0},
        {"a chunk whose end passes 4 GB", faces + 2, 0xFFFFFFF0, 4},
    };
    for (const auto& c : cases) {
        std::string damaged = sound;
        PutWord(damaged, c.at, uint16_t(c.value));
        if (c.bytes == 4) {
            PutWord(damaged, c.at + 2, uint16_t(c.value >> 16));
        }
        EXPECT_FALSE(Accepted(damaged)) << c.what;
        ASSERT_TRUE(WriteBytes(folder.File("damaged.3ds"), damaged));
        boxes.clear();
        EXPECT_EQ(Import3dsObject(SystemPath("damaged.3ds"), true), nullptr) << c.what;
        EXPECT_TRUE(BoxShown("Import 3DS :error #3")) << c.what;
    }
}

TEST_F(Import3dsDamagedTest, ManyFilesThatFailInsideAChunkCanBeRefused) {
    // The material name runs past what lib3ds accepts, four chunks deep.
    std::string damaged = SoundModel(folder);
    const size_t name = FindChunk(damaged, 0xA000);
    ASSERT_NE(name, std::string::npos);
    const size_t text = name + 6;
    damaged.replace(text, 5, std::string(5, 'x'));
    const std::string longName(80, 'y');
    damaged.insert(text + 5, longName);
    ASSERT_TRUE(ResetLib3dsChunkLevel()) << "the library is not the build the reset knows";
    for (int i = 0; i < 200; ++i) {
        Import3dsFile file;
        EXPECT_EQ(file.OpenBytes(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size()),
                  IMPORT3DS_READ_DATABASE);
    }
}

} // namespace
