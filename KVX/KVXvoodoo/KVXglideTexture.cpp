// The Glide driver's textures: texels kept in system memory in one of four Glide formats,
// colour keys carried by alpha bits, binding before textured draws, and residency in the
// board's texture memory (download on first use, eviction by age, pressure and fragmentation).
#include "KVX/KVXvoodoo/KVXglideDriver.h"

#include "KVX/KVXd3d/KVXd3dFormats.h"
#include "KVX/KVXd3d/KVXd3dImage.h"

#include <cstring>

namespace {

// Keeps a system-memory copy of each texture and treats board memory as a cache of it. Creation
// converts the texels and places the record without touching the board; KVXselectTexture only
// notes the choice, and BindSelected later makes the texture resident and current. A block of -1
// means not resident, and boundTexture, boundClamp and boundFilter mirror what the board was last
// told so that repeated calls can be skipped. Code that takes a block away must therefore also
// reset boundTexture if that texture was bound.
struct TextureFormat {
    int32_t glide;
    int code; // the contract's pixel format code
    int bytes;
    int conversion; // the image library's format to convert to
};

// By the create call's format argument.
TextureFormat FormatFor(int format) {
    // The record may hold another format than the one asked for: 24-bit input is kept as 5-6-5 and
    // 32-bit input as 4-4-4-4, while a format not listed becomes 1-5-5-5.
    switch (format) {
    case KVX_PIXFMT_GREY8:
        return {GR_TEXFMT_ALPHA_8, 2, 1, PXM_FORMAT_GREY};
    case 3:
    case KVX_PIXFMT_RGB32:
        return {GR_TEXFMT_ARGB_4444, 3, 2, PXM_FORMAT_ARGB4444};
    case KVX_PIXFMT_RGB565:
    case KVX_PIXFMT_RGB24:
        return {GR_TEXFMT_RGB_565, 5, 2, PXM_FORMAT_RGB565};
    default:
        return {GR_TEXFMT_ARGB_1555, 4, 2, PXM_FORMAT_RGB555};
    }
}

int Log2(int value) {
    int log = 0;
    // Rounds down: 256 gives 8 and 100 gives 6. Values below 2 give 0.
    while ((1 << (log + 1)) <= value) {
        ++log;
    }
    return log;
}

constexpr uint16_t ALPHA_1555 = 0x8000;
constexpr uint16_t COLOR_4444 = 0x0FFF;
constexpr float LONG_SIDE_SCALE = 255.0f;
constexpr int MAX_AGE = 5; // frames a resident texture may go unused when memory is busy
constexpr int FRAGMENTATION_FRAMES = 256; // the fragmentation flush runs only in these
constexpr int FRAGMENTATION_LIMIT = 20;

uint16_t Key1555(uint32_t rgb) {
    // The alpha bit is set in the key because ConvertTexels sets it in each texel before
    // comparing: 0xFF00FF becomes 0xFC1F.
    return static_cast<uint16_t>(ALPHA_1555 | ((rgb >> 19) & 0x1F) << 10 |
                                 ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F));
}

uint16_t Key4444(uint32_t rgb) {
    // Four bits of each channel are kept and alpha stays 0, to match texels masked with
    // COLOR_4444: 0xFF8040 becomes 0x0F84.
    return static_cast<uint16_t>(((rgb >> 20) & 0xF) << 8 | ((rgb >> 12) & 0xF) << 4 |
                                 ((rgb >> 4) & 0xF));
}

uint16_t TexelAt(const std::vector<uint8_t>& texels, size_t index) {
    // Texels are stored as bytes, so memcpy moves the 16-bit value without an alignment or
    // aliasing problem.
    uint16_t texel = 0;
    std::memcpy(&texel, texels.data() + index * 2, 2);
    return texel;
}

void SetTexel(std::vector<uint8_t>& texels, size_t index, uint16_t texel) {
    std::memcpy(texels.data() + index * 2, &texel, 2);
}

} // namespace

int KVXglideDriver::KVXcreateTexture(int kind, void* source, char* name, int format, int width,
                                     int height) {
    KVXd3dImage image;
    std::string recordName;
    bool isNew = false;
    bool pixelsGiven = false;
    const int handle = OpenSource(KVX_OBJECT_TEXTURE, kind, source, name, format, width, height,
                                  &image, &recordName, &isNew, &pixelsGiven);
    if (handle < 0 || !isNew) {
        return handle;
    }
    const TextureFormat texFormat = FormatFor(format);
    if (!image.Convert(texFormat.conversion)) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR);
        return -1;
    }
    const KVXd3dTextureSize size = KVXd3dChooseTextureSize(image.Get()->width, image.Get()->height);
    // Without given pixels there is nothing to scale; the record just takes the chosen size and
    // zeroed texels.
    if (pixelsGiven && !image.Resize(size.width, size.height)) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR);
        return -1;
    }
    auto record = std::make_unique<KVXglideTexture>();
    record->name = recordName;
    record->width = size.width;
    record->height = size.height;
    record->format = texFormat.code;
    record->bytesPerTexel = texFormat.bytes;
    record->memorySize = static_cast<uint32_t>(texFormat.bytes * size.width * size.height);
    record->texels.assign(record->memorySize, 0);
    if (pixelsGiven) {
        std::memcpy(record->texels.data(), image.Get()->channel[0], record->memorySize);
    }
    const int longer = size.width > size.height ? size.width : size.height;
    // Equal small and large levels describe a texture with a single mipmap level, named by its
    // longer side.
    record->info.smallLodLog2 = record->info.largeLodLog2 = Log2(longer);
    record->info.aspectRatioLog2 = Log2(size.width) - Log2(size.height);
    record->info.format = texFormat.glide;
    const int aspect = record->info.aspectRatioLog2;
    // Glide texture coordinates run to 256 along the longer side and proportionally less along the
    // shorter one. For 256 x 64 the aspect is 2, so sScale is 255 and tScale is 255 >> 2 = 63; for
    // 64 x 256 the two swap.
    const float shorter =
        static_cast<float>(static_cast<int>(LONG_SIDE_SCALE) >> (aspect < 0 ? -aspect : aspect));
    record->sScale = aspect >= 0 ? LONG_SIDE_SCALE : shorter;
    record->tScale = aspect <= 0 ? LONG_SIDE_SCALE : shorter;
    // Conversion must come before the first download. For 1-5-5-5 it also turns the zeroed texels
    // of a texture without pixels into opaque black.
    ConvertTexels(*record);
    common.Place(KVX_OBJECT_TEXTURE, handle, std::move(record));
    return handle;
}

void KVXglideDriver::ConvertTexels(KVXglideTexture& texture) {
    const size_t count = static_cast<size_t>(texture.width) * texture.height;
    if (texture.info.format == GR_TEXFMT_ARGB_1555) {
        // NOTE: the alpha bit carries the key and nothing else: the image library's 5-5-5
        // texels leave it clear, which the board would read as transparent.
        if (!texture.hasColorKey) {
            for (size_t i = 0; i < count; ++i) {
                SetTexel(texture.texels, i, TexelAt(texture.texels, i) | ALPHA_1555);
            }
            return;
        }
        const uint16_t key = Key1555(texture.colorKey);
        auto keyed = [&](int x, int y) {
            // Positions outside the texture count as not keyed, so edge texels can test all four
            // neighbours. Forcing the alpha bit on lets a texel made transparent by an earlier
            // pass match again, so converting twice gives the same result.
            return x >= 0 && y >= 0 && x < texture.width && y < texture.height &&
                   (TexelAt(texture.texels, static_cast<size_t>(y) * texture.width + x) |
                    ALPHA_1555) == key;
        };
        std::vector<uint8_t> out(texture.texels);
        for (int y = 0; y < texture.height; ++y) {
            for (int x = 0; x < texture.width; ++x) {
                const size_t i = static_cast<size_t>(y) * texture.width + x;
                bool transparent = keyed(x, y);
                if (!transparent && texture.keyWithNeighbours) {
                    transparent =
                        keyed(x, y - 1) || keyed(x, y + 1) || keyed(x - 1, y) || keyed(x + 1, y);
                }
                // Starting from an opaque texel makes those cleared for a former key visible again
                // when the key changes.
                const uint16_t texel = TexelAt(texture.texels, i) | ALPHA_1555;
                SetTexel(out, i, transparent ? static_cast<uint16_t>(texel & ~ALPHA_1555) : texel);
            }
        }
        texture.texels.swap(out);
    } else if (texture.info.format == GR_TEXFMT_ARGB_4444 && texture.hasColorKey) {
        // Keyed texels lose their alpha; the others keep theirs, and neighbours are left alone.
        const uint16_t key = Key4444(texture.colorKey);
        for (size_t i = 0; i < count; ++i) {
            const uint16_t texel = TexelAt(texture.texels, i);
            // Alpha is left out of the comparison, so a keyed colour matches whatever its alpha
            // is.
            if ((texel & COLOR_4444) == key) {
                SetTexel(texture.texels, i, texel & COLOR_4444);
            }
        }
    }
}

int KVXglideDriver::KVXreleaseTexture(int handle) {
    return common.Release(KVX_OBJECT_TEXTURE, handle);
}

void KVXglideDriver::OnFreed(KVXobjectKind kind, int handle, KVXobject& record) {
    if (kind != KVX_OBJECT_TEXTURE) {
        return;
    }
    auto& texture = static_cast<KVXglideTexture&>(record);
    // Without this, a new texture given the same handle would look already bound and BindSelected
    // would skip it.
    if (boundTexture == handle) {
        boundTexture = -1;
    }
    // Free ignores -1, so a texture that is not resident needs no test.
    texMemory.Free(texture.block);
    texture.block = -1;
}

int KVXglideDriver::DescribeTexture(int handle, KVXsurfaceInfo* out, bool lock) {
    int result = 0;
    auto* texture =
        static_cast<KVXglideTexture*>(common.Lookup(KVX_OBJECT_TEXTURE, handle, &result));
    if (texture == nullptr) {
        return result;
    }
    if (out == nullptr) {
        return 0;
    }
    KVXcommon::FillSurfaceInfo(*texture, true, lock ? KVX_SURFACE_LOCKED : KVX_SURFACE_DESCRIBED,
                               texture->bytesPerTexel * texture->width, texture->texels.data(),
                               out);
    // The caller gets a pointer to the texels and may write through it unseen, so locking alone
    // marks the texture changed and unlocking converts it again.
    if (lock) {
        texture->locked = true;
        texture->changed = true;
    }
    return 1;
}

int KVXglideDriver::KVXlockTexture(int handle, KVXsurfaceInfo* out) {
    return DescribeTexture(handle, out, true);
}

int KVXglideDriver::KVXdescribeTexture(int handle, KVXsurfaceInfo* out) {
    return DescribeTexture(handle, out, false);
}

int KVXglideDriver::KVXunlockTexture(int handle) {
    int result = 0;
    auto* texture =
        static_cast<KVXglideTexture*>(common.Lookup(KVX_OBJECT_TEXTURE, handle, &result));
    if (texture == nullptr) {
        return result;
    }
    texture->locked = false;
    if (!texture->changed) {
        return 1;
    }
    ConvertTexels(*texture);
    // A resident texture is refreshed in its own block, after the conversion so that the board
    // gets the new alpha bits. One that is not resident waits for its next binding.
    if (texture->block >= 0) {
        Download(*texture);
    }
    texture->changed = false;
    return 1;
}

int KVXglideDriver::KVXtexColorKey(int handle, uint32_t argb) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    auto* texture =
        static_cast<KVXglideTexture*>(common.Lookup(KVX_OBJECT_TEXTURE, handle, &result));
    if (texture == nullptr) {
        return result;
    }
    // A nonzero top byte, as in 0x01FF00FF, is a flag and not part of the colour: it makes
    // ConvertTexels clear the neighbours of keyed texels too. The mask below removes it from the
    // key.
    if (argb > 0xFFFFFFu) {
        texture->keyWithNeighbours = true;
    }
    const uint32_t key = argb & 0xFFFFFFu;
    if (texture->hasColorKey && texture->colorKey == key) {
        return 1;
    }
    texture->colorKey = key;
    texture->hasColorKey = true;
    // Marking the texture changed makes KVXunlockTexture convert and download it instead of
    // returning early. That call also ends any lock still held.
    texture->changed = true;
    return KVXunlockTexture(handle);
}

int KVXglideDriver::KVXselectTexture(int unit, int handle) {
    // An unknown unit is ignored and still reported as success, as is selecting the same handle
    // again.
    if (unit < 0 || unit >= KVX_TEXTURE_UNITS || common.selectedTexture[unit] == handle) {
        return 1;
    }
    if (handle == -1) {
        common.SelectTexture(unit, -1);
        return 1;
    }
    const KVXglideTexture* texture = Texture(handle);
    if (texture == nullptr) {
        return KVXGLIDE_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_HANDLE);
    }
    common.SelectTexture(unit, handle);
    // Only unit 0 sets the coordinate scales, since BindSelected binds that unit alone.
    if (unit == 0) {
        sScale = texture->sScale;
        tScale = texture->tScale;
    }
    return 1;
}

int KVXglideDriver::KVXtexClamp(int handle, int u, int v) {
    const KVXglideTexture* before = Texture(handle);
    // The old modes are read first because common.TexClamp may change the record; the comparison
    // below then sends only real changes.
    const int oldU = before != nullptr ? before->clampU : 0;
    const int oldV = before != nullptr ? before->clampV : 0;
    const int result = common.TexClamp(handle, u, v);
    const KVXglideTexture* texture = Texture(handle);
    // Only the bound texture touches the board now; the modes of others are sent when BindSelected
    // reaches them. boundClamp is updated with the call so that the next binding compares against
    // the true state.
    if (result == 1 && texture != nullptr && handle == boundTexture &&
        (texture->clampU != oldU || texture->clampV != oldV)) {
        gr.grTexClampMode(GR_TMU0, texture->clampU, texture->clampV);
        boundClamp[0] = texture->clampU;
        boundClamp[1] = texture->clampV;
    }
    return result;
}

int KVXglideDriver::KVXtexFilter(int handle, int min, int mag) {
    const KVXglideTexture* before = Texture(handle);
    const int oldMin = before != nullptr ? before->minFilter : 0;
    const int oldMag = before != nullptr ? before->magFilter : 0;
    const int result = common.TexFilter(handle, min, mag);
    const KVXglideTexture* texture = Texture(handle);
    // The filter follows the same rule as the clamp modes, with boundFilter as the mirror.
    if (result == 1 && texture != nullptr && handle == boundTexture &&
        (texture->minFilter != oldMin || texture->magFilter != oldMag)) {
        gr.grTexFilterMode(GR_TMU0, texture->minFilter, texture->magFilter);
        boundFilter[0] = texture->minFilter;
        boundFilter[1] = texture->magFilter;
    }
    return result;
}

void KVXglideDriver::Download(KVXglideTexture& texture) {
    // The pointer is set anew for each download because ConvertTexels can swap in another buffer.
    texture.info.data = texture.texels.data();
    gr.grTexDownloadMipMap(GR_TMU0, texMemory.Address(texture.block), GR_MIPMAPLEVELMASK_BOTH,
                           &texture.info);
    // AgeTextures does nothing while this count is 0.
    texelsDownloaded += texture.width * texture.height;
}

bool KVXglideDriver::MakeResident(KVXglideTexture& texture) {
    if (texture.block >= 0) {
        return true;
    }
    // A free gap is tried first, and only when there is none does another texture lose its block.
    int block = texMemory.Allocate(texture.memorySize);
    if (block < 0) {
        block = TakeBlockFromOther(texture.memorySize);
    }
    if (block < 0) {
        return false;
    }
    texture.block = block;
    Download(texture);
    return true;
}

int KVXglideDriver::TakeBlockFromOther(uint32_t size) {
    int oldestAge = -1000;
    uint32_t smallest = 8000000;
    KVXglideTexture* oldest = nullptr;
    KVXglideTexture* pick = nullptr;
    for (int handle = 0; handle < KVX_TABLE_SLOTS; ++handle) {
        auto* texture = static_cast<KVXglideTexture*>(common.textures.Get(handle));
        // A candidate must be resident and at least as large as the request, so its block is sure
        // to hold the new texels.
        if (texture == nullptr || texture->block < 0 || texture->memorySize < size) {
            continue;
        }
        const int age = frameCounter - texture->lastBoundFrame;
        if (age > oldestAge) {
            oldestAge = age;
            oldest = texture;
            if (texture->memorySize < smallest) {
                smallest = texture->memorySize;
                pick = texture;
            }
        }
    }
    KVXglideTexture* victim = pick != nullptr ? pick : oldest;
    if (victim == nullptr) {
        return -1;
    }
    // The block changes hands as it is; the loser is downloaded again at its next binding.
    const int block = victim->block;
    victim->block = -1;
    // If the victim was bound, the board's source is about to be overwritten, so its next use must
    // go through a full binding.
    if (boundTexture >= 0 && Texture(boundTexture) == victim) {
        boundTexture = -1;
    }
    return block;
}

void KVXglideDriver::BindSelected() {
    const int handle = common.selectedTexture[0];
    if (handle == boundTexture) {
        return;
    }
    auto* texture = static_cast<KVXglideTexture*>(common.textures.Get(handle));
    if (texture == nullptr) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_HANDLE);
        return;
    }
    // Until samplersKnown is set the mirrors say nothing about the board, so both modes are sent
    // whatever they hold.
    if (!samplersKnown || texture->clampU != boundClamp[0] || texture->clampV != boundClamp[1]) {
        gr.grTexClampMode(GR_TMU0, texture->clampU, texture->clampV);
        boundClamp[0] = texture->clampU;
        boundClamp[1] = texture->clampV;
    }
    if (!samplersKnown || texture->minFilter != boundFilter[0] ||
        texture->magFilter != boundFilter[1]) {
        gr.grTexFilterMode(GR_TMU0, texture->minFilter, texture->magFilter);
        boundFilter[0] = texture->minFilter;
        boundFilter[1] = texture->magFilter;
    }
    // Set before residency is tried, because both modes have reached the board even if the texture
    // does not fit.
    samplersKnown = true;
    // Too large for any room that can be made: the board keeps its previous source.
    if (!MakeResident(*texture)) {
        // boundTexture keeps its value here, so the next call tries this texture again.
        return;
    }
    // The source can be set only now, since its address comes from the block MakeResident
    // assigned.
    gr.grTexSource(GR_TMU0, texMemory.Address(texture->block), GR_MIPMAPLEVELMASK_BOTH,
                   &texture->info);
    texture->lastBoundFrame = frameCounter;
    boundTexture = handle;
}

void KVXglideDriver::Evict(KVXglideTexture& texture) {
    if (texture.block < 0) {
        return;
    }
    texMemory.Free(texture.block);
    texture.block = -1;
    // Its next binding downloads it again.
    if (boundTexture >= 0 && Texture(boundTexture) == &texture) {
        boundTexture = -1;
    }
}

void KVXglideDriver::EvictAll(bool markForReload) {
    for (int handle = 0; handle < KVX_TABLE_SLOTS; ++handle) {
        auto* texture = static_cast<KVXglideTexture*>(common.textures.Get(handle));
        if (texture == nullptr) {
            continue;
        }
        if (markForReload) {
            // The mark must be taken before Evict, which resets block to -1. With markForReload
            // false, earlier marks stay as they are.
            texture->reload = texture->block >= 0;
        }
        Evict(*texture);
    }
    boundTexture = -1;
}

void KVXglideDriver::ReloadMarked() {
    for (int handle = 0; handle < KVX_TABLE_SLOTS; ++handle) {
        auto* texture = static_cast<KVXglideTexture*>(common.textures.Get(handle));
        if (texture != nullptr && texture->reload) {
            // The mark is cleared first, so a texture that finds no room is not retried here and
            // waits for its next binding.
            texture->reload = false;
            // This may take the block of a texture reloaded earlier in the loop when memory is
            // short.
            MakeResident(*texture);
        }
    }
}

void KVXglideDriver::AgeTextures() {
    if (texelsDownloaded == 0) {
        return;
    }
    KVXglideTexture* oldest = nullptr;
    int oldestAge = 0;
    for (int handle = 0; handle < KVX_TABLE_SLOTS; ++handle) {
        auto* texture = static_cast<KVXglideTexture*>(common.textures.Get(handle));
        if (texture == nullptr || texture->block < 0) {
            continue;
        }
        const int age = frameCounter - texture->lastBoundFrame;
        // On equal ages the lower handle wins.
        if (oldest == nullptr || age > oldestAge) {
            oldest = texture;
            oldestAge = age;
        }
    }
    // At most one texture goes for its age in a call, and only past the limit: age 5 stays and age
    // 6 goes.
    if (oldest != nullptr && oldestAge > MAX_AGE) {
        Evict(*oldest);
    }
    // A last block of 65536 bytes behind a gap of 16384 gives 25, which is over the limit of 20.
    // All textures then leave the board and are placed anew as they are bound.
    if (frameCounter < FRAGMENTATION_FRAMES && texMemory.Fragmentation() > FRAGMENTATION_LIMIT) {
        EvictAll(false);
    }
}
