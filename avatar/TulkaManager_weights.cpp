// Slot weights: the sliders, the menu entries that show them, defaults and gesture curves.
#include "avatar/TulkaManager.h"

#include "app/gui/WidgetReport.h"
#include "avatar/Deformation.h"
#include "avatar/SameWord.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/SceneRoot.h"


// Brings weights from slider messages, stored defaults and gesture curves to the presets.
// SetSlotWeight is the common path: it stores the value and marks each preset of the chain for
// another apply, without checking the index, which is left to its callers. ResetWeights changes
// the slots alone; their presets follow when BuildMenu sends the weights out. Curves remember slot
// numbers together with the changeCounter they were found under, and ApplyWeightCurves looks them
// up again when it differs.
void TulkaManager::SetSlotWeight(int index, float weight) {
    TulkaSlot& slot = slots[index];
    slot.weight = weight;
    for (Deformation* d = slot.chain; d; d = d->next) {
        d->reApply = 1;
        d->SetWeight(weight);
    }
}

int TulkaManager::OnMessage(uint32_t id, MsgParam p1, MsgParam) {
    const auto* report = reinterpret_cast<const WidgetReport*>(p1);
    if (id != TULKA_WEIGHT_MESSAGE || !report) {
        return 0;
    }
    // The low 12 bits of the slider id are the slot index: 0xBAFFE005 gives 5. The mask lets
    // through values up to 4095, hence the range test.
    const uint32_t index = report->words[TULKA_REPORT_ID_WORD].u & TULKA_SLOT_MASK;
    if (index > TULKA_FIRST && index < TULKA_SLOT_COUNT) {
        SetSlotWeight(static_cast<int>(index), report->words[TULKA_REPORT_VALUE_WORD].f);
    }
    return 0;
}

void TulkaManager::ResetWeights() {
    for (int i = slots[TULKA_FIRST].next; i >= 0; i = slots[i].next) {
        slots[i].weight = slots[i].defaultWeight;
    }
    needsApply = 1;
}

void TulkaManager::SendWeightsToPresets() {
    for (int i = 0; i < TULKA_SLOT_COUNT; ++i) {
        SetSlotWeight(i, slots[i].weight);
    }
}

void TulkaManager::BuildMenu() {
    listChanged = 1;
    needsApply = 1;
    // Done ahead of the layer check, so presets get their weights even when there is no menu.
    SendWeightsToPresets();
    if (!owner || !owner->FindChildByTitle(TULKA_MENU_LAYER)) {
        return;
    }
    for (int i = slots[TULKA_FIRST].next; i >= 0; i = slots[i].next) {
        BuildMenuEntries(i);
    }
}

void TulkaManager::BuildMenuEntries(int index) {
    const TulkaSlot* slot = SlotAt(index);
    if (!slot || slot->menuWindow < 0 || !owner || !owner->FindChildByTitle(TULKA_MENU_LAYER)) {
        return;
    }
    if (sliderHook) {
        sliderHook(*this, *slot);
    } else {
        BuildTulkaSlider(*this, *slot);
    }
}

void TulkaManager::ResolveWeightCurves(GestureSequence& sequence) {
    for (GestureWeightCurve& curve : sequence.curves) {
        curve.presetSlot = -1;
        for (int i = TULKA_FIRST; i >= 0; i = slots[i].next) {
            if (SameWord(slots[i].menuGroup, curve.slotGroup) &&
                SameWord(slots[i].name, curve.slotName)) {
                curve.presetSlot = i;
                break;
            }
        }
    }
    // While the counter stands still, ApplyWeightCurves keeps the slots found here.
    sequence.curveStamp = changeCounter;
}

namespace {

// The curve's weight at time now, walking its keys from the anchor (from, weight).
float CurveWeight(const GestureWeightCurve& curve, float from, float weight, float now) {
    float anchorTime = from;
    float anchorWeight = weight;
    for (const GestureWeightKey& key : curve.keys) {
        if (key.time == now) {
            return key.weight;
        }
        if (key.time > now) {
            // From weight 0.2 at time 0 towards a key of 1.0 at time 2, time 0.5 gives 0.2 + 0.8 *
            // 0.5 / 2 = 0.4. The keys are taken to be in ascending time.
            return anchorWeight +
                   (key.weight - anchorWeight) * (now - anchorTime) / (key.time - anchorTime);
        }
        // Keys before the start are ignored, because the starting weight already stands for them.
        if (key.time >= from) {
            anchorTime = key.time;
            anchorWeight = key.weight;
        }
    }
    // Past the last key its weight holds. This needs at least one key, so the caller skips curves
    // without any.
    return curve.keys.back().weight;
}

} // namespace

void TulkaManager::ApplyWeightCurves(GestureSequence& sequence, float previousTime,
                                     float currentTime) {
    if (sequence.curves.empty()) {
        return;
    }
    if (sequence.curveStamp != changeCounter) {
        for (GestureWeightCurve& curve : sequence.curves) {
            curve.presetSlot = FindSlot(curve.slotGroup, curve.slotName);
        }
        sequence.curveStamp = changeCounter;
    }
    if (previousTime > currentTime) {
        previousTime = 0.0f; // the gesture looped
    }
    for (const GestureWeightCurve& curve : sequence.curves) {
        const int index = curve.presetSlot;
        if (index < 0 || index >= TULKA_SLOT_COUNT || curve.keys.empty()) {
            continue;
        }
        const float value = CurveWeight(curve, previousTime, slots[index].weight, currentTime);
        // An unchanged weight is not sent, which spares the presets another apply.
        if (value != slots[index].weight) {
            SetSlotWeight(index, value);
            needsApply = 1;
        }
    }
}
