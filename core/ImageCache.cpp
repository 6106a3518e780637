// The 32-slot image cache: entries keyed by the upper-cased path, stamped with a use counter
// and displaced by least recent use.
#include "core/ImageCache.h"

#include "core/PlanarImage.h"

#include <array>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

struct CacheEntry {
    std::string key;
    PlanarImage image;
    uint32_t stamp = 0;
};

std::array<std::unique_ptr<CacheEntry>, IMAGE_CACHE_SLOTS> slots;
uint32_t useCounter = 0;

std::string UpperCase(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

bool CopyOut(const CacheEntry& entry, PlanarImage& image) {
    const PlanarImage& cached = entry.image;
    if (!image.Create(cached.Width, cached.Height)) {
        return false;
    }
    // The planes are one contiguous run in both images.
    std::memcpy(image.PlaneR, cached.PlaneR, cached.PixelCount() * 4);
    return true;
}

// The first empty slot, else the one least recently used (the first of equal stamps), emptied.
size_t ChooseSlot() {
    size_t oldest = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) {
            return i;
        }
        if (slots[i]->stamp < slots[oldest]->stamp) {
            oldest = i;
        }
    }
    slots[oldest].reset();
    return oldest;
}

} // namespace

bool ImageCache::Load(PlanarImage& image, const std::string& path) {
    const std::string key = UpperCase(path);
    for (auto& slot : slots) {
        if (slot && slot->key == key) {
            if (!CopyOut(*slot, image)) {
                return false;
            }
            slot->stamp = useCounter++;
            return true;
        }
    }
    const size_t index = ChooseSlot();
    auto entry = std::make_unique<CacheEntry>();
    entry->key = key;
    entry->stamp = useCounter;
    // NOTE: the key, not the path, is decoded; the file system is matched without regard to case.
    if (!entry->image.LoadUncached(key)) {
        return false;
    }
    slots[index] = std::move(entry);
    if (!CopyOut(*slots[index], image)) {
        return false;
    }
    ++useCounter;
    return true;
}

void ImageCache::Remove(const std::string& key) {
    for (auto& slot : slots) {
        if (slot && slot->key == key) {
            slot.reset();
            return;
        }
    }
}

void ImageCache::Clear() {
    for (auto& slot : slots) {
        slot.reset();
    }
    useCounter = 0;
}
