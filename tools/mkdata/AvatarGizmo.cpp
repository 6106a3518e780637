// "Matrix", the gizmo the avatar builder shows at the frame of the selected deformation preset:
// three coloured bars along its x, y and z axes meeting at its origin.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

namespace {

// Length of a bar from the shared origin. Each bar runs only along the positive side of its axis,
// from 0 to 20, so the gizmo also shows which way the axis points.
constexpr float BAR_LENGTH = 20.0f;
constexpr float BAR_HALF_WIDTH = 0.6f;

// Unpacks 0xAARRGGBB into 0..1 floats and drops the alpha byte: 0xFFE03020 gives r = 224 / 255,
// about 0.88.
ModelMaterial Plain(const char* name, uint32_t colour, const char* textureFile) {
    ModelMaterial material;
    material.name = name;
    material.textureFile = textureFile;
    const float r = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(colour & 0xFF) / 255.0f;
    material.ambient[0] = material.diffuse[0] = r;
    material.ambient[1] = material.diffuse[1] = g;
    material.ambient[2] = material.diffuse[2] = b;
    return material;
}

bool SavePlainTexture(const std::string& path, uint32_t colour) {
    return SaveTexture(path, 8, 8, [colour](int, int) { return colour; });
}

bool WriteAvatarGizmo(const MkDataFolder& data) {
    // Each colour goes into both a material and its texture, so the two stay in step.
    const uint32_t red = 0xFFE03020;
    const uint32_t green = 0xFF30C040;
    const uint32_t blue = 0xFF3050E0;
    Model3ds model;
    model.materials = {Plain("matrix-x", red, "matrixx.tga"),
                       Plain("matrix-y", green, "matrixy.tga"),
                       Plain("matrix-z", blue, "matrixz.tga")};
    // Parent -1 makes this the root node; the returned index picks it out of model.nodes.
    const int gizmo = model.AddNode("Matrix", -1, Vector3(0, 0, 0));
    const float w = BAR_HALF_WIDTH;
    // The last argument must match a material name above. Spanning -w to w centres the bar on its
    // axis, 1.2 units thick.
    AddBox(model.nodes[gizmo], Vector3(0, -w, -w), Vector3(BAR_LENGTH, w, w), "matrix-x");
    AddBox(model.nodes[gizmo], Vector3(-w, 0, -w), Vector3(w, BAR_LENGTH, w), "matrix-y");
    AddBox(model.nodes[gizmo], Vector3(-w, -w, 0), Vector3(w, w, BAR_LENGTH), "matrix-z");
    // The && chain stops at the first failed save, so the model is written only after all three
    // textures.
    return SavePlainTexture(data.Path("matrixx.tga"), red) &&
           SavePlainTexture(data.Path("matrixy.tga"), green) &&
           SavePlainTexture(data.Path("matrixz.tga"), blue) && model.Save(data.Path("Matrix.3ds"));
}

} // namespace

MKDATA_GENERATOR(WriteAvatarGizmo);
