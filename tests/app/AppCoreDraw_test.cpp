// The application core draws the world's shown bodies through the active driver every tick.
#include "app/AppCore.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/World.h"
#include "platform/os/Clock.h"
#include "platform/os/Modules.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using RecorderLog = const char* (*)();
using RecorderClear = void (*)();

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(AppCoreDraw, EachTickDrawsTheShownBodies) {
    uint32_t now = 1000;
    OsSetClock([&now] { return now; });
    {
        AppCore core;
        ASSERT_TRUE(core.Init("scene.scn"));
        // The editor loaded the recorder from the driver folder: the same module is found here.
        OsModule recorder = OsLoadLibrary(ZORVEL_KVX_RECORDER_PATH);
        ASSERT_NE(recorder, nullptr);
        auto log = reinterpret_cast<RecorderLog>(OsGetProcAddress(recorder, "KVXrecorderLog"));
        auto clear =
            reinterpret_cast<RecorderClear>(OsGetProcAddress(recorder, "KVXrecorderClearLog"));
        ASSERT_TRUE(log && clear);

        // The scene loader empties the world first: the body comes after start-up.
        core.StartUp("scene.scn");
        // One face in front of the camera, 100 units ahead.
        EngineObject* mesh = mesh_fixture::BuildMesh(
            {{"plate",
              -1,
              Vector3(0, 0, 100),
              {Vector3(-10, 10, 0), Vector3(-10, -10, 0), Vector3(10, -10, 0)},
              1}});
        // Start-up empties the world before it loads the scene: the body comes after it.
        core.StartUp("scene.scn");
        BodyInstance* body = BodyInstance::Create(mesh);
        ASSERT_NE(body, nullptr);
        ASSERT_GE(core.GetWorld()->AddInstance(body), 0);
        for (int frame = 0; frame < 2; ++frame) {
            clear();
            now += 16;
            core.Tick();
            const std::string calls = log();
            EXPECT_EQ(Occurrences(calls, "KVXbeginPrimitive(2) = 3"), 1u) << calls;
            EXPECT_EQ(Occurrences(calls, "KVXflip() = 0"), 1u) << calls;
        }
        core.Shutdown();
        OsFreeLibrary(recorder);
    }
    OsSetClock(nullptr);
}

} // namespace
