// The avatar's editable textures: one copy of each texture named in the scene's "TEX-LIST",
// repainted from the layers' patches in Level order and uploaded to the materials the avatar
// mesh uses, and the drag preview that shows only what one patch paints.
#pragma once

#include "core/PlanarImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QRN_File;
class TexturePatch;
struct EngineObject;

constexpr int TEXTURE_ENGINE_MAX_INDEX = 98; // "TEX-LIST" indices run from 1 to this
constexpr int TEXTURE_PREVIEW_SIZE = 256; // the drag preview paints into an image of this side
constexpr uint32_t TEXTURE_PREVIEW_FLAGS = 0x18; // colour-keyed and two-sided
// The background of the preview textures, transparent through their colour key.
constexpr uint8_t TEXTURE_PREVIEW_KEY_R = 255;
constexpr uint8_t TEXTURE_PREVIEW_KEY_G = 0;
constexpr uint8_t TEXTURE_PREVIEW_KEY_B = 255;

// Receives every patch image loaded for painting, so that a pass allocates no image per patch;
// lives as long as the process.
extern PlanarImage PatchScratchImage;

class TextureEngine {
  public:
    TextureEngine();
    virtual ~TextureEngine();
    TextureEngine(const TextureEngine&) = delete;
    TextureEngine& operator=(const TextureEngine&) = delete;

    // The texture count of the last list read; new patches size their tables with it.
    static int PublishedCount();

    // Reads "TEX-LIST" and makes the editable images and the preview materials. False, and
    // nothing changed, when the scene has no such section. A name that names no material
    // leaves that texture without material: it is painted but never uploaded or previewed.
    bool ReadTexList(QRN_File* scene);

    // Each texture the patch paints must be repainted in the next build.
    void MarkDirty(const TexturePatch* patch);
    // The build transaction: Build once per shown patch in ascending Level between the two.
    // Misordered calls show a warning and leave the transaction as it was.
    void BeginBuild();
    virtual void Build(const TexturePatch* patch);
    // Uploads each repainted image to its material's texture.
    void EndBuild();
    // Paints the patch at once into every texture it paints, outside a transaction, and marks
    // them for upload (the export repaints every layer so).
    void RepaintAll(const TexturePatch* patch);

    // The texture of material id, -1 when it is none of the list's.
    int FindTexture(int materialId) const;

    // A copy of the mesh that shows only what the patch paints: its faces take the preview
    // materials, whose textures are keyed out where the patch leaves them, and every other face
    // is hidden. Null when the mesh cannot be copied; the caller owns the copy.
    EngineObject* BuildPatchPreview(const TexturePatch* patch, const EngineObject* source);

    int Count() const { return static_cast<int>(names.size()); }

    uint8_t inBuild = 0;
    std::vector<std::string> names; // the engine material of each texture
    std::vector<uint8_t> dirty;
    std::vector<std::unique_ptr<PlanarImage>> images; // the editable copies
    std::vector<int> materials; // the avatar's own materials, -1 when the name found none
    std::unique_ptr<PlanarImage> previewImage;
    std::vector<uint8_t> paintedByPreview;
    std::vector<int> previewMaterials; // private copies for the drag preview, -1 when none

  private:
    void MakeTexture(int index);
    // The texture whose material is materialId and which the preview painted, else -1.
    int FindPreviewTexture(int materialId) const;
    void FreePreviewMaterials();
};
