// The template objects every widget is cloned from: window panels ("fond" carrying the title
// label, the "titre" bar that drags the menu, the "close" box, and the "dummy" point under the
// panel where the first child hangs), a button plate with its own "dummy" where the next widget
// starts, and a square picture plate (the face editor's photo display, a patchwork) with a
// 256 x 256 texture, larger than a button so a picture can be worked on with the mouse. Label
// textures are 32 texels high, a 16 x 32 glyph cell per character: the menus' panels have 8,
// the others' panels and every button 16.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

#include <cstdint>
#include <string>

namespace {

constexpr int LABEL_WIDTH = 128;
constexpr int LABEL_HEIGHT = 32;
// Buttons carry sixteen cells, so entries such as a gesture slot's "Courbette :2" read whole;
// their glyphs are drawn a little narrower on the wider plate.
constexpr int BUTTON_LABEL_WIDTH = 256;

// A plate of fill with a one-texel frame of edge.
bool SavePlate(const MkDataFolder& data, const char* file, uint32_t fill, uint32_t edge,
               int width = LABEL_WIDTH) {
    return SaveTexture(data.Path(file), width, LABEL_HEIGHT, [=](int x, int y) {
        const bool border = x == 0 || y == 0 || x == width - 1 || y == LABEL_HEIGHT - 1;
        return border ? edge : fill;
    });
}

// A window panel of the given half width whose label texture is textureWidth texels wide: the
// menus' 128-unit panel with 8 cells, and the sub-windows' and dialogs' 192-unit one with 16,
// whose titles (a gesture slot's "Courbette :2", a dialog's "IMPORT PHOTO") read whole.
bool WriteWindowTemplate(const MkDataFolder& data, const char* object, const std::string& material,
                         float half, int textureWidth) {
    const std::string texture = material + ".tga";
    Model3ds model;
    ModelMaterial panel(material);
    panel.textureFile = texture;
    ModelMaterial bar("guibar");
    bar.diffuse[0] = 0.25f;
    bar.diffuse[1] = 0.35f;
    bar.diffuse[2] = 0.6f;
    ModelMaterial shut("guiclose");
    shut.diffuse[0] = 0.8f;
    shut.diffuse[1] = 0.2f;
    shut.diffuse[2] = 0.2f;
    model.materials = {panel, bar, shut};
    const int fond = model.AddNode("fond", -1, Vector3(0, 0, 0));
    AddLabelBox(model.nodes[fond], Vector3(-half, -16, -1), Vector3(half, 16, 1), material);
    const int titre = model.AddNode("titre", fond, Vector3(0, 20, 0));
    AddBox(model.nodes[titre], Vector3(-half, 16, -1), Vector3(half - 16, 24, 1), "guibar");
    const int close = model.AddNode("close", fond, Vector3(half - 8, 20, 0));
    AddBox(model.nodes[close], Vector3(half - 14, 16, -1), Vector3(half, 24, 1), "guiclose");
    model.AddDummy("dummy", fond, Vector3(0, -30, 0));
    return SavePlate(data, texture.c_str(), 0xFF203060, 0xFF8090C0, textureWidth) &&
           model.Save(data.Path(std::string(object) + ".3ds"));
}

bool WriteButtonTemplate(const MkDataFolder& data) {
    Model3ds model;
    ModelMaterial plate("guibut");
    plate.textureFile = "guibut.tga";
    model.materials = {plate};
    const int bouton = model.AddNode("bouton", -1, Vector3(0, 0, 0));
    AddLabelBox(model.nodes[bouton], Vector3(-96, -12, -1), Vector3(96, 12, 1), "guibut");
    model.AddDummy("dummy", bouton, Vector3(0, -28, 0));
    return SavePlate(data, "guibut.tga", 0xFF505860, 0xFFB0B8C0, BUTTON_LABEL_WIDTH) &&
           model.Save(data.Path("GuiButton.3ds"));
}

bool WriteBitmapTemplate(const MkDataFolder& data) {
    constexpr int SIDE = 256;
    Model3ds model;
    ModelMaterial picture("guibmp");
    picture.textureFile = "guibmp.tga";
    model.materials = {picture};
    const int fond = model.AddNode("fond", -1, Vector3(0, 0, 0));
    AddLabelBox(model.nodes[fond], Vector3(-96, -180, -1), Vector3(96, 12, 1), "guibmp");
    model.AddDummy("dummy", fond, Vector3(0, -196, 0));
    return SaveTexture(data.Path("guibmp.tga"), SIDE, SIDE,
                       [](int x, int y) {
                           const bool border = x == 0 || y == 0 || x == SIDE - 1 || y == SIDE - 1;
                           return border ? 0xFFB0B8C0u : 0xFF181C20u;
                       }) &&
           model.Save(data.Path("GuiBitmap.3ds"));
}

bool WriteGuiTemplates(const MkDataFolder& data) {
    return WriteWindowTemplate(data, "GuiWindow", "guiwin", 64.0f, LABEL_WIDTH) &&
           WriteWindowTemplate(data, "GuiPanel", "guipanel", 96.0f, BUTTON_LABEL_WIDTH) &&
           WriteButtonTemplate(data) && WriteBitmapTemplate(data);
}

} // namespace

MKDATA_GENERATOR(WriteGuiTemplates);
