// The turntable the avatar stands on: one textured disc, its top at y = 0 so the feet of the
// base body rest on it. The builder reads its radius from the largest x of its bounds; the
// GUI hangs its options window from the "OptHook" point.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

namespace {

bool WritePodium(const MkDataFolder& data) {
    Model3ds model;
    ModelMaterial stone;
    stone.name = "podium";
    stone.textureFile = "podium.tga";
    model.materials.push_back(stone);
    const int disc = model.AddNode("podium", -1, Vector3(0, 0, 0));
    AddCylinder(model.nodes[disc], Vector3(0, -12, 0), 60.0f, 12.0f, 32, "podium");
    // Where the GUI hangs the options window: in front of the disc, toward the camera.
    model.AddDummy("OptHook", disc, Vector3(0, -4, 75));
    return SaveCheckerTexture(data.Path("podium.tga"), 64, 8, 0xFF8A8078, 0xFF6E665F) &&
           model.Save(data.Path("podium.3ds"));
}

} // namespace

MKDATA_GENERATOR(WritePodium);
