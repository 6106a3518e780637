// A world whose importer hands out the key mesh, an avatar body standing below the ground, a
// slot menu that records what the keyframer puts in it, and a world bank that gives the
// stand-up and idle gestures from prepared sequences instead of files.
#pragma once

#include "anim/KeyFramer.h"
#include "anim/KeyFramerMenu.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GestureHooks.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "core/scene/WorldServices.h"
#include "tests/core/TempFolder.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace keyframer_fixture {

struct Entry {
    uint32_t window;
    std::string label;
};

// Keeps the latest state of each control by id, so adding an id twice overwrites the first;
// entryOrder alone keeps the sequence of the entries. The label and step count are single values,
// holding what the last slider or puppet was given.
class RecordingMenu : public KeyFramerMenu {
  public:
    bool FindWindow(const std::string& name, uint32_t& id) override {
        const auto found = windows.find(name);
        if (found == windows.end()) {
            return false;
        }
        id = found->second;
        return true;
    }
    void FadeIn(uint32_t id) override { fadedIn.push_back(id); }
    void OpenWindow(uint32_t id) override { opened.push_back(id); }
    bool AddEntry(uint32_t window, uint32_t id, const std::string& label, SceneController*,
                  uint32_t cookie) override {
        // The cookie is the base of the id range, while the id has the slot added: slot 4's puppet
        // is KEYFRAMER_MSG_PUPPET + 4 with the cookie KEYFRAMER_MSG_PUPPET.
        EXPECT_EQ(cookie, KEYFRAMER_MSG_SLOT_ENTRY);
        entryOrder.push_back(id);
        entries[id] = {window, label};
        return true;
    }
    bool AddPuppet(uint32_t entry, uint32_t id, BodyInstance* mesh, float radius, int steps,
                   SceneController*, uint32_t cookie) override {
        EXPECT_EQ(cookie, KEYFRAMER_MSG_PUPPET);
        EXPECT_NE(mesh, nullptr);
        // Entry and puppet must lie equally far from their bases, which means they belong to the
        // same slot.
        EXPECT_EQ(entry + (KEYFRAMER_MSG_PUPPET - KEYFRAMER_MSG_SLOT_ENTRY), id);
        puppets[id] = radius;
        keySteps = steps;
        return true;
    }
    bool AddSlider(uint32_t, uint32_t id, const std::string& label,
                   const KeyFramerSliderRange& range, SceneController*, uint32_t cookie) override {
        EXPECT_EQ(cookie, KEYFRAMER_MSG_SPEED);
        sliderLabel = label;
        sliders[id] = range;
        return true;
    }
    bool SetSlider(uint32_t id, const KeyFramerSliderRange& range) override {
        sliders[id] = range;
        return true;
    }
    bool SetEntryLabel(uint32_t id, const std::string& label) override {
        // Indexing the map would create the entry, so an unknown id is refused first.
        if (!entries.count(id)) {
            return false;
        }
        entries[id].label = label;
        return true;
    }
    // DeletePuppets does not touch the map, so a puppet once added counts as present for the rest
    // of the test.
    bool HasPuppet(uint32_t, uint32_t id) override { return puppets.count(id) != 0; }
    void SetPuppetButton(uint32_t, int button, bool on) override { buttons[button] = on; }
    void SetPuppetTime(uint32_t, float) override {}
    void PlacePuppetSelector(uint32_t, int joint) override { selectorJoint = joint; }
    void SetPuppetKeyMarkers(uint32_t, uint32_t) override {}
    void SetPuppetHandle(uint32_t, const float*, const float*) override { ++handleShown; }
    void DeletePuppets(SceneController*) override {}

    std::map<std::string, uint32_t> windows{{"KEYFRAMER", 0x51}, {"ANIMS", 0x52}};
    std::vector<uint32_t> entryOrder;
    std::map<uint32_t, Entry> entries;
    std::map<uint32_t, float> puppets;
    std::map<uint32_t, KeyFramerSliderRange> sliders;
    std::map<int, bool> buttons;
    std::vector<uint32_t> fadedIn;
    std::vector<uint32_t> opened;
    std::string sliderLabel;
    int keySteps = 0;
    int handleShown = 0;
    int selectorJoint = -1;
};

// The layers the keyframer looks up, by title; a test may remove either.
inline std::map<std::string, RecordingMenu*>& Layers() {
    // One map is shared by everything that includes this header, and it lasts from test to test.
    static std::map<std::string, RecordingMenu*> layers;
    return layers;
}

inline KeyFramerMenu* FindLayer(SceneRoot*, const char* title) {
    const auto found = Layers().find(title);
    // A missing title gives null, which makes creating the keyframer fail.
    return found == Layers().end() ? nullptr : found->second;
}

struct CaptureLog {
    std::vector<int> starts;
};

inline CaptureLog& Captures() {
    static CaptureLog log;
    return log;
}

// Gestures of the world's bank by file name: "standup.OrX" and "idle.OrX" play one key each.
class PreparedBank : public GestureBank {
  public:
    GesturePlayer* LoadFile(BodyInstance* body, const std::string& path) override {
        // The path is noted before the failure check, so refused files are listed too.
        loaded.push_back(path);
        if (path.find("missing") != std::string::npos) {
            return nullptr;
        }
        // The file name does not choose the gesture: any path without "missing" gets a new
        // sequence that ends at 10.
        auto* sequence = new GestureSequence();
        sequence->name = path;
        sequence->length = sequence->end = 10.0f;
        return ClaimPlayer(body, sequence);
    }
    std::vector<std::string> loaded;
};

// Every member of the skeleton, parents before children, pivots relative to the parent; the
// left foot's lowest point lies centreY - 95 below the ground.
inline EngineObject* BuildSkeletonBody(float centreY) {
    using mesh_fixture::NodeSpec;
    const Vector3 v(0, 0, 0);
    // The second field is the parent's place in this list, so inserting a member shifts the
    // indices of those after it. The left foot's vertex is at centreY - 5 - 40 - 40 - 10: a centre
    // of 50 puts it at -45.
    return mesh_fixture::BuildMesh({
        {"center", -1, Vector3(0, centreY, 0), {v}, 0}, // 0
        {"bassin", 0, Vector3(0, 0, 0), {v}, 0}, // 1
        {"cuisse-g", 1, Vector3(9, -5, 0), {v}, 0}, // 2
        {"jambe-g", 2, Vector3(0, -40, 0), {v}, 0}, // 3
        {"pied-g", 3, Vector3(0, -40, 0), {Vector3(0, -10, 0)}, 1}, // 4
        {"cuisse-d", 1, Vector3(-9, -5, 0), {v}, 0}, // 5
        {"jambe-d", 5, Vector3(0, -40, 0), {v}, 0}, // 6
        {"pied-d", 6, Vector3(0, -40, 0), {v}, 0}, // 7
        {"ventre", 1, Vector3(0, 10, 0), {v}, 0}, // 8
        {"dos", 8, Vector3(0, 20, 0), {v}, 0}, // 9
        {"cou", 9, Vector3(0, 25, 0), {v}, 0}, // 10
        {"dummy-tet", 10, Vector3(0, 8, 0), {v}, 0}, // 11
        {"bras-g", 9, Vector3(18, 20, 0), {v}, 0}, // 12
        {"avbras-g", 12, Vector3(25, 0, 0), {v}, 0}, // 13
        {"main-g", 13, Vector3(25, 0, 0), {v}, 0}, // 14
        {"bras-d", 9, Vector3(-18, 20, 0), {v}, 0}, // 15
        {"avbras-d", 15, Vector3(-25, 0, 0), {v}, 0}, // 16
        {"main-d", 16, Vector3(-25, 0, 0), {v}, 0}, // 17
        {"genou-g", 3, Vector3(0, 2, 2), {v}, 0}, // 18: soft member of the left knee
        {"sex", 1, Vector3(0, -8, 4), {v}, 0}, // 19
        {"doigt", 14, Vector3(5, 0, 0), {v}, 0}, // 20: below the left wrist
    });
}

// A borrowed pointer: the world's services hand the bank over in a unique_ptr, and TearDown clears
// this once the world is gone.
inline PreparedBank*& WorldBank() {
    static PreparedBank* bank = nullptr;
    return bank;
}

class KeyFramerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitMathTables());
        WorldServices services;
        // The importer captures this fixture, so TearDown must replace the services before the
        // fixture dies.
        services.importMesh = [this](const std::string& path, bool) -> EngineObject* {
            imported.push_back(path);
            if (path.find("missing") != std::string::npos) {
                return nullptr;
            }
            return mesh_fixture::BuildMesh(
                {{"key", -1, Vector3(0, 0, 0), {Vector3(0, 0, 0), Vector3(10, 10, 10)}, 1}});
        };
        services.createGestureBank = [](World* owner) {
            auto bank = std::make_unique<PreparedBank>();
            bank->Init(WORLD_GESTURE_SEQUENCES, WORLD_GESTURE_PLAYERS, owner);
            // The address is taken here because the move below empties the local pointer.
            WorldBank() = bank.get();
            return std::unique_ptr<WorldGestureBank>(std::move(bank));
        };
        SetWorldServices(services);
        Layers() = {{KEYFRAMER_MENU_LAYER, &menu}, {KEYFRAMER_SLOT_WINDOW_LAYER, &slotWindows}};
        SetKeyFramerMenuFinder(&FindLayer);
        Captures() = CaptureLog();
        GestureCaptureHooks hooks;
        // A fixed frame time keeps results independent of the real clock.
        hooks.frameTime = [] { return 0.1f; };
        hooks.start = [](int frames, const char*) { Captures().starts.push_back(frames); };
        hooks.setCount = [](int) {};
        SetGestureCaptureHooks(hooks);
        world = std::make_unique<World>();
        // The folder is joined to file names as it stands, so it needs its closing separator.
        world->dataFolder = "data\\";
        avatarMesh = BuildSkeletonBody(50.0f);
        avatar.reset(BodyInstance::Create(avatarMesh));
    }

    void TearDown() override {
        // The keyframers go first, as they point to the avatar and the world; the body goes before
        // the mesh it was created from.
        root.DeleteAll();
        avatar.reset();
        FreeEngineObject(avatarMesh);
        world.reset();
        WorldBank() = nullptr;
        SetWorldServices(WorldServices());
        SetKeyFramerMenuFinder(nullptr);
        SetGestureCaptureHooks(GestureCaptureHooks());
    }

    // A scene description with the given "KeyFramer" lines (null: no such section).
    QRN_File& Scene(const char* lines) {
        // Each call rewrites the same file and replaces the scene object, so a reference from an
        // earlier call is no longer valid.
        const std::string path = folder.File("scene.scn");
        std::FILE* out = std::fopen(path.c_str(), "w");
        std::fprintf(out, "[TYPE]\nSCENE\n");
        if (lines) {
            std::fprintf(out, "[KeyFramer]\n%s", lines);
        }
        // Closing flushes the text to disk before the reader opens the file.
        std::fclose(out);
        scene = std::make_unique<QRN_File>(nullptr);
        EXPECT_TRUE(scene->Open(path));
        return *scene;
    }

    KeyFramer* Make(const char* lines = nullptr) {
        // The root holds the new keyframer, so callers do not delete it; TearDown's DeleteAll
        // does.
        return KeyFramer::Create(&root, world.get(), &Scene(lines));
    }

    // A keyframer bound to the avatar, with a gesture of the given end in each listed slot.
    KeyFramer* MakeBound(const std::vector<int>& filledSlots, const char* lines = nullptr) {
        KeyFramer* keyframer = Make(lines);
        EXPECT_NE(keyframer, nullptr);
        if (!keyframer) {
            return nullptr;
        }
        keyframer->BindAvatar(avatar.get());
        // Unwanted slots get a sequence too, with end 0, because claims fill the players in order.
        // For slots {0, 2} the ends run 20, 0, 20, 0 and so on; skipping slot 1 would put the
        // third gesture in the wrong place.
        for (int slot = 0; slot < KEYFRAMER_SLOTS; ++slot) {
            bool wanted = false;
            for (int filled : filledSlots) {
                wanted = wanted || filled == slot;
            }
            auto* sequence = new GestureSequence();
            sequence->length = sequence->end = wanted ? 20.0f : 0.0f;
            EXPECT_EQ(keyframer->Bank()->ClaimPlayer(avatar.get(), sequence),
                      keyframer->Bank()->Player(slot));
        }
        return keyframer;
    }

    GesturePlayer* Slot(KeyFramer* keyframer, int slot) { return keyframer->Bank()->Player(slot); }

    // A report with the given id and value bits, as widgets send them.
    static KeyFramerReport Report(uint32_t id, uint32_t type = 0, uint32_t value = 0) {
        return MakeReport(id, type, value);
    }
    static MsgParam Param(const KeyFramerReport& report) {
        // This is the report's address, not a copy, so a temporary report may be passed straight
        // to OnMessage but its Param must not be stored.
        return reinterpret_cast<MsgParam>(&report);
    }

    // The browser's broadcast of an opened window: its {id, kind} as two 32-bit words.
    static bool OpenWindow(KeyFramer* keyframer, uint32_t windowId, uint32_t kind) {
        const int32_t record[2] = {int32_t(windowId), int32_t(kind)};
        // The record lives on this stack frame and is valid just for the call; any answer other
        // than 1 counts as not handled.
        return keyframer->OnMessage(KEYFRAMER_MSG_MENU_OPENED, reinterpret_cast<MsgParam>(record),
                                    0) == 1;
    }
    void OpenMenuWindow(KeyFramer* keyframer, uint32_t windowId) {
        EXPECT_TRUE(OpenWindow(keyframer, windowId, KEYFRAMER_WINDOW_KIND_MENU));
    }

    TempFolder folder;
    SceneRoot root;
    std::unique_ptr<World> world;
    // Keeps the latest scene description alive after Make returns.
    std::unique_ptr<QRN_File> scene;
    RecordingMenu menu;
    RecordingMenu slotWindows;
    std::vector<std::string> imported;
    // Owned by the fixture and freed in TearDown, separately from the body built on it.
    EngineObject* avatarMesh = nullptr;
    std::unique_ptr<BodyInstance> avatar;
};

} // namespace keyframer_fixture
