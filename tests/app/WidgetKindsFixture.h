// What the widget-kind tests share: the real kinds in the factory, one template object that
// carries every kind's parts (tracks with known boxes, markers, the combo's buttons) on a label
// plate eight glyph cells wide, sounds for every event, and picks that land on a named part
// at given texture coordinates.
#pragma once

#include "app/gui/WidgetKinds.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyNode.h"
#include "tests/app/WidgetFixture.h"
#include "tests/core/TempFolder.h"

#include <fstream>
#include <memory>
#include <string>

namespace kinds_fixture {

constexpr int PLATE_WIDTH = 128; // eight cells: six visible columns in a text field

// Track boxes of the template: "Picker" x from -10 to 30, "pick-rvb" x -10..30 and y 0..20,
// "pick-lum" x 0..50.
constexpr float TRACK_ORIGIN = 30.0f;
constexpr float TRACK_EXTENT = -40.0f;
constexpr float FIELD_ORIGIN_Y = 20.0f;
constexpr float FIELD_EXTENT_Y = -20.0f;
constexpr float STRIP_ORIGIN = 50.0f;
constexpr float STRIP_EXTENT = -50.0f;

class KindsTest : public widget_fixture::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        for (int kind : {WIDGET_BUTTON, WIDGET_BOOLEAN, WIDGET_EXEC}) {
            RegisterWidgetMaker(kind, BuiltInWidgetMaker(kind));
        }
        driver.files["plate.tga"] =
            widget_fixture::MakeTexture(KVX_PIXFMT_RGB565, PLATE_WIDTH,
                                        widget_fixture::LABEL_HEIGHT, widget_fixture::LABEL_FILL);
        plateMaterial = AddTexturedMaterial("plate.tga");
        kindsTemplate = MakeKindsTemplate(plateMaterial);
        click2Sound = SoundTable::Instance().Register("click2.wav");
        LoadFont();
        for (WidgetLookSet& set : WidgetLookSets) {
            for (WidgetLook& look : set) {
                look.templateObject = kindsTemplate;
                look.materialNumber = plateMaterial;
                look.sounds = {-1, openSound, closeSound, clickSound, click2Sound, errorSound};
            }
        }
    }

    // Every character gets a block of its own size, so different texts draw differently.
    void LoadFont() {
        widget_fixture::MemoryTexture image =
            widget_fixture::MakeTexture(KVX_PIXFMT_RGB565, FONT_BUFFER_WIDTH, 256, 0);
        for (int c = 1; c < 128; ++c) {
            const int cellX = (c % 16) * FONT_GLYPH_WIDTH;
            const int cellY = (c / 16) * FONT_GLYPH_HEIGHT;
            for (int y = 0; y <= c / 15; ++y) {
                for (int x = 1; x <= 1 + c % 15 && x < FONT_GLYPH_WIDTH; ++x) {
                    image.SetTexel(cellX + x, cellY + y, 0x1F);
                }
            }
        }
        const std::string path = fontFolder.File("font1.tga");
        std::ofstream(path) << "image";
        driver.files[path] = image;
        BitmapFont::Instance().Load(fontFolder.File("font0.tga").c_str());
    }

    // The plate as the text alone, centred or from x, would leave it.
    std::vector<uint8_t> Drawn(const GuiWidget& widget, const char* text, int x = -1) {
        TextSurface* s = widget.Surface();
        const std::vector<uint8_t> kept = driver.Find(s->Target())->pixels;
        s->CopyBackground(nullptr);
        if (x < 0) {
            s->DrawCentred(text);
        } else {
            s->DrawFrom(x, text);
        }
        std::vector<uint8_t> drawn = driver.Find(s->Target())->pixels;
        driver.Find(s->Target())->pixels = kept;
        return drawn;
    }
    std::vector<uint8_t> Shown(const GuiWidget& widget) {
        return driver.Find(widget.Surface()->Target())->pixels;
    }

    BodyInstance* MakeKindsTemplate(int material) {
        EngineObject* mesh = mesh_fixture::BuildMesh({
            {"fond",
             -1,
             Vector3(0, 0, 0),
             {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)},
             2},
            {"dummy", 0, Vector3(0, -2, 0), {}, 0},
            {"Picker",
             0,
             Vector3(0, 0, 0),
             {Vector3(-10, 0, 0), Vector3(30, 5, 0), Vector3(0, -5, 0)},
             1},
            {"Repere", 0, Vector3(0, 0, 0), {Vector3(0, 0, 0)}, 1},
            {"pick-rvb",
             0,
             Vector3(0, 0, 0),
             {Vector3(-10, 0, 0), Vector3(30, 20, 0), Vector3(0, 0, 0)},
             1},
            {"repere-rvb", 0, Vector3(0, 0, 0), {Vector3(0, 0, 0)}, 1},
            {"pick-lum",
             0,
             Vector3(0, 0, 0),
             {Vector3(0, 0, 0), Vector3(50, 1, 0), Vector3(10, 0, 0)},
             1},
            {"repere-lum", 0, Vector3(0, 0, 0), {Vector3(0, 0, 0)}, 1},
            {"Left", 0, Vector3(0, 0, 0), {Vector3(0, 0, 0)}, 1},
            {"Right", 0, Vector3(0, 0, 0), {Vector3(0, 0, 0)}, 1},
        });
        return PlaceTemplate(mesh, material, "gui-kinds");
    }

    // A widget of kind from the factory, as its class.
    template <class T> std::unique_ptr<T> Make(int kind) {
        GuiWidget* made = CreateWidget(kind);
        T* typed = dynamic_cast<T*>(made);
        EXPECT_NE(nullptr, typed) << "kind " << kind;
        if (!typed) {
            delete made;
        }
        return std::unique_ptr<T>(typed);
    }

    // A pick of the widget's part (null: a part it does not have) at texture point (u, v): a
    // face seen edge-on reads its first corner's coordinates.
    PickResult On(const GuiWidget& widget, const char* part, float u = 0.0f, float v = 0.0f) {
        face = EngineFace{};
        face.uv[0] = u;
        face.uv[1] = v;
        PickResult pick;
        pick.object = widget.Object();
        pick.face = &face;
        pick.depth = 10.0f;
        BodyNode* node = part && widget.Object() ? widget.Object()->FindNode(part) : nullptr;
        pick.node = node ? int(node - widget.Object()->nodes) : -1;
        return pick;
    }

    bool Click(GuiWidget& widget, const char* part, float u = 0.0f, float v = 0.0f,
               int button = 1) {
        const PickResult pick = On(widget, part, u, v);
        const PointerRecord pointer;
        return widget.OnMouse(&pick, &pointer, button);
    }

    static float MarkerX(const GuiWidget& widget, const char* part) {
        return widget.Object()->FindNode(part)->position.x;
    }

    int plateMaterial = -1;
    BodyInstance* kindsTemplate = nullptr;
    int click2Sound = -1;
    EngineFace face{};
    TempFolder fontFolder;
};

} // namespace kinds_fixture
