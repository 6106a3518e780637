// The texture list of the default data folder names materials of the base body the avatar
// builder loads, so every listed texture has a material to repaint.
#include "app/AppCore.h"
#include "app/StartScreen.h"
#include "avatar/OrvMak.h"
#include "avatar/TextureEngine.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DefaultTextureList, NamesTheBaseBodysMaterials) {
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

    TextureEngine engine;
    ASSERT_TRUE(engine.ReadTexList(&scene));
    EXPECT_EQ(std::vector<std::string>({"peau", "torse", "mains", "jambes", "pieds", "visage"}),
              engine.names);
    for (size_t i = 0; i < engine.materials.size(); ++i) {
        EXPECT_NE(-1, engine.materials[i]) << engine.names[i];
    }
    root.DeleteAll();
}

} // namespace
