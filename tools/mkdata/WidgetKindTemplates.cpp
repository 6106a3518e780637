// The template objects of the widget kinds that have moving or clickable parts: a slider (also
// the picker) with its "Picker" track and "Repere" marker, a colour picker with its
// hue-saturation field, value strip and their markers, a combo with its "Left" and "Right"
// buttons, and a text field ("Picker") with its caret ("Repere"). Each has a "dummy" point
// under it where the next widget starts. Tracks map value 0 to their greatest x, as the -z
// side of a box is textured (u from 0 at the greatest x), so a picked u is the value there.
// NOTE: a marker is placed in its parent's frame at coordinates of its track's box, so every
// track has its pivot at the plate's origin; markers are built around their own pivots.
#include "core/Colour.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

#include <cstdint>

namespace {

constexpr int PLATE_WIDTH = 128; // eight 16 x 32 glyph cells
constexpr int PLATE_HEIGHT = 32;
constexpr int FIELD_SIZE = 64;

uint32_t Argb(float r, float g, float b) {
    auto byte = [](float c) { return uint32_t(c * 255.0f) & 0xFF; };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

bool SavePlate(const MkDataFolder& data, const char* file, uint32_t fill, uint32_t edge) {
    return SaveTexture(data.Path(file), PLATE_WIDTH, PLATE_HEIGHT, [=](int x, int y) {
        const bool border = x == 0 || y == 0 || x == PLATE_WIDTH - 1 || y == PLATE_HEIGHT - 1;
        return border ? edge : fill;
    });
}

ModelMaterial Coloured(const char* name, float r, float g, float b) {
    ModelMaterial material(name);
    material.diffuse[0] = r;
    material.diffuse[1] = g;
    material.diffuse[2] = b;
    return material;
}

ModelMaterial Textured(const char* name, const char* file) {
    ModelMaterial material(name);
    material.textureFile = file;
    return material;
}

// The label plate every kind carries at its root, and the point where the next widget hangs.
int AddPlate(Model3ds& model, const char* material) {
    const int fond = model.AddNode("fond", -1, Vector3(0, 0, 0));
    AddLabelBox(model.nodes[fond], Vector3(-64, -12, -1), Vector3(64, 12, 1), material);
    return fond;
}

bool WriteSliderTemplate(const MkDataFolder& data) {
    Model3ds model;
    model.materials = {Textured("guisld", "guisld.tga"), Coloured("guitrack", 0.2f, 0.2f, 0.25f),
                       Coloured("guimark", 0.9f, 0.8f, 0.2f)};
    const int fond = AddPlate(model, "guisld");
    const int track = model.AddNode("Picker", fond, Vector3(0, 0, 0));
    AddBox(model.nodes[track], Vector3(-60, -21, -1), Vector3(60, -15, 1), "guitrack");
    const int marker = model.AddNode("Repere", fond, Vector3(0, -18, 0));
    AddBox(model.nodes[marker], Vector3(-3, -24, -2), Vector3(3, -12, 2), "guimark");
    model.AddDummy("dummy", fond, Vector3(0, -40, 0));
    return SavePlate(data, "guisld.tga", 0xFF404850, 0xFFA0A8B0) &&
           model.Save(data.Path("GuiSlider.3ds"));
}

bool WritePickRgbTemplate(const MkDataFolder& data) {
    // Hue runs from 0 at the field's greatest x (u = 0) and saturation from 0 at its top.
    const bool field =
        SaveTexture(data.Path("guirvb.tga"), FIELD_SIZE, FIELD_SIZE, [](int x, int y) {
            Colour colour = {};
            colour.HsvToRgb(360.0f * float(x) / float(FIELD_SIZE - 1),
                            float(FIELD_SIZE - 1 - y) / float(FIELD_SIZE - 1), 1.0f);
            return Argb(colour.channel[0], colour.channel[1], colour.channel[2]);
        });
    const bool strip = SaveTexture(data.Path("guilum.tga"), FIELD_SIZE, 8, [](int x, int) {
        const float v = float(x) / float(FIELD_SIZE - 1);
        return Argb(v, v, v);
    });
    Model3ds model;
    model.materials = {Textured("guirgb", "guisld.tga"), Textured("guirvb", "guirvb.tga"),
                       Textured("guilum", "guilum.tga"), Coloured("guimark", 0.9f, 0.8f, 0.2f)};
    const int fond = AddPlate(model, "guirgb");
    const int hues = model.AddNode("pick-rvb", fond, Vector3(0, 0, 0));
    AddBox(model.nodes[hues], Vector3(-60, -74, -1), Vector3(60, -14, 1), "guirvb");
    const int hueMarker = model.AddNode("repere-rvb", fond, Vector3(0, -44, 0));
    AddBox(model.nodes[hueMarker], Vector3(-3, -47, -2), Vector3(3, -41, 2), "guimark");
    const int values = model.AddNode("pick-lum", fond, Vector3(0, 0, 0));
    AddBox(model.nodes[values], Vector3(-60, -88, -1), Vector3(60, -80, 1), "guilum");
    const int valueMarker = model.AddNode("repere-lum", fond, Vector3(0, -84, 0));
    AddBox(model.nodes[valueMarker], Vector3(-3, -90, -2), Vector3(3, -78, 2), "guimark");
    model.AddDummy("dummy", fond, Vector3(0, -104, 0));
    return field && strip && model.Save(data.Path("GuiPickRgb.3ds"));
}

bool WriteComboTemplate(const MkDataFolder& data) {
    Model3ds model;
    model.materials = {Textured("guicmb", "guisld.tga"), Coloured("guiarrow", 0.3f, 0.5f, 0.8f)};
    const int fond = AddPlate(model, "guicmb");
    // Seen from the -z side the greatest x is on the left.
    const int left = model.AddNode("Left", fond, Vector3(72, 0, 0));
    AddBox(model.nodes[left], Vector3(66, -10, -1), Vector3(78, 10, 1), "guiarrow");
    const int right = model.AddNode("Right", fond, Vector3(-72, 0, 0));
    AddBox(model.nodes[right], Vector3(-78, -10, -1), Vector3(-66, 10, 1), "guiarrow");
    model.AddDummy("dummy", fond, Vector3(0, -28, 0));
    return model.Save(data.Path("GuiCombo.3ds"));
}

bool WriteEditTemplate(const MkDataFolder& data) {
    Model3ds model;
    model.materials = {Coloured("guiframe", 0.3f, 0.3f, 0.35f), Textured("guiedit", "guiedit.tga"),
                       Coloured("guicaret", 0.95f, 0.95f, 0.95f)};
    const int fond = model.AddNode("fond", -1, Vector3(0, 0, 0));
    AddBox(model.nodes[fond], Vector3(-66, -14, -0.5f), Vector3(66, 14, 0.5f), "guiframe");
    const int field = model.AddNode("Picker", fond, Vector3(0, 0, 0));
    AddLabelBox(model.nodes[field], Vector3(-64, -12, -1), Vector3(64, 12, 1), "guiedit");
    const int caret = model.AddNode("Repere", fond, Vector3(0, 0, 0));
    AddBox(model.nodes[caret], Vector3(-1, -11, -2), Vector3(1, 11, 2), "guicaret");
    model.AddDummy("dummy", fond, Vector3(0, -28, 0));
    return SavePlate(data, "guiedit.tga", 0xFF101418, 0xFF808890) &&
           model.Save(data.Path("GuiEdit.3ds"));
}

bool WriteWidgetKindTemplates(const MkDataFolder& data) {
    return WriteSliderTemplate(data) && WritePickRgbTemplate(data) && WriteComboTemplate(data) &&
           WriteEditTemplate(data);
}

} // namespace

MKDATA_GENERATOR(WriteWidgetKindTemplates);
