// A world with a podium, the gizmo "Matrix" and a camera, a scene description written to a
// private file, and an importer that hands out a small humanoid in model coordinates.
#pragma once

#include "avatar/OrvMak.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "core/scene/WorldGestureBank.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/window/MessageBox.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace builder_fixture {

constexpr float PODIUM_RADIUS = 60.0f;

// Node indices of the humanoid.
constexpr int BASSIN = 0;
constexpr int VENTRE = 1;
constexpr int COU = 2;
constexpr int TETE = 3;
constexpr int CUISSE = 4;

// Pivots and vertices in model coordinates, as the accessory importer leaves them.
inline EngineObject* BuildHumanoid(bool withNeck) {
    return mesh_fixture::BuildMesh({
        {"bassin", -1, Vector3(0, 90, 0), {Vector3(0, 90, 0), Vector3(5, 88, 0)}, 1},
        {"ventre", 0, Vector3(0, 110, 0), {Vector3(0, 120, 0)}, 1},
        {withNeck ? "Cou" : "nuque", 1, Vector3(0, 150, 0), {Vector3(0, 152, 0)}, 1},
        {"tete", 2, Vector3(0, 165, 0), {Vector3(0, 175, 0)}, 1},
        {"cuisse-g", 0, Vector3(10, 85, 0), {Vector3(10, 40, 0)}, 1},
    });
}

// A disc of the given radius around its node; radius 0 leaves every x at 0 or below.
inline EngineObject* BuildPodium(float radius) {
    return mesh_fixture::BuildMesh({
        {"podium",
         -1,
         Vector3(0, 0, 0),
         {Vector3(radius, 0, 0), Vector3(-PODIUM_RADIUS, 0, 0), Vector3(0, -12, radius)},
         1},
    });
}

struct ImportLog {
    std::vector<std::string> accessories;
    std::vector<std::string> meshes;
    std::vector<std::string> animations;
    bool withNeck = true;
};

inline ImportLog& Log() {
    static ImportLog log;
    return log;
}

inline EngineObject* ImportAccessory(const std::string& path) {
    Log().accessories.push_back(path);
    return path.find("missing") == std::string::npos ? BuildHumanoid(Log().withNeck) : nullptr;
}

class RecordingBank : public WorldGestureBank {
  public:
    GesturePlayer* LoadFile(BodyInstance*, const std::string& path) override {
        Log().animations.push_back(path);
        return nullptr;
    }
    void FreePlayer(GesturePlayer*) override {}
    void FreePlayersOfBody(BodyInstance*) override {}
    void Clear() override {}
    void AdvancePlaying(uint32_t) override {}
};

// Answers messages it is sent, so tests can see what reached "Explo".
class RecordingController : public SceneController {
  public:
    RecordingController(SceneRoot* root, const char* controllerName) : SceneController(root) {
        name = controllerName;
        Activate();
    }
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam, MsgParam) override {
        received.push_back(id);
        return 0;
    }
    std::vector<uint32_t> received;
};

constexpr const char* STANDARD_ORVI = "SaveTitle,SAUVER\n"
                                      "LoadTitle,CHARGER\n"
                                      "model,homme\n"
                                      "avatar,femme\n"
                                      "scale,1.0\n"
                                      "podium,podium.3ds\n"
                                      "Marche,marche.gst\n";

class BuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitMathTables());
        Log() = ImportLog();
        WorldServices services;
        services.importMesh = [this](const std::string& path, bool) -> EngineObject* {
            Log().meshes.push_back(path);
            if (path.find("flat") != std::string::npos) {
                return BuildPodium(0.0f);
            }
            return path.find("podium") != std::string::npos ? BuildPodium(PODIUM_RADIUS)
                                                            : mesh_fixture::BuildLegs();
        };
        services.createGestureBank = [](World*) {
            return std::unique_ptr<WorldGestureBank>(new RecordingBank());
        };
        SetWorldServices(services);
        SetAccessoryImporter(&ImportAccessory);
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
        SetFileDialogAnswerer([](const FileDialogRequest&, std::string&) { return false; });
        world = std::make_unique<World>();
        world->dataFolder = "data\\";
        Camera* camera = world->GetCamera(0);
        camera->position = Vector3(0, 100, -500);
        camera->target = Vector3(0, 50, 0);
    }

    void TearDown() override {
        root.DeleteAll();
        world.reset();
        SetWorldServices(DefaultWorldServices()); // later tests in this process import for real
        SetAccessoryImporter(nullptr);
        OsSetMessageBoxAnswerer(nullptr);
        SetFileDialogAnswerer(nullptr);
        if (!scenePath.empty()) {
            std::remove(scenePath.c_str());
        }
    }

    // The gizmo the builder needs, unless a test leaves it out.
    void AddGizmo() { ASSERT_NE(world->LoadObject("Matrix.3ds", true), nullptr); }

    // Writes a scene description with the given "Orvi" lines (none: no such section).
    QRN_File& Scene(const char* orviLines) {
        char pattern[] = "/tmp/zorvel-avatar-XXXXXX";
        const int fd = ::mkstemp(pattern);
        EXPECT_GE(fd, 0);
        ::close(fd);
        scenePath = pattern;
        std::FILE* out = std::fopen(scenePath.c_str(), "w");
        std::fprintf(out, "[TYPE]\nSCENE\n");
        if (orviLines) {
            std::fprintf(out, "[Orvi]\n%s", orviLines);
        }
        std::fclose(out);
        scene = std::make_unique<QRN_File>(nullptr);
        EXPECT_TRUE(scene->Open(scenePath));
        return *scene;
    }

    OrvMak* Builder() { return static_cast<OrvMak*>(root.FindChild(ORVMAK_NAME)); }

    // The standard builder, created from STANDARD_ORVI.
    OrvMak* MakeBuilder() {
        AddGizmo();
        EXPECT_EQ(OrvMak::Create(&root, world.get(), &Scene(STANDARD_ORVI)), 1);
        return Builder();
    }

    SceneRoot root;
    std::unique_ptr<World> world;
    std::unique_ptr<QRN_File> scene;
    std::string scenePath;
    std::vector<std::string> boxes;
};

} // namespace builder_fixture
