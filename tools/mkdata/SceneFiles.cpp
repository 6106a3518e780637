// The scenery the scene description names: the sky panorama, the horizon the world keeps around
// the camera (a ground and a ring of hills, open above so the sky shows), and the decorative
// objects of its "Objects" section: columns, an arch and a crystal that bobs over its pedestal.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float TWO_PI = 6.2831853f;

uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

int Mix(int a, int b, float t) {
    return static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * t);
}

// Lit at full strength, so the scenery shows its textures' own colours.
ModelMaterial TexturedMaterial(const char* name, const char* textureFile) {
    ModelMaterial material;
    for (int i = 0; i < 3; ++i) {
        material.ambient[i] = 1.0f;
        material.diffuse[i] = 1.0f;
    }
    material.name = name;
    material.textureFile = textureFile;
    material.twoSided = true;
    return material;
}

// Deep blue at the top to pale haze at the bottom row, with soft clouds that wrap around.
bool WriteSky(const MkDataFolder& data) {
    constexpr int SIZE = 256;
    return SaveTexture(data.Path("sky.tga"), SIZE, SIZE, [](int x, int y) {
        const float t = static_cast<float>(y) / (SIZE - 1);
        const float u = TWO_PI * static_cast<float>(x) / SIZE;
        // Bands of cloud, long across and thin up and down, thinning toward the horizon.
        const float cloud = std::sin(2.0f * u + 1.7f * std::sin(3.0f * u)) *
                            std::sin(0.09f * static_cast<float>(y) + 2.0f * std::sin(2.0f * u));
        const float white = cloud > 0.4f ? (cloud - 0.4f) * 1.6f * (1.0f - t) : 0.0f;
        return Rgb(Mix(Mix(40, 190, t), 255, white), Mix(Mix(90, 215, t), 255, white),
                   Mix(Mix(190, 240, t), 255, white));
    });
}

bool WriteHorizon(const MkDataFolder& data) {
    constexpr float GROUND = -300.0f; // below the camera, which the horizon follows
    constexpr float EXTENT = 3000.0f;
    constexpr float RING = 2900.0f;
    constexpr int SEGMENTS = 48;
    Model3ds model;
    model.materials = {TexturedMaterial("grass", "grass.tga"),
                       TexturedMaterial("hills", "hills.tga")};
    const int node = model.AddNode("horizon", -1, Vector3(0, 0, 0));
    ModelNode& horizon = model.nodes[node];
    AddFloor(horizon, -EXTENT, -EXTENT, EXTENT, EXTENT, GROUND, 30.0f, "grass");
    for (int i = 0; i < SEGMENTS; ++i) {
        const float a0 = TWO_PI * static_cast<float>(i) / SEGMENTS;
        const float a1 = TWO_PI * static_cast<float>(i + 1) / SEGMENTS;
        auto height = [](float a) {
            return 220.0f + 120.0f * std::sin(3.0f * a) + 60.0f * std::sin(7.0f * a + 1.0f);
        };
        const float u0 = 4.0f * static_cast<float>(i) / SEGMENTS;
        const float u1 = 4.0f * static_cast<float>(i + 1) / SEGMENTS;
        const uint16_t b0 =
            horizon.AddPoint(Vector3(RING * std::cos(a0), GROUND, RING * std::sin(a0)), u0, 0.0f);
        const uint16_t b1 =
            horizon.AddPoint(Vector3(RING * std::cos(a1), GROUND, RING * std::sin(a1)), u1, 0.0f);
        const uint16_t t1 = horizon.AddPoint(
            Vector3(RING * std::cos(a1), GROUND + height(a1), RING * std::sin(a1)), u1, 1.0f);
        const uint16_t t0 = horizon.AddPoint(
            Vector3(RING * std::cos(a0), GROUND + height(a0), RING * std::sin(a0)), u0, 1.0f);
        horizon.AddFace(b0, b1, t1, "hills");
        horizon.AddFace(b0, t1, t0, "hills");
    }
    return SaveCheckerTexture(data.Path("grass.tga"), 64, 4, 0xFF4F7A3A, 0xFF477034) &&
           SaveTexture(data.Path("hills.tga"), 64, 64,
                       [](int, int y) {
                           const float t = static_cast<float>(y) / 63.0f; // 0 at the top
                           return Rgb(Mix(120, 60, t), Mix(150, 100, t), Mix(170, 70, t));
                       }) &&
           model.Save(data.Path("horizon.3ds"));
}

bool WriteColumn(const MkDataFolder& data) {
    Model3ds model;
    model.materials = {TexturedMaterial("column", "column.tga")};
    const int node = model.AddNode("column", -1, Vector3(0, 0, 0));
    AddBox(model.nodes[node], Vector3(-28, 0, -28), Vector3(28, 20, 28), "column");
    AddCylinder(model.nodes[node], Vector3(0, 20, 0), 18.0f, 250.0f, 12, "column");
    AddBox(model.nodes[node], Vector3(-26, 270, -26), Vector3(26, 286, 26), "column");
    return SaveCheckerTexture(data.Path("column.tga"), 64, 2, 0xFFE4DED2, 0xFFCFC8BA) &&
           model.Save(data.Path("column.3ds"));
}

bool WriteArch(const MkDataFolder& data) {
    Model3ds model;
    model.materials = {TexturedMaterial("arch", "arch.tga")};
    const int node = model.AddNode("arch", -1, Vector3(0, 0, 0));
    AddBox(model.nodes[node], Vector3(-70, 0, -12), Vector3(-44, 170, 12), "arch");
    AddBox(model.nodes[node], Vector3(44, 0, -12), Vector3(70, 170, 12), "arch");
    AddBox(model.nodes[node], Vector3(-84, 170, -16), Vector3(84, 198, 16), "arch");
    return SaveCheckerTexture(data.Path("arch.tga"), 64, 4, 0xFFA0523C, 0xFF8C4633) &&
           model.Save(data.Path("arch.3ds"));
}

// Eight faces around centre, each with its own corners, counter-clockwise seen from outside.
void AddOctahedron(ModelNode& node, const Vector3& centre, float radius,
                   const std::string& material) {
    const Vector3 top = centre + Vector3(0, radius * 1.6f, 0);
    const Vector3 bottom = centre - Vector3(0, radius * 1.6f, 0);
    const Vector3 ring[4] = {centre + Vector3(radius, 0, 0), centre + Vector3(0, 0, radius),
                             centre - Vector3(radius, 0, 0), centre - Vector3(0, 0, radius)};
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = ring[i];
        const Vector3& b = ring[(i + 1) % 4];
        uint16_t p = node.AddPoint(top, 0.5f, 1.0f);
        uint16_t q = node.AddPoint(b, 1.0f, 0.5f);
        uint16_t r = node.AddPoint(a, 0.0f, 0.5f);
        node.AddFace(p, q, r, material);
        p = node.AddPoint(bottom, 0.5f, 0.0f);
        q = node.AddPoint(a, 0.0f, 0.5f);
        r = node.AddPoint(b, 1.0f, 0.5f);
        node.AddFace(p, q, r, material);
    }
}

// A pedestal with a gem over it; the gem's keys make it rise and sink once per 100 frames.
bool WriteCrystal(const MkDataFolder& data) {
    const Vector3 rest(0, 70, 0);
    const Vector3 raised(0, 100, 0);
    Model3ds model;
    model.frames = 100;
    model.materials = {TexturedMaterial("pedestal", "column.tga"),
                       TexturedMaterial("gem", "gem.tga")};
    const int base = model.AddNode("crystal", -1, Vector3(0, 0, 0));
    AddCylinder(model.nodes[base], Vector3(0, 0, 0), 26.0f, 24.0f, 16, "pedestal");
    const int gem = model.AddNode("gem", base, rest);
    AddOctahedron(model.nodes[gem], rest, 18.0f, "gem");
    model.nodes[gem].moves = {{50, raised}, {100, rest}};
    return SaveTexture(data.Path("gem.tga"), 64, 64,
                       [](int x, int y) {
                           const float t = static_cast<float>(x + y) / 126.0f;
                           return Rgb(Mix(120, 230, t), Mix(40, 150, t), Mix(200, 255, t));
                       }) &&
           model.Save(data.Path("crystal.3ds"));
}

bool WriteSceneFiles(const MkDataFolder& data) {
    return WriteSky(data) && WriteHorizon(data) && WriteColumn(data) && WriteArch(data) &&
           WriteCrystal(data);
}

} // namespace

MKDATA_GENERATOR(WriteSceneFiles);
