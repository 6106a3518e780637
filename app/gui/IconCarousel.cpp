// The ring of icon places, the icons cloned from their template, their textures and the
// scroll with inertia.
#include "app/gui/IconCarousel.h"

#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"
#include "core/scene/World.h"

#include <algorithm>
#include <cmath>

namespace {

// Shows slotCount neighbouring list entries as icons on an arc and scrolls by moving the icons
// along points worked out beforehand. BuildRing needs the angles, radius, centre and slot count,
// so these must be set before Init, which then clones the icons and places them. Scroll shifts
// ringPosition within one slot; on crossing a slot's end it changes firstIndex by one and hands
// the icons new textures, so a few icons serve a list of any length.
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr float PI = 3.14159265f;

} // namespace

IconCarousel::IconCarousel(std::unique_ptr<FileList> fileList) : list(std::move(fileList)) {}

IconCarousel::~IconCarousel() {
    DetachTextures();
    World* current = GetCurrentWorld();
    // Goes over the whole array rather than slotCount, so no icon is missed if the count has
    // changed since Init.
    for (int i = 0; i < CAROUSEL_MAX_SLOTS; ++i) {
        // The world frees what it still holds when it goes first.
        if (icons[size_t(i)] && world && current == world) {
            world->RemoveObject(icons[size_t(i)], true);
        }
        if (materials[size_t(i)]) {
            GlobalMaterials.Free(GlobalMaterials.IndexOf(materials[size_t(i)]));
        }
    }
}

void IconCarousel::SetAngles(float startDeg, float stepDeg) {
    startDegrees = startDeg;
    startRadians = startDeg * DEGREES_TO_RADIANS;
    stepDegrees = stepDeg;
    stepRadians = stepDeg * DEGREES_TO_RADIANS;
}

void IconCarousel::BuildRing() {
    slotCount = std::clamp(slotCount, 0, CAROUSEL_MAX_SLOTS);
    // The extra point is for ringPosition at its highest, CAROUSEL_SLOT_STEPS. With 5 slots the
    // last icon then reads index 5 * CAROUSEL_SLOT_STEPS, which is the last element.
    ringSize = slotCount * CAROUSEL_SLOT_STEPS + 1;
    ringPoints.assign(size_t(ringSize), Vector3(0.0f, 0.0f, 0.0f));
    ringFacings.assign(size_t(ringSize), 0);
    for (int k = 0; k < ringSize; ++k) {
        const float a = startRadians + float(k + 1) * stepRadians / float(CAROUSEL_SLOT_STEPS);
        ringPoints[size_t(k)] =
            centre + Vector3(std::cos(a) * radius, 0.0f, -std::sin(a) * radius);
        // Half a turn is 16384, so 90 degrees gives about 8192, which Place divides by 8 into a
        // node angle of about 1024.
        ringFacings[size_t(k)] = int(a * 16384.0f / PI);
    }
}

bool IconCarousel::Init(World* carouselWorld, BodyInstance* templateObject,
                        const char* iconMaterial) {
    if (!templateObject) {
        return false;
    }
    world = carouselWorld;
    BuildRing();
    // Point k lies k + 1 fine steps past the start, so this puts icon i at start + (i + 1) * step.
    // With start 0 and step 30 degrees the icons stand at 30, 60, 90 and so on.
    ringPosition = CAROUSEL_SLOT_STEPS - 1;
    CreateIcons(iconMaterial, templateObject);
    Place();
    return true;
}

void IconCarousel::CreateIcons(const char* iconMaterial, BodyInstance* templateObject) {
    const int source = iconMaterial ? GlobalMaterials.Find(iconMaterial) : -1;
    for (int i = 0; i < slotCount; ++i) {
        BodyInstance* icon = templateObject->Clone();
        if (!icon) {
            continue;
        }
        // A negative result means the world did not take the icon, so it is deleted here. Its slot
        // stays null, which is why the other methods test each icon.
        if (world && world->AddInstance(icon) < 0) {
            delete icon;
            continue;
        }
        if (world) {
            world->Hide(icon);
        }
        icons[size_t(i)] = icon;
        const MaterialRecord* record = GlobalMaterials.Get(source);
        // Each icon needs a material of its own because each shows a different texture.
        MaterialRecord* copy = record ? GlobalMaterials.AddCopy(*record) : nullptr;
        if (!copy) {
            continue;
        }
        copy->colour1 = copy->colour2 = copy->colour3 = copy->factors = {1.0f, 1.0f, 1.0f, 1.0f};
        copy->SetTexture(nullptr);
        materials[size_t(i)] = copy;
        icon->SwapFaceMaterial(uint16_t(source), uint16_t(GlobalMaterials.IndexOf(copy)));
    }
}

void IconCarousel::Place() {
    for (int i = 0; i < slotCount; ++i) {
        BodyInstance* icon = icons[size_t(i)];
        BodyNode* root = icon ? icon->RootNode() : nullptr;
        const int k = i * CAROUSEL_SLOT_STEPS + ringPosition;
        if (!root || k < 0 || k >= ringSize) {
            continue;
        }
        root->position = ringPoints[size_t(k)];
        // Facings are in 32768 steps per turn, node angles in 4096.
        root->angles = Vector3(0.0f, float(ringFacings[size_t(k)]) / 8.0f, 0.0f);
        root->flags |= BODY_NODE_DIRTY;
    }
}

void IconCarousel::Scroll(int direction, int elapsedMs) {
    const float elapsed = float(elapsedMs);
    if (direction == 0) {
        const float decay = CAROUSEL_DECAY * elapsed;
        // Stopping at zero keeps the decay from pushing the scroll the other way.
        velocity = velocity > 0.0f ? std::max(0.0f, velocity - decay)
                                   : std::min(0.0f, velocity + decay);
    } else {
        velocity += CAROUSEL_ACCELERATION * elapsed * float(direction);
    }
    const float step = std::fabs(stepDegrees);
    const float limit = CAROUSEL_SPEED_LIMIT * step;
    velocity = std::clamp(velocity, -limit, limit);
    // The velocity has already been updated, so it still runs down while the carousel is hidden. A
    // zero step must leave here because it is the divisor below.
    if (velocity == 0.0f || hidden || step == 0.0f) {
        return;
    }
    const float ringSteps = std::fabs(velocity) * elapsed * float(CAROUSEL_SLOT_STEPS) / step;
    // Limited as a float first, since converting an oversized float to int is undefined. At most
    // one slot per call also means that a single wrap below is enough. At 30 degrees a slot, 0.03
    // degrees per ms over 100 ms is 3 degrees, a tenth of a slot.
    const int s = std::min(int(std::min(ringSteps, float(CAROUSEL_SLOT_STEPS))),
                           CAROUSEL_SLOT_STEPS);
    // With 20 entries and 5 slots this is 18: scrolling stops with entries 18 and 19 in the first
    // two slots and the rest empty.
    const int last = list->Count() - slotCount / 2;
    bool wrapped = false;
    if (velocity > 0.0f) {
        if (firstIndex >= 0) {
            ringPosition += s;
            // Taking one slot off the position while lowering firstIndex leaves every entry where
            // it was on the ring, as each moves up one slot. Two steps short of the end, a move of
            // 3 leaves position 1.
            if (ringPosition > CAROUSEL_SLOT_STEPS) {
                ringPosition -= CAROUSEL_SLOT_STEPS;
                --firstIndex;
                // The backward stop is firstIndex -1 at position 0, with slot 0 empty and entry 0
                // in slot 1.
                if (firstIndex < 0) {
                    ringPosition = 0;
                }
                wrapped = true;
            }
        }
    } else if (firstIndex < last) {
        ringPosition -= s;
        if (ringPosition < 0) {
            ringPosition += CAROUSEL_SLOT_STEPS;
            ++firstIndex;
            if (firstIndex >= last) {
                ringPosition = CAROUSEL_SLOT_STEPS;
            }
            wrapped = true;
        }
    }
    if (wrapped) {
        UpdateTextures();
    }
    Place();
}

void IconCarousel::UpdateTextures() {
    for (int i = 0; i < slotCount; ++i) {
        const int entry = firstIndex + i;
        const bool exists = entry >= 0 && entry < list->Count();
        if (exists && materials[size_t(i)]) {
            TextureObject* texture = list->Icon(entry);
            const bool uploaded = texture && texture->deviceHandle != TEXTURE_NO_HANDLE;
            // An icon whose texture is not on the device yet is drawn without one, and it takes a
            // later call to pick the texture up.
            materials[size_t(i)]->SetTexture(uploaded ? texture : nullptr);
        }
        if (!hidden && world && icons[size_t(i)]) {
            if (exists) {
                world->Show(icons[size_t(i)]);
            } else {
                world->Hide(icons[size_t(i)]);
            }
        }
    }
}

void IconCarousel::ShowVisible() {
    hidden = 0;
    for (int i = 0; i < slotCount; ++i) {
        const int entry = firstIndex + i;
        if (!world || !icons[size_t(i)]) {
            continue;
        }
        if (entry >= 0 && entry < list->Count()) {
            world->Show(icons[size_t(i)]);
        } else {
            world->Hide(icons[size_t(i)]);
        }
    }
}

void IconCarousel::HideAll() {
    for (int i = 0; i < slotCount; ++i) {
        if (world && icons[size_t(i)]) {
            world->Hide(icons[size_t(i)]);
        }
    }
    hidden = 1;
}

void IconCarousel::ReleaseTextures() {
    for (MaterialRecord* material : materials) {
        if (material && material->texture) {
            // Kept in a local because SetTexture clears the material's pointer, and the material
            // must let go before the device texture is released.
            TextureObject* texture = material->texture;
            material->SetTexture(nullptr);
            texture->ReleaseDeviceTexture();
        }
    }
}

void IconCarousel::DetachTextures() {
    for (MaterialRecord* material : materials) {
        if (material) {
            material->SetTexture(nullptr);
        }
    }
}

int IconCarousel::IconIndex(const BodyInstance* object) const {
    if (!object) {
        return -1;
    }
    for (int i = 0; i < slotCount; ++i) {
        if (icons[size_t(i)] == object) {
            // This is a list entry, not a slot: with firstIndex 7 the icon in slot 2 gives 9. At
            // firstIndex -1, slot 0 gives -1, the same as no match.
            return firstIndex + i;
        }
    }
    return -1;
}

void IconCarousel::Reset() {
    // The same resting place as Scroll's backward stop. The icons themselves stay where they are
    // until Place and UpdateTextures run.
    firstIndex = -1;
    ringPosition = 0;
    selected = -1;
}
