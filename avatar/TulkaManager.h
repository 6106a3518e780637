// The deformation-preset manager: every preset the avatar uses, grouped in 256 slots. A slot is
// one user-visible deformation (a named weight shown as a slider on "Menu Custom") driving a
// chain of presets. Slots form a list ordered by priority, headed by slot 0 "FIRST", which is
// never applied. A scene controller, so that sliders can report to it by message.
#pragma once

#include "core/scene/GestureHooks.h"
#include "core/scene/SceneController.h"

#include <cstdint>
#include <functional>
#include <string>

class Deformation;
class GestureSequence;
class QRN_File;
struct EngineObject;

constexpr int TULKA_SLOT_COUNT = 256;
constexpr int TULKA_FIRST = 0;
constexpr int TULKA_MAX_LAYER_SLOTS = 128; // slots one layer file keeps
constexpr uint32_t TULKA_WEIGHT_MESSAGE = 0xB1DA55E; // a slot's slider moved
constexpr uint32_t TULKA_SLIDER_ID_BASE = 0xBAFFE000; // + slot index
constexpr uint32_t TULKA_GROUP_ID_BASE = 0xDEF00000; // first menu group widget
constexpr uint32_t TULKA_GROUP_COOKIE = 0xFE55EE;
constexpr uint32_t TULKA_SLOT_MASK = 0xFFF;
constexpr const char* TULKA_SECTION = "DEFORMATIONS";
constexpr const char* TULKA_MENU_LAYER = "Menu Custom";
constexpr const char* TULKA_DEFAULT_MENU_GROUP = "TULKAs";

struct TulkaSlot {
    std::string group; // "FIRST" for slot 0, "" when free
    std::string name; // the slider's label, "" when free
    std::string menuGroup;
    float weight = 1.0f;
    float defaultWeight = 1.0f;
    Deformation* chain = nullptr; // presets linked by Deformation::next
    int32_t index = -1; // own index when used, -1 when free
    int32_t previous = -1;
    int32_t next = -1;
    uint32_t priority = 0; // unsigned: a negative priority from a file sorts last
    int32_t menuWindow = 0; // negative: no menu entry
    uint8_t on = 0;
};

// A slot's slider reports its id in word 0 and its value (a float) in word 3.
constexpr int TULKA_REPORT_ID_WORD = 0;
constexpr int TULKA_REPORT_VALUE_WORD = 3;

// How a slot's slider is set up: its range and step; its value is the weight clamped to it.
constexpr float TULKA_SLIDER_MINIMUM = 0.0f;
constexpr float TULKA_SLIDER_MAXIMUM = 1.0f;
constexpr float TULKA_SLIDER_STEP = 0.05f;

// The slot's slider on the "Menu Custom" layer: BuildTulkaSlider unless a test sets its own.
using TulkaSliderHook = std::function<void(class TulkaManager& manager, const TulkaSlot& slot)>;
// The menu group's button list and the slot's slider on the GUI layer "Menu Custom"; nothing
// when that layer is missing or the slot has no menu window.
void BuildTulkaSlider(class TulkaManager& manager, const TulkaSlot& slot);

class TulkaManager : public SceneController, public GestureWeightApplier {
  public:
    explicit TulkaManager(SceneRoot* root);
    ~TulkaManager() override;

    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    // TULKA_WEIGHT_MESSAGE: p1 is the slider's report (WidgetReport*). Always 0.
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override;

    void Clear();
    TulkaSlot* AllocSlot();
    bool FreeSlot(int index);
    void InsertOrdered(int index, int after);
    void SetPriority(int index, uint32_t priority, bool reorder);
    void SetEnabled(int index, bool on);
    int FindSlot(const std::string& group, const std::string& name) const;
    TulkaSlot* FirstSlot();
    TulkaSlot* NextSlot(const TulkaSlot* slot);
    TulkaSlot* SlotAt(int index);
    Deformation* SelectDeformation(int index, Deformation* preset);

    void ResolveMembers(const EngineObject* mesh);
    bool Recompute();
    void ApplyAll(EngineObject* mesh);
    void ResetWeights();
    void BuildMenu();
    void BuildMenuEntries(int index);

    bool HasSection(QRN_File& file);
    int ReadBlocks(QRN_File& file, const std::string& folder, const EngineObject* mesh,
                   int menuPosition, const std::string& defaultGroup);
    // Passes over one block of a layer file without loading it (the lines ReadBlocks would
    // read, up to and with its closing line); false when there was no block.
    bool SkipBlock(QRN_File& file);
    bool ReadSection(QRN_File& file, const std::string& folder, const EngineObject* mesh);

    void ResolveWeightCurves(GestureSequence& sequence);
    void ApplyWeightCurves(GestureSequence& sequence, float previousTime,
                           float currentTime) override;

    // Sets a slot's weight and hands it to its presets (sliders and gestures).
    void SetSlotWeight(int index, float weight);

    void SetSliderHook(TulkaSliderHook hook) { sliderHook = std::move(hook); }
    // The identifier the next menu group widget gets; counts up from TULKA_GROUP_ID_BASE.
    uint32_t TakeGroupId() { return nextGroupId++; }

    uint8_t listChanged = 0;
    uint8_t needsApply = 0;
    int32_t changeCounter = 0;
    int32_t tail = 0;
    TulkaSlot slots[TULKA_SLOT_COUNT];

  private:
    void InitFirst();
    void Unlink(int index);
    void DeleteChain(int index);
    void SendWeightsToPresets();
    // Finds or allocates the slot of a block; null when every slot is used.
    TulkaSlot* SlotFor(const std::string& group, const std::string& name);
    // Reads the preset of a path line into slot (may be null: the preset is dropped).
    void ReadPresetLine(QRN_File& file, const std::string& word, const std::string& folder,
                        const EngineObject* mesh, TulkaSlot* slot);

    TulkaSliderHook sliderHook;
    uint32_t nextGroupId = TULKA_GROUP_ID_BASE;
};
