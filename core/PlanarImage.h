// The editor's in-memory picture: four separate 8-bit planes (red, green, blue, alpha) of one
// size in one aligned block, read from PCX and TGA files through the image library, painted by
// the pixel operations and written as 32-bit TGA files.
#pragma once

#include <cstdint>
#include <string>

// Planes selected by the masks of the imports and CopyChannels.
constexpr unsigned PLANE_MASK_RED = 1;
constexpr unsigned PLANE_MASK_GREEN = 2;
constexpr unsigned PLANE_MASK_BLUE = 4;
constexpr unsigned PLANE_MASK_ALPHA = 8;
constexpr unsigned PLANE_MASK_ALL = 15;

constexpr int PLANAR_IMAGE_ALIGNMENT = 64; // the first plane starts on such a boundary
constexpr int PLANAR_IMAGE_SLACK = 128; // bytes allocated beyond the planes for the alignment

class PlanarImage {
  public:
    PlanarImage() = default;
    // As Create (w, h) without fill; an empty image when that fails.
    PlanarImage(int w, int h);
    virtual ~PlanarImage();
    PlanarImage(const PlanarImage&) = delete;
    PlanarImage& operator=(const PlanarImage&) = delete;

    void Free();

    // False, leaving the image as it was, when w or h is not positive. The block is kept when
    // the size does not change (so are the pixels, without fill); otherwise it is replaced, and
    // when that allocation fails the result is false and the image empty.
    bool Create(int w, int h, bool fill = false, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0,
                uint8_t a = 0);

    // Through the image cache.
    bool Load(const std::string& path);
    // By the naming rules of "-G" colour and "-A" alpha files, without the cache.
    bool LoadUncached(const std::string& path);
    // One decoding attempt each: a palettised or grey colour file with an optional alpha file
    // of its size, or one file of any format the image is made from. False when the files
    // are missing or cannot be imported; the image keeps its size and pixels unless the
    // files were accepted.
    bool DecodePair(const std::string& alphaPath, const std::string& colourPath);
    bool DecodeFile(const std::string& path);

    // 32-bit uncompressed TGA, top row first; false when the file cannot be written.
    bool SaveTGA(const std::string& path) const;

    void MirrorLeftToRight();
    void MirrorRightToLeft();

    // Fill and imports. The imports need the image already sized to the source: false when it
    // is empty or w x h is not its size. Pixel k of a selected plane takes byte k * stride of
    // its source.
    void FillRGB(uint8_t r, uint8_t g, uint8_t b);
    void FillAlpha(uint8_t a);
    bool ImportRGBA(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                    const uint8_t* alpha, unsigned mask, int stride, int w, int h);
    // The alpha plane, when selected, becomes 0.
    bool ImportRGB(const uint8_t* source0, const uint8_t* source1, const uint8_t* source2,
                   unsigned mask, int stride, int w, int h);
    bool ImportGrey(const uint8_t* source, unsigned mask, int stride, int w, int h);
    // Entries 0x00RRGGBB; alpha, when selected, takes the red component.
    bool ImportPalettised(const uint8_t* indices, const uint32_t* palette, unsigned mask,
                          int stride, int w, int h);

    // Blends through MultiplyTable and ShadeTable; other must have this image's size, else
    // nothing happens.
    void AlphaBlend(const PlanarImage& other);
    void AlphaBlendOpacity(const PlanarImage& other, float opacity);
    void CopyRGBWhereAlpha(const PlanarImage& other);
    void ModulateRGB(const PlanarImage& other);
    void TintRGB(uint8_t r, uint8_t g, uint8_t b);

    // Copies; false when the sizes differ (or, for CopyChannels, the image is empty).
    bool CopyChannels(const PlanarImage& other, unsigned mask);
    bool CopyFrom(const PlanarImage& other);
    // A w x h rectangle of all four planes from source at (srcX, srcY) to (dstX, dstY),
    // clipped to both images; false when nothing is left to copy.
    bool Blit(const PlanarImage& source, int srcX, int srcY, int dstX, int dstY, int w, int h);
    // Each pixel the truncated mean of the 2 x 2 block it covers; only from a source exactly
    // twice as wide and twice as high, otherwise nothing happens.
    void Downsample2x(const PlanarImage& source);

    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t* PlaneR = nullptr;
    uint8_t* PlaneG = nullptr;
    uint8_t* PlaneB = nullptr;
    uint8_t* PlaneA = nullptr;

    // Width x Height; the planes hold this many bytes each.
    size_t PixelCount() const { return size_t(Width) * size_t(Height); }
    bool SameSize(const PlanarImage& other) const {
        return Width == other.Width && Height == other.Height;
    }

  private:
    uint8_t* block = nullptr;
};
