// The surrounding object: a large box seen from inside (two-sided), with a floor texture below
// and a sky texture on the walls. The world keeps it centred on the camera.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

namespace {

constexpr float HALF_SIZE = 2000.0f;

bool WriteSurround(const MkDataFolder& data) {
    Model3ds model;
    ModelMaterial walls;
    walls.name = "surround";
    walls.textureFile = "surround.tga";
    walls.twoSided = true;
    ModelMaterial floor = walls;
    floor.name = "ground";
    floor.textureFile = "ground.tga";
    model.materials = {walls, floor};
    const int box = model.AddNode("surround", -1, Vector3(0, 0, 0));
    AddBox(model.nodes[box], Vector3(-HALF_SIZE, -HALF_SIZE, -HALF_SIZE),
           Vector3(HALF_SIZE, HALF_SIZE, HALF_SIZE), "surround");
    AddFloor(model.nodes[box], -HALF_SIZE, -HALF_SIZE, HALF_SIZE, HALF_SIZE, -200.0f, 16.0f,
             "ground");
    // A vertical gradient from pale sky at the top to haze at the horizon.
    const bool sky = SaveTexture(data.Path("surround.tga"), 64, 64, [](int, int y) {
        const uint32_t shade = static_cast<uint32_t>(150 + y);
        return 0xFF000000u | (shade - 40) << 16 | (shade - 10) << 8 | 0xF0u;
    });
    return sky && SaveCheckerTexture(data.Path("ground.tga"), 64, 4, 0xFF5A6B4E, 0xFF52624A) &&
           model.Save(data.Path("surround.3ds"));
}

} // namespace

MKDATA_GENERATOR(WriteSurround);
