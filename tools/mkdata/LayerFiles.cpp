// What the default avatar's layer files (data/Data/Collections/*.SAP) paint and wear, on the
// texture layout of the base bodies (BaseBody.h): the skin of Level 0 that repaints all six
// textures, a tunic over the chest, belly and sleeves, trousers over the legs and the pelvis,
// and two worn elements, a hat and boots, each in a plain and an AVATAR variant. The elements'
// materials end in a dash and a letter ("feutre-a"), so the model assembler tints and patches
// their own textures.
#include "tools/mkdata/BaseBody.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

#include <cmath>
#include <cstdlib>

namespace {

using namespace body_uv;

constexpr int SIZE = 256; // the avatar's textures
constexpr int ELEMENT_SIZE = 128; // the elements' own textures
constexpr uint32_t CLEAR = 0x00000000u; // not painted by a blended layer

uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

uint32_t Shaded(int r, int g, int b, float light) {
    auto c = [light](int v) { return std::max(0, std::min(255, static_cast<int>(v * light))); };
    return Rgb(c(r), c(g), c(b));
}

float U(int x) {
    return (static_cast<float>(x) + 0.5f) / SIZE;
}
float V(int y) {
    return (static_cast<float>(y) + 0.5f) / SIZE;
}

// Light on a member: full at its front (the middle of its rectangle), less round the back.
float Light(int x, float u0, float u1) {
    const float around = (U(x) - u0) / (u1 - u0);
    return 0.86f + 0.14f * std::cos(6.2831853f * (around - 0.5f));
}

// A small steady grain, so no painted surface is flat.
float Grain(int x, int y) {
    return 1.0f + 0.02f * static_cast<float>((x * 7 + y * 13) % 5 - 2);
}

uint32_t Skin(int x, int y, float u0, float u1) {
    return Shaded(226, 182, 152, Light(x, u0, u1) * Grain(x, y));
}

// The skin of Level 0 for the arms and the neck, and for the legs.
uint32_t SkinBaseTexel(int x, int y) {
    return Skin(x, y, 0, 1);
}

// Nails across the front, near the end of a hand or a foot.
bool Nail(int x, int y, float from, float to, int spacing) {
    const float v = V(y);
    return v > from && v < to && std::fabs(U(x) - 0.5f) < 0.18f && x % spacing < spacing - 3;
}

uint32_t HandBaseTexel(int x, int y) {
    return Nail(x, y, 0.93f, 0.99f, 8) ? Rgb(238, 200, 190) : Skin(x, y, 0, 1);
}

uint32_t FootBaseTexel(int x, int y) {
    return Nail(x, y, 0.88f, 0.95f, 12) ? Rgb(238, 200, 190) : Skin(x, y, 0, 1);
}

// The torso texture of Level 0: skin with a navel, and white briefs over the pelvis.
uint32_t TorsoBaseTexel(int x, int y) {
    const float u = U(x), v = V(y);
    if (v >= PELVIS_V0) {
        const bool band = v < PELVIS_V0 + 0.04f;
        return Shaded(band ? 200 : 236, band ? 200 : 236, band ? 214 : 240, Light(x, 0, 1));
    }
    const float du = (u - 0.5f) * 4.0f, dv = (v - 0.6f) * 12.0f;
    if (du * du + dv * dv < 0.01f) {
        return Rgb(170, 120, 100);
    }
    return Skin(x, y, 0, 1);
}

// The face texture of Level 0: hair over the forehead, the sides and the whole back band,
// brows, eyes with irises, a shaded nose and red lips, on the layout the face grid targets.
uint32_t FaceBaseTexel(int x, int y) {
    const int dx = std::abs(x - 128);
    const uint32_t hair = Shaded(92, 60, 38, Grain(x, y) * (1.0f - 0.1f * ((x / 3) % 2)));
    const int hairline = 52 + (dx * dx) / 260; // lower toward the temples
    if (y < static_cast<int>(HAIR_BAND_V1 * SIZE) || y < hairline ||
        (dx > 100 && y < 150)) {
        return hair;
    }
    // Brows.
    if (y >= 86 && y < 93 && dx > 22 && dx < 58) {
        return Rgb(80, 54, 36);
    }
    // Eyes: white, a brown iris and a dark pupil.
    const float ex = static_cast<float>(dx - 40) / 15.0f, ey = static_cast<float>(y - 116) / 6.5f;
    if (ex * ex + ey * ey < 1.0f) {
        const float ix = static_cast<float>(dx - 40), iy = static_cast<float>(y - 116);
        const float iris = ix * ix + iy * iy;
        return iris < 9.0f ? Rgb(20, 16, 14) : iris < 30.0f ? Rgb(70, 110, 60) : Rgb(244, 244, 240);
    }
    // Nose: a darker bridge side and two nostrils.
    if (y >= 120 && y < 156 && dx >= 5 && dx < 8) {
        return Shaded(226, 182, 152, 0.85f);
    }
    if (y >= 156 && y < 162 && dx >= 5 && dx < 12) {
        return Rgb(150, 100, 84);
    }
    // Lips.
    const float mx = static_cast<float>(dx) / 24.0f, my = static_cast<float>(y - 186) / 7.0f;
    if (mx * mx + my * my < 1.0f) {
        return y == 186 ? Rgb(120, 50, 50) : Rgb(186, 84, 80);
    }
    // Cheeks a little rosier.
    const float cx = static_cast<float>(dx - 52) / 18.0f, cy = static_cast<float>(y - 150) / 14.0f;
    const float blush = cx * cx + cy * cy < 1.0f ? 0.04f : 0.0f;
    return Shaded(226 + static_cast<int>(blush * 400), 182, 152, Grain(x, y));
}

// The tunic over the chest and the belly: red with a gold hem and a neckline at the front.
uint32_t TunicTexel(int x, int y) {
    const float u = U(x), v = V(y);
    if (v >= BELLY_V1) {
        return CLEAR;
    }
    if (v < 0.06f && std::fabs(u - 0.5f) < 0.08f - v) {
        return CLEAR; // the neckline
    }
    if (v > BELLY_V1 - 0.04f || (v < 0.075f && std::fabs(u - 0.5f) < 0.095f - v)) {
        return Shaded(214, 170, 60, Light(x, 0, 1));
    }
    const bool stripe = (x / 4) % 4 == 0;
    return Shaded(stripe ? 150 : 176, stripe ? 30 : 40, stripe ? 34 : 44, Light(x, 0, 1));
}

// The tunic's short sleeves: the shoulders and the top of the upper arms.
uint32_t SleeveTexel(int x, int y) {
    const float v = V(y);
    if (v >= UPPER_ARM_V0 + 0.18f) {
        return CLEAR;
    }
    if (v > UPPER_ARM_V0 + 0.16f) {
        return Shaded(214, 170, 60, Light(x, 0, 1));
    }
    return Shaded(176, 40, 44, Light(x, 0, 1));
}

// Denim: blue with a diagonal weave and a seam down each side.
uint32_t Denim(int x, int y, float u0, float u1) {
    const float around = (U(x) - u0) / (u1 - u0);
    if (std::fabs(around - 0.25f) < 0.008f || std::fabs(around - 0.75f) < 0.008f) {
        return Rgb(196, 150, 70);
    }
    const float weave = ((x + y) % 3 == 0) ? 0.92f : 1.0f;
    return Shaded(52, 78, 132, Light(x, u0, u1) * weave);
}

// The trousers' legs, from the hips down to the ankles.
uint32_t TrouserLegTexel(int x, int y) {
    return Denim(x, y, 0, 1);
}

// The trousers' top over the pelvis, with a leather belt.
uint32_t TrouserTopTexel(int x, int y) {
    const float v = V(y);
    if (v < PELVIS_V0) {
        return CLEAR;
    }
    if (v < PELVIS_V0 + 0.035f) {
        const bool buckle = std::fabs(U(x) - 0.5f) < 0.025f;
        return buckle ? Rgb(210, 200, 150) : Shaded(96, 60, 34, Light(x, 0, 1));
    }
    return Denim(x, y, 0, 1);
}

// Felt, leather and a ribbon for the worn elements.
uint32_t FeltTexel(int x, int y) {
    return Shaded(70, 50, 36, 1.0f + 0.06f * static_cast<float>((x * 5 + y * 3) % 4 - 2) / 2.0f);
}
uint32_t RibbonTexel(int x, int) {
    return x % 16 < 2 ? Rgb(40, 20, 20) : Rgb(128, 30, 36);
}
uint32_t LeatherTexel(int x, int y) {
    const bool stitch = y % 32 == 16 && x % 6 < 3;
    return stitch ? Rgb(220, 200, 160) : Shaded(110, 66, 36, Grain(x, y));
}

ModelMaterial ElementMaterial(const char* name, const char* textureFile) {
    ModelMaterial material(name);
    material.textureFile = textureFile;
    return material;
}

// The hat, worn on the head's dummy node so that it turns with the head: a brim, a crown and
// a ribbon round it, sized on the body it is made for.
Model3ds Hat(const BodyShape& shape) {
    Model3ds model;
    model.materials = {ElementMaterial("feutre-a", "feutre.tga"),
                       ElementMaterial("ruban-b", "ruban.tga")};
    const float top = HeadTop(shape).y;
    const float r = HeadRadius(shape), k = shape.head;
    const int node = model.AddNode("dummy-tet", -1, Vector3(0, 158.0f * shape.height, 0));
    ModelNode& hat = model.nodes[node];
    const LatheUv whole = UvRectangle(0, 0, 1, 1);
    const float brim = top - 6.0f * k;
    AddLathe(hat, Vector3(0, brim + 0.6f, 0.8f * k), Vector3(0, brim - 0.6f, 0.8f * k), r * 1.75f,
             r * 1.95f, {{0, 0}, {0.02f, 1.0f}, {0.98f, 1.0f}, {1, 0}}, 24, "feutre-a", whole);
    AddLathe(hat, Vector3(0, top + 8.0f * k, 0.8f * k), Vector3(0, brim, 0.8f * k), r * 1.02f,
             r * 1.2f, {{0, 0}, {0.03f, 0.85f}, {0.1f, 0.98f}, {1.0f, 1.0f}}, 24, "feutre-a",
             whole);
    AddLathe(hat, Vector3(0, brim + 3.0f * k, 0.8f * k), Vector3(0, brim + 0.5f, 0.8f * k),
             r * 1.05f, r * 1.23f, {{0, 1.0f}, {1, 1.0f}}, 24, "ruban-b", whole);
    return model;
}

// Boots in place of both feet, with a cuff round each ankle.
Model3ds Boots(const BodyShape& shape) {
    Model3ds model;
    model.materials = {ElementMaterial("cuir-a", "cuir.tga")};
    for (bool left : {true, false}) {
        Vector3 ankle = LeftAnkle(shape);
        ankle.x = left ? ankle.x : -ankle.x;
        const int node = model.AddNode(left ? "pied-g" : "pied-d", -1, ankle);
        ModelNode& boot = model.nodes[node];
        AddFootShape(boot, shape, left, 1.12f, "cuir-a");
        const float r = 5.6f * shape.limb;
        AddLathe(boot, ankle + Vector3(0, 12.0f * shape.height, -0.3f),
                 ankle - Vector3(0, 3.0f * shape.height, 0.3f), r, r * 1.05f,
                 {{0, 0}, {0.05f, 1.0f}, {0.95f, 1.0f}, {1, 0}}, 16, "cuir-a",
                 UvRectangle(0, 0, 1, 1));
    }
    return model;
}

bool WriteLayerFiles(const MkDataFolder& data) {
    auto texture = [&](const char* name, int size, uint32_t (*texel)(int, int)) {
        return SaveTexture(data.Path(std::string("Collections/") + name), size, size, texel);
    };
    return data.MakeFolder("Collections") && texture("peau_base.tga", SIZE, SkinBaseTexel) &&
           texture("torse_base.tga", SIZE, TorsoBaseTexel) &&
           texture("mains_base.tga", SIZE, HandBaseTexel) &&
           texture("jambes_base.tga", SIZE, SkinBaseTexel) &&
           texture("pieds_base.tga", SIZE, FootBaseTexel) &&
           texture("visage_base.tga", SIZE, FaceBaseTexel) &&
           texture("tunique.tga", SIZE, TunicTexel) &&
           texture("tunique_manches.tga", SIZE, SleeveTexel) &&
           texture("pantalon.tga", SIZE, TrouserLegTexel) &&
           texture("pantalon_ceinture.tga", SIZE, TrouserTopTexel) &&
           texture("feutre.tga", ELEMENT_SIZE, FeltTexel) &&
           texture("ruban.tga", ELEMENT_SIZE / 2, RibbonTexel) &&
           texture("cuir.tga", ELEMENT_SIZE, LeatherTexel) &&
           Hat(MannequinShape()).Save(data.Path("Collections/chapeau.3DS")) &&
           Hat(AvatarShape()).Save(data.Path("Collections/chapeau_av.3DS")) &&
           Boots(MannequinShape()).Save(data.Path("Collections/bottes.3DS")) &&
           Boots(AvatarShape()).Save(data.Path("Collections/bottes_av.3DS"));
}

} // namespace

MKDATA_GENERATOR(WriteLayerFiles);
