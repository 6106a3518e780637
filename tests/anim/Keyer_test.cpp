// The puppet widget on a small key mesh: the time bar's snapping, the trackball under the
// pointer, key drags and their drops, double presses on the settable clock; and the
// keyframer's menu built on real GUI layers, one puppet per slot window.
#include "anim/Keyer.h"

#include "anim/KeyFramer.h"
#include "anim/KeyFramerMenu.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetButtonList.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyNode.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/WorldServices.h"
#include "platform/os/Clock.h"
#include "tests/app/WidgetFixture.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using widget_fixture::WidgetTest;

constexpr float BAR_Y = -1000.0f;
constexpr float BAR_WIDTH = 900.0f;
constexpr float BAR_HEIGHT = 100.0f;

EngineObject* BuildKeyMesh(bool withGhost) {
    using mesh_fixture::NodeSpec;
    const Vector3 o(0, 0, 0);
    std::vector<NodeSpec> specs = {
        {"key", -1, o, {o}, 0},
        {"TrakBal", 0, o, {Vector3(-700, -700, 0), Vector3(700, 700, 0), o}, 0},
        {"Button", 1, o, {o}, 0},
        {"Roller", 1, Vector3(700, 0, 0), {o}, 0},
        {"KEYER",
         0,
         Vector3(0, BAR_Y, 0),
         {Vector3(-BAR_WIDTH / 2, -BAR_HEIGHT / 2, 0), Vector3(BAR_WIDTH / 2, BAR_HEIGHT / 2, 0),
          o},
         0},
        {"KSLIDE", 4, o, {o}, 0},
        {"Selector", 0, Vector3(0, 800, 0), {o}, 0},
        {"dummy", 0, Vector3(0, -1200, 0), {}, 0},
    };
    if (withGhost) {
        specs.push_back({"copyK", 4, o, {o}, 0});
    }
    static std::deque<std::string> names; // the specs point at them
    for (int k = 0; k < 8; ++k) {
        names.push_back("K0" + std::to_string(k));
        specs.push_back({names.back().c_str(), 4, o, {o}, 0});
    }
    for (int j = 0; j < KEYER_JOINT_MARKERS; ++j) {
        specs.push_back({KEYER_JOINT_NAMES[j], 0, Vector3(100.0f * j, 900, 0), {o}, 0});
    }
    for (int b = 1; b <= KEYER_BUTTONS; ++b) {
        names.push_back("B" + std::to_string(b));
        specs.push_back({names.back().c_str(), 0, Vector3(100.0f * b, 1200, 0), {o}, 0});
    }
    return mesh_fixture::BuildMesh(specs);
}

struct Sent {
    uint32_t id;
    uint32_t word3;
    const float* pointer;
};

class PuppetListener : public SceneController {
  public:
    PuppetListener() : SceneController(nullptr) {}
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam) override {
        const auto* record = reinterpret_cast<const WidgetReport*>(p1);
        sent.push_back(
            {id, record->words[3].u, reinterpret_cast<const float*>(record->words[2].raw)});
        if (record->words[2].raw) {
            const float* v = reinterpret_cast<const float*>(record->words[2].raw);
            last[0] = v[0];
            last[1] = v[1];
            last[2] = v[2];
        }
        return answer;
    }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const Sent& s : sent) {
            ids.push_back(s.id);
        }
        return ids;
    }
    std::vector<Sent> sent;
    float last[3] = {};
    int answer = 0;
};

Vector3& PointerPoint() {
    static Vector3 point(0.0f, 0.0f, 0.0f);
    return point;
}

Vector3 PointerAtPoint() {
    return PointerPoint();
}

uint32_t& Now() {
    static uint32_t now = 10000;
    return now;
}

class KeyerTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(InitMathTables());
        WidgetPointerWorldPoint = &PointerAtPoint;
        OsSetClock([] { return Now(); });
        Make(true);
    }
    void TearDown() override {
        keyer.reset();
        OsSetClock(nullptr);
        WidgetPointerWorldPoint = nullptr;
        WidgetTest::TearDown();
        FreeMathTables();
    }
    void Make(bool withGhost) {
        keyer.reset();
        mesh = BuildKeyMesh(withGhost);
        keyMesh = PlaceTemplate(mesh, 0, "Key");
        keyer = std::make_unique<Keyer>(keyMesh);
        keyer->Setup("", 0xBABA7003, &listener, 0xBABA7000, nullptr);
        keyer->trackballRadius = 700.0f;
        keyer->SetSliderRange(7.0f);
    }
    BodyNode* Part(const char* name) { return keyer->Part(name); }
    // A first- or second-button press on a part with the 3D cursor at a point of the world.
    void Press(const char* part, const Vector3& at, int button = 1) {
        PointerPoint() = at;
        PickResult pick;
        pick.object = keyer->Object();
        pick.node = static_cast<int>(Part(part)->index);
        pick.depth = 10.0f;
        const PointerRecord pointer;
        keyer->OnMouse(&pick, &pointer, button);
    }
    Vector3 OnBar(float x, float y = 0.0f) const { return Vector3(x, BAR_Y + y, 0.0f); }

    PuppetListener listener;
    EngineObject* mesh = nullptr;
    BodyInstance* keyMesh = nullptr;
    std::unique_ptr<Keyer> keyer;
};

TEST_F(KeyerTest, BarPositionsSnapToTheNearestKeyHalfRoundingUp) {
    const float w = BAR_WIDTH / 8.0f; // 7 steps: 8 positions
    EXPECT_FLOAT_EQ(keyer->KeyStepWidth(), w);
    const struct {
        float x;
        int key;
    } cases[] = {
        {3.5f * w, 0},
        {600.0f, 0},
        {-600.0f, 7},
        {-3.5f * w, 7},
        {1.0f * w, 3} /* 2.5: half rounds up */,
        {0.0f, 4},
        {0.5f * w, 3},
        {0.51f * w, 3},
        {0.49f * w, 3},
        {1.49f * w, 2},
        {1.51f * w, 2},
        {-3.4f * w, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyer->SnapToKey(c.x), c.key) << c.x / w;
    }
    // A press on the bar moves the slider onto the key and tells the time.
    Press("KEYER", OnBar(0.6f * w));
    ASSERT_EQ(listener.Ids(), std::vector<uint32_t>{KEYER_MSG_TIME});
    float time = 0.0f;
    std::memcpy(&time, &listener.sent[0].word3, sizeof time);
    EXPECT_FLOAT_EQ(time, 3.0f);
    EXPECT_FLOAT_EQ(Part("KSLIDE")->position.x, keyer->KeyX(3.0f));
    // Dragging gives fractional times held to the ends; letting go snaps.
    Press("KSLIDE", OnBar(0.0f));
    keyer->Drag(Vector3(-0.3f * w, 0.0f, 0.0f));
    std::memcpy(&time, &listener.sent.back().word3, sizeof time);
    EXPECT_NEAR(time, 3.3f, 1e-4f);
    keyer->Drag(Vector3(-10.0f * w, 0.0f, 0.0f));
    std::memcpy(&time, &listener.sent.back().word3, sizeof time);
    EXPECT_FLOAT_EQ(time, 7.0f);
    keyer->Drag(Vector3(2.5f * w, 0.0f, 0.0f)); // back to 4.5
    keyer->EndCapture();
    std::memcpy(&time, &listener.sent.back().word3, sizeof time);
    EXPECT_FLOAT_EQ(time, 5.0f);
    EXPECT_FLOAT_EQ(keyer->SliderPosition(), keyer->KeyX(5.0f));
}

TEST_F(KeyerTest, TheTrackballTurnsTheHandleByTheDragOverTheBall) {
    const struct {
        Vector3 at;
        float direction[3];
    } cases[] = {
        {Vector3(350, 0, 0), {0.5f, 0.0f, 0.8660254f}}, // inside the disc
        {Vector3(0, 700, 0), {0.0f, 1.0f, 0.0f}}, // on its rim
        {Vector3(-1400, 0, 0), {-1.0f, 0.0f, 0.0f}}, // outside: on the equator
        {Vector3(3000, -4000, 0), {0.6f, -0.8f, 0.0f}},
    };
    for (const auto& c : cases) {
        float d[4];
        keyer->BallDirection(c.at.x, c.at.y, d);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(d[i], c.direction[i], 1e-5f) << c.at.x << "," << c.at.y;
        }
    }
    const float front[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    keyer->SetHandleDirection(front, false);
    Press("TrakBal", Vector3(0, 0, 0));
    EXPECT_EQ(listener.Ids(), std::vector<uint32_t>{KEYER_MSG_BALL_PRESS});
    PointerPoint() = Vector3(350, 0, 0);
    keyer->Drag(Vector3(0, 0, 0));
    ASSERT_EQ(listener.sent.back().id, KEYER_MSG_HANDLE);
    EXPECT_NEAR(listener.last[0], 0.5f, 1e-4f);
    EXPECT_NEAR(listener.last[2], 0.8660254f, 1e-4f);
    // The knob sits where the handle meets the ball, mirrored onto the front when behind it.
    EXPECT_NEAR(Part("Button")->position.x, 350.0f, 1e-2f);
    const float behind[4] = {0.6f, 0.0f, -0.8f, 0.0f};
    keyer->SetHandleDirection(behind, false);
    EXPECT_NEAR(Part("Button")->position.x, -420.0f, 1e-2f);
    const Quaternion& q = Part("Button")->rotation;
    EXPECT_NEAR(q.y, -0.6f / std::sqrt(0.36f + 1.8f * 1.8f), 1e-5f);
    // From x and y alone, outside the disc: on the rim.
    const float far[4] = {2.0f, 0.0f, 0.0f, 0.0f};
    keyer->SetHandleDirection(far, true);
    EXPECT_FLOAT_EQ(keyer->Handle()[0], 1.0f);
    EXPECT_FLOAT_EQ(keyer->Handle()[2], 0.0f);
    keyer->EndCapture();
    // The roller gives its angle from where it is dragged.
    Press("Roller", Vector3(0, 0, 0));
    PointerPoint() = Vector3(0, -300, 0);
    keyer->Drag(Vector3(0, 0, 0));
    ASSERT_EQ(listener.sent.back().id, KEYER_MSG_ROLLER);
    EXPECT_NEAR(listener.last[0], 0.0f, 1e-5f);
    EXPECT_NEAR(listener.last[1], -1.0f, 1e-5f);
    EXPECT_NEAR(Part("Roller")->position.y, -700.0f, 1e-3f);
}

TEST_F(KeyerTest, ADraggedKeyIsCopiedWhereItIsDroppedOrDeletedOffTheBar) {
    const float w = BAR_WIDTH / 8.0f;
    const struct {
        bool ghost;
        float dropX; // in key positions
        float dropY;
        uint32_t message;
        int32_t word3;
    } cases[] = {
        {true, 5.0f, 0.0f, KEYER_MSG_COPY_KEY, 5},
        {true, 6.4f, 30.0f, KEYER_MSG_COPY_KEY, 6}, // within the drop limit
        {true, 9.0f, 0.0f, KEYER_MSG_TOGGLE_KEY, 0}, // past the last position
        {true, -2.0f, 0.0f, KEYER_MSG_TOGGLE_KEY, 0}, // before the first
        {true, 4.0f, 80.0f, KEYER_MSG_TOGGLE_KEY, 0}, // off the bar
        {false, 3.0f, 0.0f, KEYER_MSG_COPY_KEY, 3}, // no ghost: the marker itself
    };
    for (const auto& c : cases) {
        Make(c.ghost);
        keyer->SetKeyMarkers(0x4u);
        BodyNode* marker = Part("K02");
        const Vector3 rest = marker->position;
        Press("K02", OnBar(keyer->KeyX(2.0f)));
        BodyNode* moving = keyer->DraggedObject();
        ASSERT_NE(moving, nullptr);
        EXPECT_EQ(moving == marker, !c.ghost);
        EXPECT_FLOAT_EQ(moving->position.z, rest.z + 5.0f);
        PointerPoint() = OnBar(keyer->KeyX(c.dropX), c.dropY) + Vector3(0, 0, rest.z + 5.0f);
        keyer->Drag(Vector3(0, 0, 0));
        EXPECT_NEAR(moving->position.x, keyer->KeyX(c.dropX), 1e-2f);
        if (c.ghost) {
            // The marker shows whether the drop would keep the key.
            EXPECT_EQ((marker->flags & BODY_NODE_HIDDEN) == 0, c.message == KEYER_MSG_COPY_KEY)
                << c.dropX;
        }
        listener.sent.clear();
        keyer->EndCapture();
        ASSERT_EQ(listener.sent.size(), 1u) << c.dropX;
        EXPECT_EQ(listener.sent[0].id, c.message) << c.dropX << " " << c.dropY;
        if (c.message == KEYER_MSG_COPY_KEY) {
            EXPECT_EQ(static_cast<int32_t>(listener.sent[0].word3), c.word3);
        }
        EXPECT_FLOAT_EQ(marker->position.x, rest.x);
        EXPECT_EQ(keyer->DraggedObject(), nullptr);
        if (c.ghost) {
            EXPECT_TRUE(Part("copyK")->flags & BODY_NODE_HIDDEN);
        }
        listener.sent.clear();
    }
    (void)w;
}

TEST_F(KeyerTest, DoublePressesSetAKey) {
    // The same joint marker twice within a second.
    Now() = 20000;
    Press("ROTULE-D", Vector3(0, 0, 0));
    Now() = 20900;
    Press("ROTULE-D", Vector3(0, 0, 0));
    EXPECT_EQ(listener.Ids(),
              (std::vector<uint32_t>{KEYER_MSG_JOINT, KEYER_MSG_JOINT, KEYER_MSG_SET_KEY}));
    EXPECT_EQ(listener.sent[0].word3, 6u);
    EXPECT_FLOAT_EQ(Part("Selector")->position.x, Part("ROTULE-D")->position.x);
    listener.sent.clear();
    Now() = 22000; // 1100 ms later
    Press("ROTULE-D", Vector3(0, 0, 0));
    EXPECT_EQ(listener.Ids(), std::vector<uint32_t>{KEYER_MSG_JOINT});
    // Two presses on the bar within 600 ms, the slider not moving.
    listener.sent.clear();
    const float w = BAR_WIDTH / 8.0f;
    Now() = 30000;
    Press("KEYER", OnBar(keyer->KeyX(2.0f)));
    Now() = 30500;
    Press("KEYER", OnBar(keyer->KeyX(2.0f) + 0.2f * w));
    EXPECT_EQ(listener.Ids(),
              (std::vector<uint32_t>{KEYER_MSG_TIME, KEYER_MSG_TIME, KEYER_MSG_SET_KEY}));
    // Moved to another key, or too slow: no key.
    listener.sent.clear();
    Now() = 30800;
    Press("KEYER", OnBar(keyer->KeyX(4.0f)));
    Now() = 31500;
    Press("KEYER", OnBar(keyer->KeyX(4.0f)));
    EXPECT_EQ(listener.Ids(), (std::vector<uint32_t>{KEYER_MSG_TIME, KEYER_MSG_TIME}));
    // The second button toggles the key under the pointer.
    listener.sent.clear();
    Press("K03", OnBar(keyer->KeyX(3.0f)), 2);
    EXPECT_EQ(listener.Ids(), (std::vector<uint32_t>{KEYER_MSG_TIME, KEYER_MSG_TOGGLE_KEY}));
    // A button the listener takes turns over.
    listener.sent.clear();
    listener.answer = 1;
    Press("B5", Vector3(0, 0, 0));
    EXPECT_EQ(listener.sent.back().id, KEYER_MSG_BUTTON);
    EXPECT_EQ(listener.sent.back().word3, 5u);
    EXPECT_FLOAT_EQ(Part("B5")->angles.y, 2048.0f);
    keyer->SetButtonState(5, false);
    EXPECT_FLOAT_EQ(Part("B5")->angles.y, 0.0f);
}

} // namespace

namespace {

// The keyframer's menu on real layers: "Menu Custom" with the keyframer's window, its entries'
// windows on "Menu Tulka".
class KeyFramerMenuTest : public KeyerTest {
  protected:
    void SetUp() override {
        KeyerTest::SetUp();
        WorldServices services;
        services.importMesh = [](const std::string&, bool) -> EngineObject* {
            return BuildKeyMesh(true);
        };
        SetWorldServices(services);
        // The entries' layer goes first: its entries close their windows on the other.
        custom = new GuiLayer(&root);
        custom->Init();
        custom->title = "Menu Custom";
        tulka = new GuiLayer(&root);
        tulka->Init();
        tulka->title = "Menu Tulka";
        custom->subWindowLayer = tulka;
        custom->CreateWindow("KEYFRAMER", 0x51, nullptr, 0);
    }
    void TearDown() override {
        root.DeleteAll();
        SetWorldServices(WorldServices());
        KeyerTest::TearDown();
    }
    SceneRoot root;
    GuiLayer* tulka = nullptr;
    GuiLayer* custom = nullptr;
    TempFolder folder;
};

TEST_F(KeyFramerMenuTest, EverySlotWindowGetsItsPuppetAndSpeedSlider) {
    const std::string path = folder.File("scene.scn");
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "[TYPE]\nSCENE\n[KeyFramer]\nNbKeys,6\n");
    std::fclose(out);
    QRN_File scene(nullptr);
    ASSERT_TRUE(scene.Open(path));
    KeyFramer* keyframer = KeyFramer::Create(&root, world.get(), &scene);
    ASSERT_NE(keyframer, nullptr);
    for (uint32_t slot = 0; slot < KEYFRAMER_SLOTS; ++slot) {
        auto* entry = dynamic_cast<ButtonListWidget*>(
            custom->FindWidgetById(KEYFRAMER_MSG_SLOT_ENTRY + slot));
        ASSERT_NE(entry, nullptr) << slot;
        GuiWindow* window = entry->SubWindow();
        ASSERT_NE(window, nullptr);
        auto* puppet = dynamic_cast<Keyer*>(window->FindChildById(KEYFRAMER_MSG_PUPPET + slot));
        ASSERT_NE(puppet, nullptr) << slot;
        EXPECT_FLOAT_EQ(puppet->KeySteps(), 5.0f);
        EXPECT_NE(window->FindChildById(KEYFRAMER_MSG_SPEED + slot), nullptr);
    }
    // The digit key in editing mode opens the slot's window on "Menu Tulka".
    const int32_t opened[2] = {0x51, int32_t(KEYFRAMER_WINDOW_KIND_MENU)};
    keyframer->OnMessage(KEYFRAMER_MSG_MENU_OPENED, reinterpret_cast<MsgParam>(opened), 0);
    keyframer->OnKeyUp('3', 1, 0);
    ASSERT_NE(tulka->OpenedWindow(), nullptr);
    EXPECT_EQ(tulka->OpenedWindow()->Id(), KEYFRAMER_MSG_SLOT_ENTRY + 2);
    // The keyframer goes first: its puppets leave the windows with it.
    delete keyframer;
    EXPECT_EQ(tulka->OpenedWindow()->FindChildById(KEYFRAMER_MSG_PUPPET + 2), nullptr);
}

} // namespace
