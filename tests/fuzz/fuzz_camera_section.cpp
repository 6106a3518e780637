// Fuzzes the scene's "Camera" section: the bytes are its lines, read by a new camera controller
// in a world whose data folder holds one small 3DS file with a camera ("view"), so "from3ds"
// reaches both a good import and failed ones. The controller then steers, steps and plays a move
// toward the pose the section left, as the running editor would.
#include "app/gui/CAMAK.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/os/VirtualKeys.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tools/mkdata/Model3ds.h"

#include <lib3ds/camera.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct Setup {
    Setup() {
        if (!InitMathTables()) {
            std::abort();
        }
        Model3ds model;
        const bool saved = model.Save(folder + "/view.3DS", [](Lib3dsFile* file) {
            Lib3dsCamera* camera = lib3ds_camera_new("eye");
            camera->position[1] = -40.0f;
            camera->fov = 60.0f;
            lib3ds_file_insert_camera(file, camera);
        });
        if (!saved) {
            std::abort();
        }
        world.dataFolder = folder + "\\";
    }
    ~Setup() {
        std::remove((folder + "/view.3DS").c_str());
        std::remove((folder + "/camera.scn").c_str());
        ::rmdir(folder.c_str());
    }

    std::string folder = MakeFuzzFolder();
    World world;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string text =
        "[TYPE]\nSCENE\n[Camera]\n" + std::string(reinterpret_cast<const char*>(data), size) + "\n";
    const std::string path = setup.folder + "/camera.scn";
    if (!WriteFuzzFile(path, text)) {
        return 0;
    }
    *setup.world.GetCamera(0) = Camera();
    QRN_File file(nullptr);
    if (!file.Open(setup.folder + "\\camera.scn")) {
        return 0;
    }
    SceneRoot root;
    CAMAK* camak = CAMAK::Create(&root, &setup.world, &file);
    if (!camak) {
        std::abort(); // the world has counted no misses
    }
    camak->OnKeyUp(VK_F8, 1, 0);
    for (unsigned vk : {VK_LEFT, VK_ADD, VK_NUMPAD2, VK_NUMPAD6}) {
        camak->OnKeyDown(vk, 1, 0);
    }
    CameraPose pose;
    pose.offset = camak->offset * 0.5f;
    pose.target = camak->target;
    pose.angles = Vector3(0.0f, 45.0f, 0.0f);
    pose.focalLength = 35.0f;
    pose.applyOffset = pose.applyAngles = pose.applyTarget = pose.applyFocalLength = 1;
    camak->ClearWaypoints();
    camak->QueueWaypoint(pose, static_cast<int32_t>(size % 4), nullptr, 0);
    for (int frame = 0; frame < 6; ++frame) {
        camak->Step();
        camak->Step();
        camak->Update(0);
    }
    return 0;
}
