// The process's cache of decoded images: 32 slots replaced by least recent use, keyed by the
// path in upper case, so that the same file is decoded once whatever case it is asked in.
#pragma once

#include <string>

class PlanarImage;

constexpr int IMAGE_CACHE_SLOTS = 32; // the 33rd distinct image displaces the least recently used

class ImageCache {
  public:
    // Copies the cached image of path into image, decoding it first (LoadUncached) on a miss.
    // A failed decode leaves image as it was and caches nothing.
    static bool Load(PlanarImage& image, const std::string& path);
    // Deletes the entry whose key equals key exactly, so that the next load decodes again.
    static void Remove(const std::string& key);
    // Deletes every entry and restarts the use counter.
    static void Clear();
};
