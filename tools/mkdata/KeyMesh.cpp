// "systeme\brozer\Key.3DS", the key mesh every gesture slot's puppet is cloned from: a backing
// plate ("Key") holding the trackball ("TrakBal", radius 700) with its knob ("Button") and its
// roller ("Roller"), the 18 joint markers laid out as a little figure with the highlight
// ("Selector") behind one of them, the time bar ("KEYER") with its slider ("KSLIDE"), 16 key
// markers (K00 to K15) and the ghost of a dragged key ("copyK"), six buttons along the top (B1
// save, B2 load, B3 new, B4 restore, B5 play, B6 loop) and the "dummy" point under the plate
// where the slot window's next widget hangs. Units are the key mesh's own; the keyframer scales
// it by its "Scale" setting.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/ModelShapes.h"

#include <cstdio>
#include <string>

namespace {

constexpr float BALL_RADIUS = 700.0f; // the puppet's trackball radius before scaling
const Vector3 BALL_CENTRE(-800.0f, 350.0f, 0.0f);
const Vector3 BAR_CENTRE(0.0f, -700.0f, 0.0f);
constexpr float BAR_HALF_WIDTH = 1500.0f; // the key steps share the bar's x extent
constexpr float BAR_HALF_HEIGHT = 70.0f;
constexpr int KEY_MARKERS = 16;
constexpr float HANG_DROP = 1450.0f; // the plate's top (1400) a little under the origin

struct Marker {
    const char* name;
    float x;
    float y;
};

// The joints as a figure seen from the front: its left ("-G") on the viewer's right, as the
// avatar facing the viewer has it.
constexpr float FIGURE_MIDDLE = 800.0f;
const Marker JOINTS[] = {
    {"CENTER", 800, 330},    {"BASSIN", 800, 230},      {"HANCHE-G", 900, 180},
    {"ROTULE-G", 920, -60},  {"CHEVILLE-G", 930, -290}, {"HANCHE-D", 700, 180},
    {"ROTULE-D", 680, -60},  {"CHEVILLE-D", 670, -290}, {"VENTRE", 800, 440},
    {"DOS", 800, 630},       {"COU", 800, 830},         {"TETE", 800, 990},
    {"EPAULE-G", 1000, 780}, {"COUDE-G", 1150, 600},    {"POIGNET-G", 1260, 420},
    {"EPAULE-D", 600, 780},  {"COUDE-D", 450, 600},     {"POIGNET-D", 340, 420},
};

ModelMaterial Colour(const char* name, float r, float g, float b) {
    ModelMaterial m(name);
    m.ambient[0] = m.diffuse[0] = r;
    m.ambient[1] = m.diffuse[1] = g;
    m.ambient[2] = m.diffuse[2] = b;
    return m;
}

// A box of half sizes (hx, hy, hz) around the node's pivot, its front at +z.
void AddPlate(ModelNode& node, float hx, float hy, float z0, float z1, const char* material) {
    const Vector3& p = node.pivot;
    AddBox(node, Vector3(p.x - hx, p.y - hy, p.z + z0), Vector3(p.x + hx, p.y + hy, p.z + z1),
           material);
}

bool WriteKeyMesh(const MkDataFolder& data) {
    Model3ds model;
    model.materials = {
        Colour("keyback", 0.15f, 0.17f, 0.22f), Colour("keyball", 0.3f, 0.4f, 0.6f),
        Colour("keyknob", 1.0f, 0.85f, 0.2f),   Colour("keyjoint", 0.8f, 0.8f, 0.85f),
        Colour("keysel", 0.9f, 0.3f, 0.2f),     Colour("keybar", 0.35f, 0.35f, 0.4f),
        Colour("keymark", 0.3f, 0.9f, 0.4f),    Colour("keybutton", 0.5f, 0.55f, 0.7f)};
    const int plate = model.AddNode("Key", -1, Vector3(0, 250, 0));
    AddBox(model.nodes[plate], Vector3(-1600, -850, -30), Vector3(1600, 1400, -20), "keyback");
    const int ball = model.AddNode("TrakBal", plate, BALL_CENTRE);
    AddPlate(model.nodes[ball], BALL_RADIUS, BALL_RADIUS, -15, -5, "keyball");
    const int knob = model.AddNode("Button", ball, BALL_CENTRE);
    AddPlate(model.nodes[knob], 70, 70, 0, 40, "keyknob");
    const int roller = model.AddNode("Roller", ball, BALL_CENTRE + Vector3(BALL_RADIUS, 0, 0));
    AddPlate(model.nodes[roller], 60, 90, 0, 30, "keysel");
    for (const Marker& m : JOINTS) {
        // The engine shows the file's x mirrored: the figure is laid out in the file as the
        // viewer would not see it, about its middle line.
        const int joint = model.AddNode(m.name, plate, Vector3(2.0f * FIGURE_MIDDLE - m.x, m.y, 0));
        AddPlate(model.nodes[joint], 45, 45, 0, 20, "keyjoint");
    }
    const int selector = model.AddNode("Selector", plate, Vector3(800, 630, 0));
    AddPlate(model.nodes[selector], 75, 75, -10, 0, "keysel");
    const int bar = model.AddNode("KEYER", plate, BAR_CENTRE);
    AddPlate(model.nodes[bar], BAR_HALF_WIDTH, BAR_HALF_HEIGHT, -10, 0, "keybar");
    const int slider = model.AddNode("KSLIDE", bar, BAR_CENTRE);
    AddPlate(model.nodes[slider], 35, BAR_HALF_HEIGHT + 40, 0, 25, "keyknob");
    for (int k = 0; k < KEY_MARKERS; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "K%02d", k);
        const int marker = model.AddNode(name, bar, BAR_CENTRE);
        AddPlate(model.nodes[marker], 40, 40, 0, 15, "keymark");
    }
    const int ghost = model.AddNode("copyK", bar, BAR_CENTRE);
    AddPlate(model.nodes[ghost], 40, 40, 0, 15, "keymark");
    for (int b = 1; b <= 6; ++b) {
        const int button = model.AddNode("B" + std::to_string(b), plate,
                                         Vector3(-1250.0f + 500.0f * (b - 1), 1250, 0));
        // The lit strip faces the viewer while off; turned over (on) it faces away.
        AddPlate(model.nodes[button], 180, 90, 0, 30, "keybutton");
        AddPlate(model.nodes[button], 120, 25, 30, 45, "keyknob");
    }
    model.AddDummy("dummy", plate, Vector3(0, -950, 0));
    // The puppet hangs from the slot window's title by the plate's pivot: everything goes down
    // but that pivot, so the plate hangs below it, clear of the title, rather than around it.
    for (ModelNode& node : model.nodes) {
        if (&node != &model.nodes[plate]) {
            node.pivot.y -= HANG_DROP;
        }
        for (Vector3& point : node.points) {
            point.y -= HANG_DROP;
        }
    }
    if (!data.MakeFolder("systeme/brozer") || !model.Save(data.Path("systeme/brozer/Key.3DS"))) {
        std::fprintf(stderr, "mkdata: cannot write systeme/brozer/Key.3DS\n");
        return false;
    }
    return true;
}

} // namespace

MKDATA_GENERATOR(WriteKeyMesh);
