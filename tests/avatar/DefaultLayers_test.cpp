// The default data folder's avatar starts with its layer files loaded in Level order.
#include "DefaultData.h"
#include "avatar/FileMan.h"
#include "avatar/ModelAssembler.h"
#include "avatar/SapDocument.h"
#include "core/scene/EngineObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DefaultLayers, TheAvatarStartsWithItsSkinTunicAndHat) {
    DefaultData started;
    ASSERT_NO_FATAL_FAILURE(started.Start());
    OrvMak* builder = started.builder;
    const std::string data = DefaultData::Folder();
    FileMan* files = builder->FileManager();
    ASSERT_NE(files, nullptr);
    const std::vector<SapDocument*> layers = files->Layers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]->name, "Peau");
    EXPECT_EQ(layers[1]->name, "Tunique");
    EXPECT_EQ(layers[2]->name, "Chapeau");
    EXPECT_TRUE(layers[0]->hasPatch);
    EXPECT_TRUE(layers[1]->hasPatch);
    EXPECT_EQ(files->FindLevel(layers[2]->level), 3);
    // The builder starts on the MODEL base, which wears the plain hat; the AVATAR base wears
    // its variant.
    ModelAssembler& assembler = builder->Assembler();
    const WornElement* hat = assembler.ElementAt(layers[2]->elementSlots[0]);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->path, data + "Collections\\chapeau.3DS");
    EXPECT_TRUE(OsFileExists(hat->path));
    // The hat is the head of the assembled avatar.
    const EngineObject* merged = assembler.MergedMesh();
    ASSERT_NE(merged, nullptr);
    int head = -1;
    for (uint32_t n = 0; n < merged->nodeCount; ++n) {
        head = std::string(merged->Nodes()[n].name) == "tete" ? static_cast<int>(n) : head;
    }
    ASSERT_GE(head, 0);
    EXPECT_EQ(assembler.FindOwner(head), layers[2]->elementSlots[0]);
    EXPECT_GT(merged->Nodes()[head].faceCount, 6u); // the box and the brim and crown
    builder->SetModelMode(false);
    hat = assembler.ElementAt(layers[2]->elementSlots[0]);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->path, data + "Collections\\chapeau_av.3DS");
    EXPECT_TRUE(OsFileExists(hat->path));
}

} // namespace
