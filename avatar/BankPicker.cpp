/*
 * Loads the image banks a scene file lists and answers clicks on their icon grid. ReadSettings
 * builds the bank records, AttachEntry fills a pair of widgets from them and names the listener,
 * and OnMessage turns a combo choice into a new icon and a grid click into a patch path for that
 * listener. The current bank, target and reply event are shared by all attached pairs, so the last
 * attachment receives the picks.
 */
#include "avatar/BankPicker.h"

#include "app/gui/GuiWidget.h"
#include "app/gui/TextSurface.h"
#include "app/gui/WidgetCombo.h"
#include "app/gui/WidgetReport.h"
#include "core/ErrorLog.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/Texture.h"
#include "core/scene/World.h"

#include <algorithm>
#include <cctype>

namespace {

// The one live picker: set by the constructor, cleared by its destructor and checked by Create,
// which refuses a second.
BankPicker* currentPicker = nullptr;

bool IsNone(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) {
        // std::toupper is undefined for most negative values, which a plain char can hold, hence
        // the cast through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper == "NONE";
}

// An engine texture of the image, holding one reference; null when the driver makes none.
TextureObject* LoadIcon(const std::string& path) {
    auto* icon = new TextureObject(GetPathFileName(path).c_str());
    if (!icon->LoadFromFile(path.c_str())) {
        delete icon;
        return nullptr;
    }
    icon->referenceCount = 1;
    return icon;
}

} // namespace

BankRecord::~BankRecord() {
    if (icon && DropTextureReference(icon)) {
        delete icon;
    }
}

bool BankRecord::Load(const std::string& path) {
    ErrorLog log;
    QRN_File file(&log);
    if (!file.Open(path)) {
        return false;
    }
    const std::string folder = GetPathDirectory(path);
    std::string key, value;
    if (file.SelectSection("Info")) {
        for (; !file.EndOfSection; file.NextLine()) {
            file.ReadString(key);
            if (key == "Name") {
                file.ReadString(name);
            } else if (key == "List") {
                file.ReadString(value);
                // A repeated List line replaces the icon, so our reference to the earlier one is
                // given up first.
                if (icon && DropTextureReference(icon)) {
                    delete icon;
                }
                icon = value.empty() ? nullptr : LoadIcon(folder + value);
            } else if (key == "NbPatch") {
                // No more patches than the file can name: a count is never taken on trust.
                const int count = file.ReadInt();
                patchNames.assign(size_t(std::max(0, std::min(count, QRN_MAX_LINES))),
                                  std::string());
            }
        }
    }
    // Read after Info, because NbPatch has to size patchNames before these lines can fill it.
    if (file.SelectSection("PXM")) {
        for (; !file.EndOfSection; file.NextLine()) {
            const int index = file.ReadInt();
            file.ReadString(value);
            // The file counts from 1: with 32 patches, 1 fills slot 0 and 32 fills slot 31, while
            // 0 and 33 are skipped.
            if (index < 1 || index > PatchCount()) {
                continue;
            }
            patchNames[size_t(index - 1)] = IsNone(value) ? BANK_NO_PATCH : folder + value;
        }
    }
    return true;
}

BankPicker::BankPicker(SceneRoot* root, World* w) : SceneController(root), world(w) {
    name = BANK_PICKER_NAME;
    currentPicker = this;
}

BankPicker::~BankPicker() {
    if (currentPicker == this) {
        currentPicker = nullptr;
    }
}

BankPicker* BankPicker::Create(SceneRoot* root, World* world, QRN_File* scene) {
    if (currentPicker || !root || !scene || !scene->SelectSection(BANK_PICKER_SECTION)) {
        return nullptr;
    }
    auto* picker = new BankPicker(root, world);
    if (!picker->ReadSettings(scene)) {
        delete picker;
        return nullptr;
    }
    return picker;
}

SceneController* MakeBankPicker(SceneRoot* root, World* world, QRN_File* scene) {
    return BankPicker::Create(root, world, scene);
}

bool BankPicker::ReadSettings(QRN_File* scene) {
    if (!scene->SelectSection(BANK_PICKER_SECTION)) {
        return false;
    }
    const std::string dataFolder = world ? world->dataFolder : std::string();
    size_t next = 0;
    std::string key, file;
    for (; !scene->EndOfSection; scene->NextLine()) {
        scene->ReadString(key);
        // NbBanks has to precede the Bank lines, since a Bank line that finds no free record is
        // ignored.
        if (key == "NbBanks") {
            // Banks are prepared only as far as Bank lines can fill them.
            const int count = scene->ReadInt();
            banks.clear();
            for (int i = 0; i < std::max(0, std::min(count, QRN_MAX_LINES)); ++i) {
                banks.push_back(std::make_unique<BankRecord>());
            }
            next = 0;
        } else if (key == "Bank" && next < banks.size()) {
            scene->ReadString(file);
            // A bank that fails to load still uses up its record, so the banks after it keep their
            // numbers.
            if (!banks[next]->Load(dataFolder + file)) {
                ShowWarningMessage(2, "Bank file missing or damaged:", dataFolder + file);
            }
            ++next;
        }
    }
    currentBank = 0;
    return true;
}

void BankPicker::Attach(SceneController* newTarget, uint32_t event) {
    if (!newTarget) {
        return;
    }
    target = newTarget;
    replyEvent = event;
    Activate();
}

void BankPicker::AttachEntry(GuiWidget* patchwork, GuiWidget* combo, SceneController* listener,
                             uint32_t event) {
    if (patchwork && combo) {
        // Each widget reaches its partner through linked: a combo message to show the icon, a grid
        // click to read the selected bank.
        patchwork->linked = combo;
        combo->linked = patchwork;
    }
    if (auto* list = dynamic_cast<ComboWidget*>(combo)) {
        // The order matters, because OnMessage takes the combo's index as the bank number.
        for (const auto& bank : banks) {
            list->AddEntry(bank->name.c_str());
        }
        list->current = 0;
        list->RefreshLabel();
    }
    if (patchwork && !banks.empty()) {
        currentBank = 0;
        ShowIcon(patchwork);
    }
    Attach(listener, event);
}

void BankPicker::ShowIcon(GuiWidget* patchwork) const {
    if (patchwork && patchwork->Surface() && currentBank < BankCount()) {
        patchwork->Surface()->SetBackground(Bank(currentBank).icon);
    }
}

bool BankPicker::Choose(int index) {
    if (index < 0 || index >= BankCount()) {
        return false;
    }
    currentBank = index;
    return true;
}

int BankPicker::CellAt(float u, float v) {
    // Written as a negated range test so that a NaN coordinate, which fails every comparison, is
    // refused too.
    if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f)) {
        return -1;
    }
    const int x = int(u * float(BANK_ICON_WIDTH));
    const int y = int(v * float(BANK_ICON_HEIGHT));
    // For u 0.3 and v 0.6 the pixel is 76, 76, which lies in row 2 of column 2: cell 2 + 2 * 4 =
    // 10.
    return y / BANK_CELL + (x / BANK_CELL) * BANK_ROWS;
}

int BankPicker::OnMessage(uint32_t id, MsgParam p1, MsgParam p2) {
    const auto* report = reinterpret_cast<const WidgetReport*>(p1);
    auto* widget = reinterpret_cast<GuiWidget*>(p2);
    if (!report) {
        return 0;
    }
    if (id == BANK_MSG_COMBO) {
        if (Choose(report->words[3].i) && widget) {
            ShowIcon(widget->linked);
        }
    } else if (id == BANK_MSG_PATCHWORK) {
        const float u = report->words[4].f, v = report->words[5].f;
        clickX = int(u * float(BANK_ICON_WIDTH));
        clickY = int(v * float(BANK_ICON_HEIGHT));
        // The bank comes from the clicked grid's own combo, since another pair may have changed
        // currentBank in the meantime.
        if (const auto* combo = widget ? dynamic_cast<const ComboWidget*>(widget->linked) : nullptr) {
            Choose(combo->current);
        }
        const int cell = CellAt(u, v);
        // The grid has 32 cells but a bank may hold fewer patches; a click beyond the last one
        // sends nothing.
        if (cell >= 0 && currentBank < BankCount() && cell < Bank(currentBank).PatchCount() &&
            target && owner) {
            const std::string& patch = Bank(currentBank).patchNames[size_t(cell)];
            // The message carries a pointer into the bank's own string, which lasts only as long
            // as that bank record does. A cell that no PXM line named sends an empty string.
            owner->Send(target, replyEvent, reinterpret_cast<MsgParam>(patch.c_str()), 0, true);
        }
    }
    return 0;
}
