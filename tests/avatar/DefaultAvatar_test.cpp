// The builder on the default data folder that mkdata and data/ build: the base body stands on
// the podium, which turns toward the camera, and the arrow keys turn it further.
#include "DefaultData.h"
#include "core/scene/BodyInstance.h"
#include "platform/os/Input.h"
#include "platform/os/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DefaultAvatar, StandsOnThePodiumAndTurnsWithTheArrowKeys) {
    DefaultData started;
    ASSERT_NO_FATAL_FAILURE(started.Start());
    OrvMak* builder = started.builder;
    SceneRoot& root = started.root;
    const std::string data = DefaultData::Folder();
    BodyInstance* podium = builder->Podium();
    BodyInstance* body = builder->AvatarBody();
    ASSERT_NE(podium, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->RootNode()->parent, podium->RootNode());
    EXPECT_EQ(builder->modelPath, data + "modele.3ds");
    EXPECT_EQ(builder->avatarPath, data + "avatar.3ds");
    EXPECT_EQ(builder->modelMode, 1);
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
}

} // namespace
