// The default data folder that mkdata and data/ build: its scene description loads on the real
// importer with every file it names present.
#include "app/AppCore.h"
#include "app/StartScreen.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/Import3ds.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"
#include "tests/app/SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(DefaultScene, LoadsEveryObjectWithoutAMiss) {
    const std::string data = OsToSystemPath(std::string(ZORVEL_BIN_DIR) + "/../run/Data/");
    const std::string scene = data + "Orvi.scn";
    ASSERT_TRUE(OsFileExists(scene)) << "the default data folder is built with the editor";
    AppCore core;
    ASSERT_TRUE(core.Init(scene.c_str()));
    World* world = core.GetWorld();
    QRN_File file(&core.errorLog);
    ASSERT_TRUE(core.LoadScene(scene.c_str(), world, &file));
    EXPECT_TRUE(StartScreenAnimating());
    FreeStartScreen();
    QRN_ProgressHook = nullptr;

    EXPECT_EQ(world->GetMissCount(), 0);
    EXPECT_EQ(world->dataFolder, data);
    ASSERT_NE(world->GetSurround(), nullptr);
    EXPECT_STREQ(world->GetSurround()->name, "horizon");
    EXPECT_EQ(
        scene_fixture::Shown(*world),
        (std::vector<std::string>{"horizon", "column", "column", "arch", "crystal", "podium"}));
    EXPECT_TRUE(OsFileExists(data + core.endScreenName.str()));
    // The crystal's own file carries the keys its "anim" line plays: the gem rises and sinks.
    BodyInstance* crystal = world->FindObject("crystal");
    ASSERT_NE(crystal, nullptr);
    std::unique_ptr<GestureSequence> bob(Import3dsAnimation(data + "crystal.3DS", crystal->mesh));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->TrackCount(), 1);
    EXPECT_GT(bob->end, bob->start);
    EXPECT_TRUE(OsDirectoryExists(data + "Capture"));
    EXPECT_EQ(core.capturePrefix.str(), data + "Capture\\frame");
    core.endScreenName.Empty(); // no ten-second wait on the end screen
    core.Shutdown();
}

} // namespace
