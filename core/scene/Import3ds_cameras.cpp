// Cameras of a 3DS file as the engine's cameras.
#include "core/scene/Camera.h"
#include "core/scene/Import3ds.h"
#include "core/scene/Import3dsError.h"
#include "core/scene/SceneImporter.h"

#include <lib3ds/camera.h>

namespace {

// 3D Studio's roll in degrees, turned the other way, in the engine's 4096 steps per turn.
constexpr float ROLL_STEPS_PER_DEGREE = 5.6888885f;

} // namespace

int Import3dsCameras(const std::string& path, Camera* cameras, int capacity) {
    Import3dsFile file;
    const Import3dsStep step = file.Open(path);
    if (step != IMPORT3DS_OK) {
        ShowImport3dsCameraError(path, step);
        return 0;
    }
    int filled = 0;
    for (Lib3dsCamera* c = file.Database()->cameras; c && filled < capacity; c = c->next) {
        Camera& camera = cameras[filled++];
        camera.position = SceneImporter::SwapAxes(c->position);
        camera.target = SceneImporter::SwapAxes(c->target);
        camera.SetFieldOfView(c->fov);
        camera.angles.z = -c->roll * ROLL_STEPS_PER_DEGREE;
        camera.AimAtTarget();
    }
    return filled;
}
