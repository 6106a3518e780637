// The default data folder's avatar starts with its layer files loaded in Level order: the skin
// of Level 0, two painted layers, two worn elements whose materials the assembler tints and
// patches, and the body-shape presets; the MODEL and the AVATAR bases wear their own variants.
#include "DefaultData.h"
#include "avatar/FileMan.h"
#include "avatar/ModelAssembler.h"
#include "avatar/SapDocument.h"
#include "avatar/WornElement.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int NodeIndex(const EngineObject* mesh, const char* name) {
    for (uint32_t n = 0; n < mesh->nodeCount; ++n) {
        if (std::string(mesh->Nodes()[n].name) == name) {
            return static_cast<int>(n);
        }
    }
    return -1;
}

// The parts a worn element supplies in the assembled avatar, by name.
struct Element {
    size_t layer;
    const char* plainFile;
    const char* avatarFile;
    std::vector<const char*> parts;
};

const Element ELEMENTS[] = {
    {3, "Collections\\chapeau.3DS", "Collections\\chapeau_av.3DS", {"dummy-tet"}},
    {4, "Collections\\bottes.3DS", "Collections\\bottes_av.3DS", {"pied-g", "pied-d"}},
};

void ExpectWorn(ModelAssembler& assembler, const SapDocument& layer, const Element& element,
                const std::string& file) {
    const WornElement* worn = assembler.ElementAt(layer.elementSlots[0]);
    ASSERT_NE(worn, nullptr) << layer.name;
    EXPECT_EQ(worn->path, file);
    EXPECT_TRUE(OsFileExists(worn->path));
    const EngineObject* merged = assembler.MergedMesh();
    ASSERT_NE(merged, nullptr);
    for (const char* part : element.parts) {
        const int index = NodeIndex(merged, part);
        ASSERT_GE(index, 0) << part;
        EXPECT_EQ(assembler.FindOwner(index), layer.elementSlots[0]) << part;
        EXPECT_GT(merged->Nodes()[index].faceCount, 40u) << part;
    }
    // Every material of the element ends in a dash and a letter: the assembler loads, patches
    // and tints its textures, which lie beside it.
    ASSERT_GT(worn->mesh->materialCount, 0u);
    for (uint32_t m = 0; m < worn->mesh->materialCount; ++m) {
        const int id = static_cast<int>(worn->mesh->MaterialTable()[m]);
        const MaterialRecord* material = GlobalMaterials.Get(id);
        ASSERT_NE(material, nullptr);
        const std::string name = material->name;
        ASSERT_GE(name.size(), 2u);
        EXPECT_EQ(name[name.size() - 2], '-') << name;
    }
}

TEST(DefaultLayers, TheAvatarStartsDressedInItsLayersAndEachBaseWearsItsVariants) {
    DefaultData started;
    ASSERT_NO_FATAL_FAILURE(started.Start());
    OrvMak* builder = started.builder;
    const std::string data = DefaultData::Folder();
    FileMan* files = builder->FileManager();
    ASSERT_NE(files, nullptr);
    const std::vector<SapDocument*> layers = files->Layers();
    const char* names[] = {"Peau", "Tunique", "Pantalon", "Chapeau", "Bottes", "Silhouette"};
    ASSERT_EQ(layers.size(), std::size(names));
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i]->name, names[i]);
        EXPECT_NE(files->FindLevel(layers[i]->level), -1) << names[i]; // each has its menu
    }
    EXPECT_EQ(layers[0]->level, 0.0f);
    for (size_t painted : {0u, 1u, 2u}) {
        EXPECT_TRUE(layers[painted]->hasPatch) << names[painted];
    }
    EXPECT_TRUE(layers[5]->hasPresets);

    // The builder starts on the MODEL base, which wears the plain elements; the AVATAR base
    // wears their variants, and is another body.
    ModelAssembler& assembler = builder->Assembler();
    for (const Element& element : ELEMENTS) {
        ExpectWorn(assembler, *layers[element.layer], element, data + element.plainFile);
    }
    BoundingBox model;
    builder->AvatarBody()->UpdateBounds(model);
    builder->SetModelMode(false);
    for (const Element& element : ELEMENTS) {
        ExpectWorn(assembler, *layers[element.layer], element, data + element.avatarFile);
    }
    BoundingBox avatar;
    builder->AvatarBody()->UpdateBounds(avatar);
    EXPECT_GT(avatar.maxX - avatar.minX, model.maxX - model.minX + 4.0f);
    EXPECT_LT(avatar.maxY - avatar.minY, model.maxY - model.minY);
}

} // namespace
