// The scene description's "Camera" section: where the camera looks from, at what, at which
// angles and through which lens, or all of it taken from the cameras of a 3DS file.
#include "app/gui/CAMAK.h"

#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/scene/Camera.h"
#include "core/scene/Import3ds.h"
#include "core/scene/World.h"

#include <string>
#include <strings.h>

namespace {

// Reads the camera's starting placement line by line, each line being a key followed by its
// values, with keys compared regardless of case. Position, target and a successful 3DS import also
// switch the controller to bound mode. Attach must have run before, as the camera and the world's
// folder are used; Apply then places the camera even when the section is absent.
bool KeyIs(const std::string& key, const char* name) {
    return ::strcasecmp(key.c_str(), name) == 0;
}

} // namespace

void CAMAK::ReadSection(QRN_File& file) {
    if (camera && file.SelectSection("Camera")) {
        while (!file.EndOfSection && !file.NoSection) {
            std::string key;
            file.ReadString(key);
            if (KeyIs(key, "position")) {
                file.ReadVector(offset.x, offset.y, offset.z);
                mode = CAMERA_MODE_BOUND;
            } else if (KeyIs(key, "target")) {
                file.ReadVector(target.x, target.y, target.z);
                mode = CAMERA_MODE_BOUND;
            } else if (KeyIs(key, "angles")) {
                Vector3 angles;
                file.ReadVector(angles.x, angles.y, angles.z);
                std::string unit;
                file.ReadString(unit);
                // Any unit other than "rad" counts as degrees, so 90 becomes 1024 steps.
                angles *= KeyIs(unit, "rad") ? CAMERA_RADIANS_TO_STEPS : CAMERA_DEGREES_TO_STEPS;
                camera->SetAngles(angles.x, angles.y, angles.z);
            } else if (KeyIs(key, "focale")) {
                camera->SetFocalLength(file.ReadFloat());
            } else if (KeyIs(key, "from3ds")) {
                std::string name;
                file.ReadString(name);
                const float scale = file.ReadFloat();
                const std::string path = world->dataFolder + ReplacePathExtension(name, "3DS");
                if (Import3dsCameras(path, camera, 1) > 0) {
                    // A scale of 0 keeps the imported size.
                    if (scale != 0.0f) {
                        camera->position *= scale;
                        camera->target *= scale;
                    }
                    mode = CAMERA_MODE_BOUND;
                    target = camera->target;
                    // Only the distance is kept, along the camera's own z axis: a camera 300 units
                    // from its target gets the offset (0, 0, -300).
                    offset = Vector3(0.0f, 0.0f, -(camera->target - camera->position).Length());
                }
            }
            file.NextLine();
        }
    }
    Apply();
}
