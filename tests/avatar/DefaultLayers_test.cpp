// The default data folder's avatar starts with its layer files loaded in Level order.
#include "app/AppCore.h"
#include "app/StartScreen.h"
#include "avatar/FileMan.h"
#include "avatar/ModelAssembler.h"
#include "avatar/OrvMak.h"
#include "avatar/SapDocument.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DefaultLayers, TheAvatarStartsWithItsSkinTunicAndHat) {
    ASSERT_TRUE(InitMathTables());
    const std::string data = OsToSystemPath(std::string(ZORVEL_BIN_DIR) + "/../run/Data/");
    const std::string scenePath = data + "Orvi.scn";
    ASSERT_TRUE(OsFileExists(scenePath)) << "the default data folder is built with the editor";
    AppCore core;
    World world;
    QRN_File scene(&core.errorLog);
    ASSERT_TRUE(core.LoadScene(scenePath.c_str(), &world, &scene));
    FreeStartScreen();
    QRN_ProgressHook = nullptr;

    SceneRoot root;
    ASSERT_EQ(OrvMak::Create(&root, &world, &scene), 1);
    auto* builder = static_cast<OrvMak*>(root.FindChild(ORVMAK_NAME));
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
    const ModelAssembler::Element* hat = assembler.ElementAt(layers[2]->elementSlots[0]);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->path, data + "Collections\\chapeau.3DS");
    EXPECT_TRUE(OsFileExists(hat->path));
    builder->SetModelMode(false);
    hat = assembler.ElementAt(layers[2]->elementSlots[0]);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->path, data + "Collections\\chapeau_av.3DS");
    EXPECT_TRUE(OsFileExists(hat->path));
    root.DeleteAll();
}

} // namespace
