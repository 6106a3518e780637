// The objects of the in-scene GUI that are not widget templates: the anchors the menu layers
// and the browser hang from, the browser's icon templates, its buttons, arrows and label
// plates, the window-control box with its "Close" and "Minbu" parts, the options window's own
// template and the pictures of the menu windows (their names drawn in, as those windows show
// their picture instead of a drawn label).
#include "tools/mkdata/Glyphs.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

#include <cstdint>
#include <string>

namespace {

constexpr int LABEL_WIDTH = 128;
constexpr int LABEL_HEIGHT = 32;

ModelMaterial Textured(const char* name, const std::string& file) {
    ModelMaterial material(name);
    material.textureFile = file;
    material.twoSided = true;
    return material;
}

ModelMaterial Coloured(const char* name, float r, float g, float b) {
    ModelMaterial material(name);
    material.ambient[0] = material.diffuse[0] = r;
    material.ambient[1] = material.diffuse[1] = g;
    material.ambient[2] = material.diffuse[2] = b;
    material.twoSided = true;
    return material;
}

// A picture 128 x 32 of fill with a frame of edge and text centred in white, glyphs doubled.
bool SaveLabel(const MkDataFolder& data, const std::string& file, const std::string& text,
               uint32_t fill, uint32_t edge) {
    constexpr int SCALE = 2;
    const int textWidth = int(text.size()) * (GLYPH_COLUMNS + 1) * SCALE;
    const int left = (LABEL_WIDTH - textWidth) / 2;
    const int top = (LABEL_HEIGHT - GLYPH_ROWS * SCALE) / 2;
    return SaveTexture(data.Path(file), LABEL_WIDTH, LABEL_HEIGHT, [=](int x, int y) {
        if (x < 2 || y < 2 || x >= LABEL_WIDTH - 2 || y >= LABEL_HEIGHT - 2) {
            return edge;
        }
        return TextInk(text, SCALE, x - left, y - top) ? 0xFFFFFFFFu : fill;
    });
}

// One object: a flat plate (thin in z) of the given size carrying material.
bool SavePlate(const MkDataFolder& data, const char* object, float width, float height,
               const ModelMaterial& material) {
    Model3ds model;
    model.materials = {material};
    const int plate = model.AddNode(object, -1, Vector3(0, 0, 0));
    AddLabelBox(model.nodes[plate], Vector3(-width / 2, -height / 2, -0.5f),
           Vector3(width / 2, height / 2, 0.5f), material.name);
    return model.Save(data.Path(std::string(object) + ".3ds"));
}

// A plate for labels drawn at run time: one two-sided quad facing the camera's side (-z) with
// its picture the way round the text surfaces draw it.
bool SaveLabelPlate(const MkDataFolder& data, const char* object, float width, float height,
                    const ModelMaterial& material) {
    Model3ds model;
    model.materials = {material};
    const int plate = model.AddNode(object, -1, Vector3(0, 0, 0));
    ModelNode& node = model.nodes[plate];
    const float x = width / 2;
    const float y = height / 2;
    const uint16_t a = node.AddPoint(Vector3(x, -y, 0), 1.0f, 0.0f);
    const uint16_t b = node.AddPoint(Vector3(-x, -y, 0), 0.0f, 0.0f);
    const uint16_t c = node.AddPoint(Vector3(-x, y, 0), 0.0f, 1.0f);
    const uint16_t d = node.AddPoint(Vector3(x, y, 0), 1.0f, 1.0f);
    node.AddFace(a, b, c, material.name);
    node.AddFace(a, c, d, material.name);
    return model.Save(data.Path(std::string(object) + ".3ds"));
}

// An anchor: a speck nobody sees, only its frame counts.
bool SaveAnchor(const MkDataFolder& data, const char* object) {
    Model3ds model;
    model.materials = {Coloured("anchor", 0.0f, 0.0f, 0.0f)};
    const int node = model.AddNode(object, -1, Vector3(0, 0, 0));
    AddBox(model.nodes[node], Vector3(-0.01f, -0.01f, -0.01f), Vector3(0.01f, 0.01f, 0.01f),
           "anchor");
    return model.Save(data.Path(std::string(object) + ".3ds"));
}

// A browser icon template: a square standing across x, so that it faces the camera where the
// carousel turns it by the angle of its place on the ring.
bool SaveIconTemplate(const MkDataFolder& data, const char* object, const char* material,
                      float size, uint32_t fill) {
    Model3ds model;
    model.materials = {Textured(material, std::string(material) + ".tga")};
    const int node = model.AddNode(object, -1, Vector3(0, 0, 0));
    AddBox(model.nodes[node], Vector3(-0.5f, -size / 2, -size / 2),
           Vector3(0.5f, size / 2, size / 2), material);
    return SaveCheckerTexture(data.Path(std::string(material) + ".tga"), 64, 2, fill,
                              fill | 0x00202020u) &&
           model.Save(data.Path(std::string(object) + ".3ds"));
}

bool SaveWindowControls(const MkDataFolder& data) {
    Model3ds model;
    model.materials = {Coloured("minictl", 0.3f, 0.3f, 0.35f), Coloured("miniclose", 0.85f, 0.2f, 0.2f),
                       Coloured("minimin", 0.25f, 0.45f, 0.85f)};
    const int box = model.AddNode("But-Mini-Close", -1, Vector3(0, 0, 0));
    AddBox(model.nodes[box], Vector3(-11, -5, -0.3f), Vector3(11, 5, 0.3f), "minictl");
    // Seen from the camera the greatest x is on the left: minimise left, close right.
    const int minimise = model.AddNode("Minbu", box, Vector3(5, 0, 0));
    AddBox(model.nodes[minimise], Vector3(1, -4, -1), Vector3(9, 4, 1), "minimin");
    const int close = model.AddNode("Close", box, Vector3(-5, 0, 0));
    AddBox(model.nodes[close], Vector3(-9, -4, -1), Vector3(-1, 4, 1), "miniclose");
    return model.Save(data.Path("But-Mini-Close.3ds"));
}

bool SaveArrows(const MkDataFolder& data) {
    const ModelMaterial arrow = Coloured("guiarrow", 0.95f, 0.75f, 0.2f);
    for (const char* name : {"But-Menu-Left", "But-Menu-Right", "But-File-Left", "But-File-Right",
                             "But-Coll-Left", "But-Coll-Right"}) {
        if (!SavePlate(data, name, 10.0f, 10.0f, arrow)) {
            return false;
        }
    }
    return true;
}

// The options window: the window template again, under its own name so the options layer can
// hang it in front of and below the podium.
bool SaveOptionsWindow(const MkDataFolder& data) {
    Model3ds model;
    ModelMaterial panel = Textured("guiopt", "guiopt.tga");
    ModelMaterial bar = Coloured("guibar", 0.25f, 0.35f, 0.6f);
    ModelMaterial shut = Coloured("guiclose", 0.8f, 0.2f, 0.2f);
    model.materials = {panel, bar, shut};
    const int fond = model.AddNode("fond", -1, Vector3(0, 0, 0));
    AddLabelBox(model.nodes[fond], Vector3(-64, -16, -1), Vector3(64, 16, 1), "guiopt");
    const int titre = model.AddNode("titre", fond, Vector3(0, 20, 0));
    AddBox(model.nodes[titre], Vector3(-64, 16, -1), Vector3(48, 24, 1), "guibar");
    const int close = model.AddNode("close", fond, Vector3(56, 20, 0));
    AddBox(model.nodes[close], Vector3(50, 16, -1), Vector3(64, 24, 1), "guiclose");
    model.AddDummy("dummy", fond, Vector3(0, -30, 0));
    return SaveTexture(data.Path("guiopt.tga"), LABEL_WIDTH, LABEL_HEIGHT,
                       [](int x, int y) {
                           const bool border = x == 0 || y == 0 || x == LABEL_WIDTH - 1 ||
                                               y == LABEL_HEIGHT - 1;
                           return border ? 0xFFC0A060u : 0xFF503818u;
                       }) &&
           model.Save(data.Path("OptWindow.3ds"));
}

bool WriteGuiModels(const MkDataFolder& data) {
    bool ok = true;
    for (const char* anchor : {"M1-Dummy", "M2-Dummy", "CAM-Dummy"}) {
        ok = ok && SaveAnchor(data, anchor);
    }
    ok = ok && SaveIconTemplate(data, "M4-Title", "collec", 22.0f, 0xFF406080u) &&
         SaveIconTemplate(data, "M4-File", "fichier", 28.0f, 0xFF604060u);
    // The collection label shows the collection's icon on the same material as the icons.
    ok = ok && SavePlate(data, "Coll-Menu-Name", 24.0f, 24.0f, Textured("collec", "collec.tga"));
    ok = ok && SaveLabel(data, "gui_name.tga", "", 0xFF203060u, 0xFF8090C0u) &&
         SaveLabelPlate(data, "But-Menu-Name", 64.0f, 16.0f, Textured("name", "gui_name.tga"));
    ok = ok && SaveLabel(data, "gui_bank.tga", "BROWSE", 0xFF305030u, 0xFF90C090u) &&
         SavePlate(data, "Button-Bank", 48.0f, 12.0f, Textured("bank", "gui_bank.tga"));
    ok = ok && SaveLabel(data, "gui_custo.tga", "MENUS", 0xFF503030u, 0xFFC09090u) &&
         SavePlate(data, "Button-Custo", 48.0f, 12.0f, Textured("custo", "gui_custo.tga"));
    ok = ok && SaveArrows(data) && SaveWindowControls(data) && SaveOptionsWindow(data);
    const struct {
        const char* file;
        const char* text;
    } menus[] = {{"gui_menu_skin.tga", "SKIN"},   {"gui_menu_clothes.tga", "CLOTHES"},
                 {"gui_menu_hats.tga", "HATS"},   {"gui_menu_shapes.tga", "SHAPES"},
                 {"gui_menu_face.tga", "FACE"},   {"gui_menu_gestures.tga", "GESTURES"}};
    for (const auto& menu : menus) {
        ok = ok && SaveLabel(data, menu.file, menu.text, 0xFF203060u, 0xFF8090C0u);
    }
    return ok;
}

} // namespace

MKDATA_GENERATOR(WriteGuiModels);
