// The drag preview of a patch: a copy of the avatar mesh in which only the faces the patch
// paints are drawn, with textures keyed out wherever the patch leaves them.
#include "avatar/TextureEngine.h"

#include "avatar/TexturePatch.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"

// Paints the patch into each texture's preview material over a solid key colour, then clones the
// source mesh, points the faces it painted at those materials and hides the rest. The painting has
// to come first, because FindPreviewTexture reads the paintedByPreview flags it sets. With no
// source or no clone the result is null, though the preview textures have been repainted by then.
EngineObject* TextureEngine::BuildPatchPreview(const TexturePatch* patch,
                                               const EngineObject* source) {
    for (int i = 0; i < Count(); ++i) {
        const size_t t = size_t(i);
        // Refilled for each texture, since one shared image serves them all and would otherwise
        // keep the previous texture's pixels.
        previewImage->FillRGB(TEXTURE_PREVIEW_KEY_R, TEXTURE_PREVIEW_KEY_G, TEXTURE_PREVIEW_KEY_B);
        paintedByPreview[t] = patch && patch->PaintBlended(*previewImage, i) ? 1 : 0;
        if (MaterialRecord* preview = GlobalMaterials.Get(previewMaterials[t])) {
            CopyImageToTexture(preview->texture, *previewImage);
            preview->flags |= MATERIAL_COLOR_KEY;
        }
    }

    EngineObject* copy = source ? CloneEngineObject(source) : nullptr;
    if (!copy) {
        return nullptr;
    }
    EngineFace* faces = copy->Faces();
    for (uint32_t f = 0; f < copy->faceCount; ++f) {
        EngineFace& face = faces[f];
        const int i = FindPreviewTexture(face.material);
        if (i >= 0) {
            face.material = static_cast<uint16_t>(previewMaterials[size_t(i)]);
        } else {
            face.flags |= ENGINE_FACE_HIDDEN;
        }
    }
    EngineObject::RenumberVertices(copy);
    return copy;
}

int TextureEngine::FindPreviewTexture(int materialId) const {
    for (size_t i = 0; i < materials.size(); ++i) {
        // A match that was not painted does not end the search: a later entry with the same
        // material may still qualify.
        if (materials[i] != -1 && materials[i] == materialId && paintedByPreview[i] &&
            previewMaterials[i] != -1) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
