// The builder on the default data folder that mkdata and data/ build: the base body stands on
// the podium, which turns toward the camera, and the arrow keys turn it further.
#include "app/AppCore.h"
#include "app/StartScreen.h"
#include "avatar/OrvMak.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/os/Input.h"
#include "platform/os/Paths.h"
#include "platform/os/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DefaultAvatar, StandsOnThePodiumAndTurnsWithTheArrowKeys) {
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
    BodyInstance* podium = builder->Podium();
    BodyInstance* body = builder->AvatarBody();
    ASSERT_NE(podium, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->RootNode()->parent, podium->RootNode());
    EXPECT_EQ(builder->modelPath, data + "avatar.3ds");
    EXPECT_GT(builder->podiumTurnFactor, 0.0f);

    // The feet rest on the podium's top, the head stands well above it.
    BoundingBox stand;
    podium->UpdateBounds(stand);
    BoundingBox avatar;
    body->UpdateBounds(avatar);
    const float feet = body->RootNode()->world.m[1][3] + avatar.minY;
    const float top = podium->RootNode()->world.m[1][3] + stand.maxY;
    EXPECT_NEAR(feet, top, 1.0f);
    EXPECT_GT(avatar.maxY - avatar.minY, 150.0f);

    // The podium eases toward the camera at the origin, then the held right arrow turns it.
    for (int frame = 0; frame < 30; ++frame) {
        root.Tick(static_cast<uint32_t>(frame * 16));
    }
    const float facing = podium->RootNode()->angles.y;
    EXPECT_NEAR(facing, 2048.0f, 2.0f);
    OsSetKeyState(VK_RIGHT, true);
    for (int frame = 30; frame < 60; ++frame) {
        root.Tick(static_cast<uint32_t>(frame * 16));
    }
    OsResetKeyState();
    EXPECT_LT(podium->RootNode()->angles.y, facing - 100.0f);
    root.DeleteAll();
}

} // namespace
