// Placeholder for the texture engine until it is built: it reads the texture list and keeps the
// build transaction and the dirty marks, and lists the patches a pass would paint; it paints and
// uploads nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QRN_File;
class TexturePatch;

class TextureEngine {
  public:
    TextureEngine() = default;
    virtual ~TextureEngine() = default;

    // The texture count of the last list read, which sizes the patches' tables.
    static int PublishedCount();

    bool ReadTexList(QRN_File* scene);
    void MarkDirty(const TexturePatch* patch);
    void BeginBuild();
    void Build(const TexturePatch* patch);
    void EndBuild();

    uint8_t inBuild = 0;
    std::vector<std::string> names;
    std::vector<uint8_t> dirty;
    std::vector<const TexturePatch*> passPatches; // the patches of the last pass, in order
};
