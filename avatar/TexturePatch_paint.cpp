// Painting a patch into the avatar's textures and into the drag preview, and reading its alpha
// where the user picked the avatar.
#include "avatar/TexturePatch.h"

#include "avatar/TextureEngine.h"
#include "core/PlanarImage.h"

bool TexturePatch::LoadImage(int index) const {
    return Paints(index) && PatchScratchImage.Load(images[size_t(index)]);
}

void TexturePatch::ApplyOverlay(PlanarImage& image) const {
    if (hasOverlay && overlay) {
        image.ModulateRGB(*overlay);
    }
}

// NOTE: an image of another size than the texture would paint nothing at all; it is refused
// rather than reported as painted.
bool TexturePatch::Paint(PlanarImage& target, int index) const {
    if (!LoadImage(index) || !PatchScratchImage.SameSize(target)) {
        return false;
    }
    PlanarImage& image = PatchScratchImage;
    if (IsBase()) {
        image.TintRGB(tint[0], tint[1], tint[2]);
        return target.CopyFrom(image);
    }
    ApplyOverlay(image);
    image.TintRGB(tint[0], tint[1], tint[2]);
    if (opacity < TEXTURE_PATCH_OPAQUE_FROM) {
        target.AlphaBlendOpacity(image, opacity);
    } else {
        target.AlphaBlend(image);
    }
    return true;
}

bool TexturePatch::PaintBlended(PlanarImage& target, int index) const {
    if (!LoadImage(index) || !PatchScratchImage.SameSize(target)) {
        return false;
    }
    PlanarImage& image = PatchScratchImage;
    if (IsBase()) {
        return target.CopyFrom(image);
    }
    ApplyOverlay(image);
    if (IsTinted()) {
        image.TintRGB(tint[0], tint[1], tint[2]);
    }
    target.CopyRGBWhereAlpha(image);
    return true;
}

bool TexturePatch::SampleAlpha(int index, float u, float v) const {
    if (!LoadImage(index)) {
        return false;
    }
    const PlanarImage& image = PatchScratchImage;
    // The sum is formed in floating point as the picking expects: a fractional row h * v moves
    // the index along the next row.
    const float w = static_cast<float>(image.Width);
    const float wh = static_cast<float>(image.Width) * static_cast<float>(image.Height);
    const float at = w * u + wh * v;
    // NOTE: compared as an integer too, since wh may round up past the pixel count.
    if (!(at >= 0.0f) || at >= wh || static_cast<size_t>(at) >= image.PixelCount()) {
        return false;
    }
    return image.PlaneA[static_cast<size_t>(at)] != 0;
}
