// Libraries of patch images (banks) from which the user picks a new image for a layer's patch
// or worn elements. Each layer entry shows the chosen bank's icon, a grid of its patches in
// 32-pixel cells, in a "Patchwork" widget, and the bank names in a "combo" widget; a click in
// the grid sends the picked image's path to the target attached last.
#pragma once

#include "core/scene/SceneController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GuiWidget;
class QRN_File;
class World;
struct TextureObject;

constexpr const char* BANK_PICKER_NAME = "BankPicker";
constexpr const char* BANK_PICKER_SECTION = "BankPicker";
constexpr const char* BANK_NO_PATCH = "<NONE>"; // picked, it clears the layer's overlay
constexpr uint32_t BANK_MSG_COMBO = 0x5ad0; // the combo's selected index: word 3
constexpr uint32_t BANK_MSG_PATCHWORK = 0x5ad1; // the clicked u, v: words 4 and 5
constexpr int BANK_ICON_WIDTH = 256;
constexpr int BANK_ICON_HEIGHT = 128;
constexpr int BANK_CELL = 32; // the icon is read as 4 rows of cells, down each column first
constexpr int BANK_ROWS = BANK_ICON_HEIGHT / BANK_CELL;

struct BankRecord {
    BankRecord() = default;
    virtual ~BankRecord();
    BankRecord(const BankRecord&) = delete;
    BankRecord& operator=(const BankRecord&) = delete;

    // Reads a bank file; false (the bank left empty) when it cannot be opened.
    bool Load(const std::string& path);

    std::string name;
    TextureObject* icon = nullptr; // one reference of ours
    std::vector<std::string> patchNames; // by cell; empty where no line names one
    int32_t PatchCount() const { return static_cast<int32_t>(patchNames.size()); }
};

class BankPicker : public SceneController {
  public:
    // Null when a picker exists, the scene has no "BankPicker" section or it cannot be read.
    static BankPicker* Create(SceneRoot* root, World* world, QRN_File* scene);
    ~BankPicker() override;

    int Update(uint32_t) override { return 1; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override;

    bool ReadSettings(QRN_File* scene);
    // The target of the next pick and the event it receives; null is ignored.
    void Attach(SceneController* target, uint32_t replyEvent);
    // Sets up a layer entry's pair: linked to each other, the combo listing every bank with the
    // first selected, the patchwork showing its icon; then the listener becomes the target.
    void AttachEntry(GuiWidget* patchwork, GuiWidget* combo, SceneController* listener,
                     uint32_t replyEvent);
    // The cell under texture coordinates (u, v) of the icon; -1 outside it.
    static int CellAt(float u, float v);

    int BankCount() const { return static_cast<int>(banks.size()); }
    const BankRecord& Bank(int i) const { return *banks[static_cast<size_t>(i)]; }
    int currentBank = 0;
    SceneController* target = nullptr;
    uint32_t replyEvent = 0;
    int32_t clickX = 0;
    int32_t clickY = 0;

  private:
    explicit BankPicker(SceneRoot* root, World* world);
    void ShowIcon(GuiWidget* patchwork) const;
    // True when index names a bank, which becomes the current one.
    bool Choose(int index);

    World* world = nullptr;
    std::vector<std::unique_ptr<BankRecord>> banks;
};

// The maker start-up calls.
SceneController* MakeBankPicker(SceneRoot* root, World* world, QRN_File* scene);
