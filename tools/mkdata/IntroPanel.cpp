// The intro page's two panels: "Intro-A" holds the board, its choices in their normal look and
// the OK part; "Intro-B" holds the same choices in their selected look, standing a little further
// out of the board, and is shown only where a choice is selected. Each choice is a labelled
// button part.
#include "tools/mkdata/Glyphs.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/Model3ds.h"
#include "tools/mkdata/ModelShapes.h"

#include <string>
#include <vector>

namespace {

constexpr int BUTTON_W = 128;
constexpr int BUTTON_H = 32;
constexpr int BOARD_W = 128;
constexpr int BOARD_H = 256;

struct Button {
    const char* part;
    const char* label;
    // In the panel, editor units; the viewer sees the panel from the side where +x is on the
    // left, so the first button of a row has the largest x.
    float x0, y0, x1, y1;
};

// The rows: the two modes, the tunic's three choices, the trousers' two, and OK.
const std::vector<Button>& Buttons() {
    static const std::vector<Button> buttons = {
        {"claire", "CLAIRE", 2, 36, 50, 46},     {"halee", "HALEE", -50, 36, -2, 46},
        {"rouge", "ROUGE", 19, -4, 50, 6},       {"rayee", "RAYEE", -16, -4, 16, 6},
        {"carreaux", "CARRE", -50, -4, -19, 6},  {"jean", "JEAN", 2, -44, 50, -34},
        {"noir", "NOIR", -50, -44, -2, -34},     {"ok", "OK", -20, -72, 20, -60},
    };
    return buttons;
}

// Row titles on the board, with the texel row they stand on (0 the top).
struct Caption {
    const char* text;
    int row;
};
const Caption CAPTIONS[] = {{"NOUVEL", 4}, {"AVATAR", 19}, {"PEAU", 37}, {"TUNIQUE", 100},
                            {"PANTALON", 164}};

// Text of scale 2 centred at row in an image w wide: ink or not.
bool CentredText(const std::string& text, int w, int row, int x, int y) {
    const int scale = 2;
    const int width = static_cast<int>(text.size()) * 6 * scale - scale;
    return TextInk(text, scale, x - (w - width) / 2, y - row);
}

uint32_t BoardTexel(int x, int y) {
    for (const Caption& caption : CAPTIONS) {
        if (CentredText(caption.text, BOARD_W, caption.row, x, y)) {
            return 0xFFF0E6C8u;
        }
    }
    const bool frame = x < 3 || y < 3 || x >= BOARD_W - 3 || y >= BOARD_H - 3;
    return frame ? 0xFFC8A050u : 0xFF203048u;
}

bool SaveButton(const MkDataFolder& data, const Button& b, bool selected) {
    const std::string file = std::string("Intro/") + b.part + (selected ? "_b.tga" : "_a.tga");
    const uint32_t ground = selected ? 0xFFE8C050u : 0xFF3A5A8Au;
    const uint32_t ink = selected ? 0xFF202020u : 0xFFFFFFFFu;
    return SaveTexture(data.Path(file), BUTTON_W, BUTTON_H, [&](int x, int y) -> uint32_t {
        if (x < 2 || y < 2 || x >= BUTTON_W - 2 || y >= BUTTON_H - 2) {
            return 0xFF101010u;
        }
        const int scale = 3;
        const int width = static_cast<int>(std::string(b.label).size()) * 6 * scale - scale;
        const bool text = TextInk(b.label, scale, x - (BUTTON_W - width) / 2,
                                  y - (BUTTON_H - 7 * scale) / 2);
        return text ? ink : ground;
    });
}

// One panel; the board and OK only on the normal one.
Model3ds Panel(bool selected) {
    Model3ds model;
    const int root = selected ? model.AddDummy("panneau", -1, Vector3(0, 0, 0))
                              : model.AddNode("panneau", -1, Vector3(0, 0, 0));
    if (!selected) {
        ModelMaterial board("intro_fond");
        board.textureFile = "intro_fond.tga";
        model.materials.push_back(board);
        AddLabelBox(model.nodes[root], Vector3(-55, -80, 0), Vector3(55, 80, 2), "intro_fond");
    }
    // The buttons stand out of the board on both sides, the selected look a little further.
    const float out = selected ? 4.0f : 3.0f;
    for (const Button& b : Buttons()) {
        if (selected && std::string(b.part) == "ok") {
            continue;
        }
        const std::string material = std::string("intro_") + b.part + (selected ? "_b" : "_a");
        ModelMaterial look(material);
        look.textureFile = std::string(b.part) + (selected ? "_b.tga" : "_a.tga");
        model.materials.push_back(look);
        const int node = model.AddNode(b.part, root, Vector3(0, 0, 0));
        AddLabelBox(model.nodes[node], Vector3(b.x0, b.y0, 1.0f - out), Vector3(b.x1, b.y1, 1.0f + out),
                    material);
    }
    return model;
}

bool WriteIntroPanel(const MkDataFolder& data) {
    if (!data.MakeFolder("Intro") ||
        !SaveTexture(data.Path("Intro/intro_fond.tga"), BOARD_W, BOARD_H, BoardTexel)) {
        return false;
    }
    for (const Button& b : Buttons()) {
        if (!SaveButton(data, b, false) || !SaveButton(data, b, true)) {
            return false;
        }
    }
    return Panel(false).Save(data.Path("Intro/intro_a.3ds")) &&
           Panel(true).Save(data.Path("Intro/intro_b.3ds"));
}

} // namespace

MKDATA_GENERATOR(WriteIntroPanel);
