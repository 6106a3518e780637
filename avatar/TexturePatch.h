// The painted part of a patch layer: for each avatar texture it paints, an image laid over that
// texture with the layer's tint, opacity and an optional overlay image chosen from a bank.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PlanarImage;
class QRN_File;

// The overlay name that clears the overlay (compared exactly, case included).
constexpr const char* TEXTURE_PATCH_NO_OVERLAY = "<NONE>";
// Opacities from here on blend like an opaque patch.
constexpr float TEXTURE_PATCH_OPAQUE_FROM = 0.95f;

class TexturePatch {
  public:
    // The tables are sized by the texture count the texture engine published last.
    TexturePatch();
    virtual ~TexturePatch();
    TexturePatch(const TexturePatch&) = delete;
    TexturePatch& operator=(const TexturePatch&) = delete;

    // Reads section "TXQ": each line i,image makes texture i (1 to the count) painted with the
    // image, named relative to the file's folder. False when the file has no such section.
    bool Read(QRN_File* file);
    // Sets the overlay and loads it through the image cache; TEXTURE_PATCH_NO_OVERLAY, or an
    // image that cannot be loaded, leaves the patch without one.
    void SetImage(const std::string& name);

    // Paints texture index's image into target: a Level 0.0 patch replaces it, others blend
    // over it. False when the patch does not paint that texture or its image cannot be loaded
    // or is not the target's size; the target is then untouched.
    bool Paint(PlanarImage& target, int index) const;
    // What a drag preview shows: the image's colours, without opacity, where its alpha is set.
    bool PaintBlended(PlanarImage& target, int index) const;
    // Whether the image of texture index is not transparent at texture coordinates (u, v);
    // false as well when it is not painted, cannot be loaded or (u, v) lies outside it.
    bool SampleAlpha(int index, float u, float v) const;

    bool Paints(int index) const {
        return index >= 0 && index < static_cast<int>(painted.size()) && painted[size_t(index)];
    }
    int TextureCount() const { return static_cast<int>(painted.size()); }

    std::string overlayName; // full path, empty when none
    uint8_t hasOverlay = 0;
    float level = -1.0f; // 0.0: a base that replaces the textures; any other Level blends
    float opacity = 1.0f;
    uint8_t tint[3] = {255, 255, 255}; // r, g, b; white is no tint
    std::unique_ptr<PlanarImage> overlay;
    std::vector<std::string> images; // one per avatar texture: the file painted into it
    std::vector<uint8_t> painted; // one per avatar texture: 1 when this patch paints it

  private:
    // Loads texture index's image into the shared scratch image; false when it is not painted
    // or cannot be loaded.
    bool LoadImage(int index) const;
    // The overlay modulation every blended Level starts with.
    void ApplyOverlay(PlanarImage& image) const;
    bool IsBase() const { return level == 0.0f; }
    bool IsTinted() const { return tint[0] != 255 || tint[1] != 255 || tint[2] != 255; }
};
