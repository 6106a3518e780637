// The two 3D cursor objects: "pointer", an arrow whose tip is its origin, and "hourglass", the
// busy form centred on its origin. Both are flat in their x-y plane, seen from -z as the camera
// they hang from sees them, and small enough at the cursor's depth of 59 to read as a pointer.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

namespace {

ModelMaterial CursorMaterial(const char* name, const char* textureFile) {
    ModelMaterial material(name);
    material.textureFile = textureFile;
    material.twoSided = true; // seen from whichever side the camera turns it to
    return material;
}

void AddFlatTriangle(ModelNode& node, float ax, float ay, float bx, float by, float cx, float cy,
                     const std::string& material) {
    const uint16_t a = node.AddPoint(Vector3(ax, ay, 0.0f), 0.0f, 1.0f);
    const uint16_t b = node.AddPoint(Vector3(bx, by, 0.0f), 0.0f, 0.0f);
    const uint16_t c = node.AddPoint(Vector3(cx, cy, 0.0f), 1.0f, 0.0f);
    node.AddFace(a, b, c, material);
}

bool WriteCursorModel(const MkDataFolder& data, const char* name, const char* texture,
                      uint32_t colour, void (*shape)(ModelNode&, const std::string&)) {
    Model3ds model;
    model.materials.push_back(CursorMaterial(name, texture));
    const int node = model.AddNode(name, -1, Vector3(0, 0, 0));
    shape(model.nodes[node], name);
    return SaveTexture(data.Path(texture), 8, 8, [colour](int, int) { return colour; }) &&
           model.Save(data.Path(std::string(name) + ".3ds"));
}

// About 20 view pixels tall at the cursor's depth; the tip at the origin, pointing up-left.
void ArrowShape(ModelNode& node, const std::string& material) {
    AddFlatTriangle(node, 0.0f, 0.0f, 0.0f, -3.4f, 2.4f, -2.4f, material);
    AddFlatTriangle(node, 0.7f, -2.3f, 1.3f, -4.2f, 1.9f, -3.9f, material);
    AddFlatTriangle(node, 0.7f, -2.3f, 1.9f, -3.9f, 1.4f, -2.1f, material);
}

void HourglassShape(ModelNode& node, const std::string& material) {
    AddFlatTriangle(node, -1.4f, 1.8f, 1.4f, 1.8f, 0.0f, 0.0f, material);
    AddFlatTriangle(node, 0.0f, 0.0f, -1.4f, -1.8f, 1.4f, -1.8f, material);
}

bool WriteCursors(const MkDataFolder& data) {
    return WriteCursorModel(data, "pointer", "pointer.tga", 0xFFF4F0E0, &ArrowShape) &&
           WriteCursorModel(data, "hourglass", "hourglass.tga", 0xFFE0A030, &HourglassShape);
}

} // namespace

MKDATA_GENERATOR(WriteCursors);
