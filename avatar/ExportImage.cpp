// Painting the export's texture image from the atlas, and writing it through the image library.
#include "avatar/ExportImage.h"

#include "anim/vrml/ExportAtlas.h"
#include "avatar/TextureEngine.h"
#include "core/MessageBoxes.h"
#include "core/PlanarImage.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"
#include "platform/pxm/Pxm.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Lets a unique_ptr close the library's image, so WriteExportImage releases it on each return
// after creation.
struct PxmCloser {
    void operator()(PXMimage* image) const { PXMclose(image); }
};

// Copies source to (x, y) of target; when the entry is placed smaller than its texture, the
// texture is first halved (which only a source of twice the placed size allows).
void PlaceImage(PlanarImage& target, const PlanarImage& source, const AtlasEntry& entry) {
    const int32_t w = static_cast<int32_t>(entry.placedSize[0]);
    const int32_t h = static_cast<int32_t>(entry.placedSize[1]);
    const int32_t x = static_cast<int32_t>(entry.place[0]);
    const int32_t y = static_cast<int32_t>(entry.place[1]);
    // The test measures how far the placed size lies from the texture size. A 128 x 128 texture
    // placed at 64 x 64 gives dw = dh = 64, a distance of about 90.5, and is reduced; equal sizes
    // give 0 and are copied directly.
    const float dw = entry.textureSize[0] - entry.placedSize[0];
    const float dh = entry.textureSize[1] - entry.placedSize[1];
    if (std::sqrt(dw * dw + dh * dh) > 1e-6f) {
        PlanarImage reduced;
        // A placed size that truncates to zero leaves the target untouched.
        if (w <= 0 || h <= 0 || !reduced.Create(w, h, true, 0, 0, 0, 255)) {
            return;
        }
        reduced.Downsample2x(source);
        target.Blit(reduced, 0, 0, x, y, w, h);
    } else {
        target.Blit(source, 0, 0, x, y, w, h);
    }
}

// Paints an entry from its material's own texture. Nothing is painted when the material, its
// texture or the lock is not available. Once Lock has succeeded, control has to reach Unlock at
// the end, so there must be no early return in between.
void PaintElementTexture(PlanarImage& target, const AtlasEntry& entry) {
    MaterialRecord* material = GlobalMaterials.Get(static_cast<int>(entry.materialId));
    TextureObject* texture = material ? material->texture : nullptr;
    if (!texture || texture->width <= 0 || texture->height <= 0 || !texture->Lock()) {
        return;
    }
    PlanarImage image;
    // The image starts with 255 in all four channels. Alpha keeps that value, and so do the
    // colours when the format is one that is not converted.
    if (image.Create(texture->width, texture->height, true, 255, 255, 255, 255) &&
        texture->pixels) {
        // A refused format only brings up the warning. PlaceImage still runs, so the entry's place
        // is filled with the unconverted image.
        if (!ConvertElementTexels(texture->pixels, texture->pitch, TexturePixelFormat, image)) {
            char text[96];
            std::snprintf(text, sizeof text, "SappeFile::Unsuported Format in SaveAvatTex (%d)",
                          static_cast<int>(TexturePixelFormat));
            ShowWarningMessage(1, std::string(text));
        }
        PlaceImage(target, image, entry);
    }
    texture->Unlock();
}

} // namespace

// True does not promise a conversion: format 2, for example, returns true with the image
// untouched, as do null pixels in a format that could be read. Only false asks the caller to warn.
bool ConvertElementTexels(const uint8_t* pixels, int32_t pitch, int32_t format,
                          PlanarImage& image) {
    if (format == 1 || format == 6 || format == 7) {
        return false;
    }
    if ((format != EXPORT_TEXEL_X1R5G5B5 && format != EXPORT_TEXEL_R5G6B5) || !pixels) {
        return true;
    }
    // The loops follow the image's size, so the locked texture must have at least that many rows
    // and columns. Rows are stepped by pitch, which may be larger than two bytes per texel.
    for (int32_t y = 0; y < image.Height; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(pitch);
        for (int32_t x = 0; x < image.Width; ++x) {
            // The low byte comes first in memory.
            const uint32_t p = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
            const size_t at = size_t(y) * size_t(image.Width) + size_t(x);
            if (format == EXPORT_TEXEL_X1R5G5B5) {
                // Five bits are moved to the top of a byte and the low three stay zero. Red 0x7C00
                // shifted right by 7 gives 0xF8, so full intensity becomes 248, not 255.
                image.PlaneR[at] = uint8_t((p >> 7) & 0xF8);
                image.PlaneG[at] = uint8_t((p >> 2) & 0xF8);
            } else {
                // Green has six bits here: 0x07E0 shifted right by 3 gives 0xFC, or 252, while
                // full red 0xF800 gives 0xF8.
                image.PlaneR[at] = uint8_t((p >> 8) & 0xF8);
                image.PlaneG[at] = uint8_t((p >> 3) & 0xFC);
            }
            // Blue is the low five bits in both formats, and the mask drops the green bits that
            // the shift pushes above the byte.
            image.PlaneB[at] = uint8_t((p << 3) & 0xFF);
        }
    }
    return true;
}

void PaintAtlasImage(PlanarImage& target, const ExportAtlas& atlas, const TextureEngine& engine,
                     const std::vector<uint8_t>& painted) {
    // The count is capped by the vector's real size, so a larger count cannot read past the
    // entries.
    for (uint32_t e = 0; e < atlas.count && e < atlas.entries.size(); ++e) {
        const AtlasEntry& entry = atlas.entries[e];
        const int index = engine.FindTexture(static_cast<int>(entry.materialId));
        // The sign is tested before the conversion to size_t, where -1 would become a huge index.
        // An index beyond the end of painted counts as not painted.
        if (index >= 0 && size_t(index) < painted.size() && painted[size_t(index)] &&
            engine.images[size_t(index)]) {
            PlaceImage(target, *engine.images[size_t(index)], entry);
        } else {
            PaintElementTexture(target, entry);
        }
    }
}

bool WriteExportImage(const PlanarImage& image, const std::string& path) {
    PXMimage* made = nullptr;
    if (image.Width <= 0 || image.Height <= 0 ||
        PXMcreate(&made, image.Width, image.Height, PXM_FORMAT_BGRA32, 0, path.c_str()) != PXM_OK ||
        !made) {
        return false;
    }
    // From here the image has an owner, so the failed open below closes it too.
    std::unique_ptr<PXMimage, PxmCloser> out(made);
    for (size_t k = 0; k < image.PixelCount(); ++k) {
        // stride is the step between neighbouring samples of one channel. With a stride of 4,
        // pixel 3 is written at offset 12 of each channel pointer.
        const size_t at = k * size_t(out->stride);
        // The BGRA format puts blue in channel 0 and red in channel 2, so the planes are written
        // in that order.
        out->channel[0][at] = image.PlaneB[k];
        out->channel[1][at] = image.PlaneG[k];
        out->channel[2][at] = image.PlaneR[k];
        out->channel[3][at] = image.PlaneA[k];
    }
    // NOTE: opening only binds the name; the file is written (or not) by save.
    PXMimage* bound = out.get();
    if (PXMopen(&bound, path.c_str(), PXM_MODE_WRITE) != PXM_OK) {
        return false;
    }
    return out->save(out.get()) == PXM_OK;
}
