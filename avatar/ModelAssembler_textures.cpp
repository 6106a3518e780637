// Worn-element textures: the element's own images, modulated by its patch image and tinted,
// copied into the textures of its materials.
#include "avatar/ModelAssembler.h"

#include "core/PathHelpers.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"

#include <cstring>
#include <strings.h>

namespace {

// Element textures come from materials named like "skin-A": a dash, then one character.
bool NamesElementTexture(const char* name) {
    // "skin-A" passes and "skin-AB" does not, as only the last character but one is tested. The
    // length check keeps an empty or one-character name from being read before its start.
    const size_t length = std::strlen(name);
    return length >= 2 && name[length - 2] == '-';
}

} // namespace

// Loads the element's images afresh from its folder, so a new patch is applied to the plain images
// and not on top of the previous patch. Does nothing until a merged mesh exists and the slot holds
// an element with a mesh.
void ModelAssembler::SetElementTexture(int slot, const std::string& patchName) {
    WornElement* element = Slot(slot);
    if (!merged || !element || !element->mesh) {
        return;
    }
    element->textureCount = 0;
    // Kept so that SetElementColour can load the textures later with the same patch.
    element->patchName = patchName;
    const EngineObject* mesh = element->mesh;
    for (uint32_t m = 0; m < mesh->materialCount; ++m) {
        if (element->textureCount >= WORN_ELEMENT_TEXTURES) {
            break;
        }
        const uint32_t id = mesh->MaterialTable()[m];
        const MaterialRecord* material = GlobalMaterials.Get(static_cast<int>(id));
        if (!material || !NamesElementTexture(material->name) || !material->texture) {
            continue;
        }
        PlanarImage& image = element->images[element->textureCount];
        const std::string path =
            element->folder + ReplacePathExtension(material->texture->name, "TGA");
        if (!image.Load(path)) {
            // The count has not moved, so the next material reuses this image slot and materialIds
            // stays parallel to images.
            continue;
        }
        if (::strcasecmp(patchName.c_str(), WORN_ELEMENT_NO_PATCH) == 0) {
            element->patched = 0;
        } else {
            element->patched = 1;
            PlanarImage reduced;
            if (reduced.Create(image.Width, image.Height) && patchScratch.Load(patchName)) {
                if (image.Width == patchScratch.Width) {
                    image.ModulateRGB(patchScratch);
                } else if (patchScratch.Width == 2 * image.Width &&
                           patchScratch.Height == 2 * image.Height) {
                    // NOTE: only a patch of twice the size reduces to the image's; any other
                    // would leave the reduced image unwritten and paint the element with it.
                    reduced.Downsample2x(patchScratch);
                    image.ModulateRGB(reduced);
                }
            }
        }
        element->materialIds[element->textureCount] = id;
        ++element->textureCount;
        element->hasTextures = 1;
    }
    UploadTextures(*element);
}

// Tints a scratch copy and leaves the element's images untinted, so successive colours do not
// multiply: red followed by blue shows plain blue, not black.
void ModelAssembler::UploadTextures(WornElement& element) {
    for (int i = 0; i < element.textureCount; ++i) {
        const int id = static_cast<int>(element.materialIds[i]);
        const PlanarImage& image = element.images[i];
        if (!element.tinted) {
            CopyImageToMaterialTexture(id, image);
            continue;
        }
        if (tintScratch.Create(image.Width, image.Height) && tintScratch.CopyFrom(image)) {
            tintScratch.TintRGB(element.tint[0], element.tint[1], element.tint[2]);
            CopyImageToMaterialTexture(id, tintScratch);
        }
    }
}

void ModelAssembler::SetElementColour(int slot, uint8_t red, uint8_t green, uint8_t blue) {
    WornElement* element = Slot(slot);
    if (!merged || !element || !element->mesh) {
        return;
    }
    // White stands for no tint, which lets the upload skip the scratch copy.
    const bool white = red == 255 && green == 255 && blue == 255;
    element->tinted = white ? 0 : 1;
    element->tint[0] = red;
    element->tint[1] = green;
    element->tint[2] = blue;
    // With the images already in memory a colour change only repeats the upload. Otherwise they
    // are loaded first, and that path uploads them itself, so the tint must be stored before
    // either.
    if (element->hasTextures) {
        UploadTextures(*element);
    } else {
        SetElementTexture(slot, element->patchName);
    }
}
