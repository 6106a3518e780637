// Patch images and section files written into a test folder, and the texture list that sizes
// the patches' tables, for the texture patch and texture engine tests.
#pragma once

#include "avatar/TextureEngine.h"
#include "avatar/TexturePatch.h"
#include "core/ImageCache.h"
#include "core/ImageModule.h"
#include "core/PlanarImage.h"
#include "core/SectionFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace patch_fixture {

struct Rgba {
    uint8_t r, g, b, a;
};

inline Rgba PixelAt(const PlanarImage& image, int x, int y) {
    const size_t k = size_t(y) * size_t(image.Width) + size_t(x);
    return {image.PlaneR[k], image.PlaneG[k], image.PlaneB[k], image.PlaneA[k]};
}

inline void SetPixel(PlanarImage& image, int x, int y, Rgba c) {
    const size_t k = size_t(y) * size_t(image.Width) + size_t(x);
    image.PlaneR[k] = c.r;
    image.PlaneG[k] = c.g;
    image.PlaneB[k] = c.b;
    image.PlaneA[k] = c.a;
}

inline void Fill(PlanarImage& image, Rgba c) {
    image.FillRGB(c.r, c.g, c.b);
    image.FillAlpha(c.a);
}

inline bool operator==(Rgba a, Rgba b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::ostream& operator<<(std::ostream& out, Rgba c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// The blend tables of the pixel operations: the exact values a composition must produce.
inline uint8_t M(int a, int c) {
    return MultiplyTable[a * BLEND_TABLE_SIDE + c];
}
inline uint8_t S(int r, int c) {
    return ShadeTable[r * BLEND_TABLE_SIDE + c];
}

// Writes a section file of the given body (sections and lines, one per line) with a header.
inline void WriteSectionFile(const std::string& hostPath, const std::string& type,
                             const std::string& body) {
    FILE* f = std::fopen(hostPath.c_str(), "wb");
    ASSERT_NE(nullptr, f) << hostPath;
    const std::string text = "[TYPE]\n" + type + "\n[VERSION]\n1.0\n[CREATOR]\nTest\n" + body;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// A w x h image of one colour with one different pixel at (1, 0) when w > 1. The cache is
// emptied, so that a rewritten file is decoded again.
inline void WriteImage(const std::string& systemPath, int w, int h, Rgba colour, Rgba second) {
    PlanarImage image(w, h);
    Fill(image, colour);
    if (w > 1) {
        SetPixel(image, 1, 0, second);
    }
    ASSERT_TRUE(image.SaveTGA(systemPath)) << systemPath;
    ImageCache::Clear();
}

// Reads "TEX-LIST" of a scene written with the given lines into engine.
inline bool ReadList(TextureEngine& engine, const std::string& hostPath,
                     const std::string& systemPath, const std::string& lines) {
    WriteSectionFile(hostPath, "SCENE", "[TEX-LIST]\n" + lines);
    QRN_File scene(nullptr);
    if (!scene.Open(systemPath)) {
        ADD_FAILURE() << "scene not opened";
        return false;
    }
    return engine.ReadTexList(&scene);
}

// A patch read from a layer file whose "TXQ" holds the given lines (opened by its system path,
// whose folder the images are named in).
inline std::unique_ptr<TexturePatch>
ReadPatch(const std::string& hostPath, const std::string& systemPath, const std::string& lines) {
    WriteSectionFile(hostPath, "FULLSAP", "[TXQ]\n" + lines);
    QRN_File layer(nullptr);
    auto patch = std::make_unique<TexturePatch>();
    if (!layer.Open(systemPath) || !patch->Read(&layer)) {
        ADD_FAILURE() << "patch not read";
        return nullptr;
    }
    return patch;
}

} // namespace patch_fixture
