// What the default avatar's layer files (data/Data/Collections/*.SAP) paint and wear: the skin
// base, a tunic blended over the torso, and a hat worn as a head with a brim, in a plain and an
// AVATAR variant.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

namespace {

// A warmer skin than the body's own texture, so the base layer shows it has painted.
uint32_t BaseSkinTexel(int x, int y) {
    const uint32_t grain = uint32_t((x * 5 + y * 11) % 7);
    return 0xFF000000u | (0xE0u + grain) << 16 | (0xB4u + grain) << 8 | (0x98u + grain);
}

// A red tunic over the lower two thirds of the torso texture; the rest stays transparent.
uint32_t TunicTexel(int x, int y) {
    if (y < 20) {
        return 0x00000000u;
    }
    return ((x / 8 + y / 8) % 2) ? 0xFFB03030u : 0xFF902424u;
}

// The head of the base body with a hat on it: the element replaces the "tete" part.
Model3ds Hat(float crownHeight) {
    Model3ds model;
    ModelMaterial face("visage");
    face.textureFile = "visage.tga";
    ModelMaterial felt("chapeau");
    felt.textureFile = "chapeau.tga";
    model.materials = {face, felt};
    const int head = model.AddNode("tete", -1, Vector3(0, 158, 0));
    AddBox(model.nodes[head], Vector3(-9, 158, -10), Vector3(9, 182, 10), "visage");
    AddCylinder(model.nodes[head], Vector3(0, 180, 0), 15.0f, 2.0f, 16, "chapeau");
    AddCylinder(model.nodes[head], Vector3(0, 182, 0), 9.5f, crownHeight, 16, "chapeau");
    return model;
}

bool WriteLayerFiles(const MkDataFolder& data) {
    return data.MakeFolder("Collections") &&
           SaveTexture(data.Path("Collections/peau_base.tga"), 64, 64, BaseSkinTexel) &&
           SaveTexture(data.Path("Collections/tunique.tga"), 64, 64, TunicTexel) &&
           SaveCheckerTexture(data.Path("Collections/chapeau.tga"), 32, 4, 0xFF3A2A1A,
                              0xFF4A3826) &&
           Hat(10.0f).Save(data.Path("Collections/chapeau.3DS")) &&
           Hat(16.0f).Save(data.Path("Collections/chapeau_av.3DS"));
}

} // namespace

MKDATA_GENERATOR(WriteLayerFiles);
