// A row of 3D icons on an arc showing a window of a file list: scrolling slides the icons along
// the arc with inertia; when an icon has moved one whole slot the window shifts by one entry and
// the icons take the textures of their new entries.
#pragma once

#include "app/gui/FileList.h"
#include "core/Vector3.h"

#include <array>
#include <memory>
#include <vector>

class BodyInstance;
class World;
struct MaterialRecord;

constexpr int CAROUSEL_MAX_SLOTS = 20;
constexpr int CAROUSEL_SLOT_STEPS = 28; // ring steps per slot
constexpr float CAROUSEL_ACCELERATION = 0.0002f; // degrees per ms, per ms held
constexpr float CAROUSEL_DECAY = 0.0006f; // degrees per ms, per ms released
constexpr float CAROUSEL_SPEED_LIMIT = 0.1f; // of the step angle, per ms

class IconCarousel {
  public:
    // list: a BrzFileList for files (icons from the descriptors) or a FileList of folders
    // whose icons come from image files beside them. Owned.
    explicit IconCarousel(std::unique_ptr<FileList> list);
    ~IconCarousel();
    IconCarousel(const IconCarousel&) = delete;
    IconCarousel& operator=(const IconCarousel&) = delete;

    void SetAngles(float startDegrees, float stepDegrees);
    // False without a template; otherwise the ring, the icons (hidden) and their places.
    bool Init(World* world, BodyInstance* templateObject, const char* iconMaterial);
    void Place();
    void Scroll(int direction, int elapsedMs);
    void UpdateTextures();
    void ShowVisible();
    void HideAll();
    void ReleaseTextures();
    void DetachTextures();
    // first index + slot of the icon that is object, or -1.
    int IconIndex(const BodyInstance* object) const;
    // Before a new listing: first index -1, ring position 0, nothing selected.
    void Reset();

    FileList& List() { return *list; }
    const FileList& List() const { return *list; }
    BodyInstance* Icon(int slot) const { return icons[size_t(slot)]; }
    MaterialRecord* IconMaterial(int slot) const { return materials[size_t(slot)]; }
    const Vector3& RingPoint(int k) const { return ringPoints[size_t(k)]; }
    int RingFacing(int k) const { return ringFacings[size_t(k)]; }

    int slotCount = 0;
    int firstIndex = -1;
    int ringPosition = 0;
    int ringSize = 1;
    int selected = -1;
    float velocity = 0.0f;
    float startRadians = 0.0f;
    float startDegrees = 0.0f;
    float stepRadians = 0.0f;
    float stepDegrees = 0.0f;
    float radius = 0.0f;
    Vector3 centre = Vector3(0.0f, 0.0f, 0.0f);
    uint8_t hidden = 0;

  private:
    void BuildRing();
    void CreateIcons(const char* iconMaterial, BodyInstance* templateObject);

    std::array<BodyInstance*, CAROUSEL_MAX_SLOTS> icons{};
    std::array<MaterialRecord*, CAROUSEL_MAX_SLOTS> materials{};
    std::vector<Vector3> ringPoints;
    std::vector<int> ringFacings;
    World* world = nullptr;
    std::unique_ptr<FileList> list;
};
