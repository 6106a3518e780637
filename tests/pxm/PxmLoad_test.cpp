// Reading PCX and TGA files: every variant the library decodes, with either origin, gives the
// picture it was built from; missing, truncated, oversized and malformed files are refused
// with a result code and a message naming the file.
#include "platform/pxm/Pxm.h"
#include "tests/pxm/PxmTestFolder.h"
#include "tests/support/ImageFiles.h"

#include <cstring>
#include <functional>

namespace {

using testimg::Bytes;
using testimg::Picture;

// Components from {0x00, 0x84, 0xFF} survive 5-bit storage; repeated pixels, also across the
// row end, exercise the run-length packets.
Picture Colours() {
    Picture p;
    p.width = 5;
    p.height = 3;
    // The first two pixels differ only in alpha, so they are a repeat at 24 bits but not at 32.
    // Pixels 4 and 5 are the equal pair that spans the end of the first row.
    const uint8_t c[15][4] = {
        {0xFF, 0, 0, 10},       {0xFF, 0, 0, 20},       {0, 0xFF, 0, 30},
        {0, 0, 0xFF, 40},       {0x84, 0x84, 0x84, 50}, {0x84, 0x84, 0x84, 50},
        {0, 0, 0, 60},          {0xFF, 0xFF, 0, 70},    {0, 0x84, 0xFF, 80},
        {0xFF, 0xFF, 0xFF, 90}, {0xFF, 0xFF, 0xFF, 90}, {0xFF, 0xFF, 0xFF, 90},
        {0x84, 0, 0x84, 200},   {0, 0, 0, 255},         {0xC0, 0xC1, 0xC2, 0}};
    // px refers to a whole four-byte row of the table, so px + 4 is one past its alpha.
    for (const auto& px : c) {
        p.rgba.insert(p.rgba.end(), px, px + 4);
    }
    // 0xC0 and above need a run byte in PCX; keep one such value in the picture. Its low bits
    // do not survive 5-bit storage, so the 16-bit case skips the last pixel.
    return p;
}

// Copies red over green and blue and leaves alpha alone. With three equal components the grey
// value is the same number, so the picture can be compared exactly after loading.
Picture Grey(const Picture& colours) {
    Picture p = colours;
    for (size_t k = 0; k < p.rgba.size(); k += 4) {
        p.rgba[k + 1] = p.rgba[k + 2] = p.rgba[k];
    }
    return p;
}

// One file to load. build encodes the picture, which has first gone through Grey when grey is set;
// format is the number the object must show straight after loading, before any conversion. Where
// alphaKept is false the loaded alpha must be 255, whatever the picture holds.
struct LoadCase {
    const char* file;
    std::function<Bytes(const Picture&)> build;
    bool grey;
    int format;
    bool alphaKept;
    bool lossy16; // 5-bit components: the last pixel is compared after 5-bit rounding
};

TEST_F(PxmFolder, LoadsEveryVariant) {
    using testimg::Tga;
    // The arguments of Tga are the picture, the TGA image type (1 mapped, 2 true colour, 3 grey,
    // 10 run-length true colour), the bits per pixel and the row origin. The expected format
    // follows the depth: 16 bits give 4, 24 give 6 and 32 give 7, packed or not, while mapped
    // files give 1 and grey ones 2.
    const LoadCase cases[] = {
        {"pal.pcx", [](const Picture& p) { return testimg::Pcx8(p); }, false, 1, false, false},
        {"rgb.pcx", testimg::Pcx24, false, 6, false, false},
        {"map_up.tga", [](const Picture& p) { return Tga(p, 1, 8, false); }, false, 1, false,
         false},
        {"map_dn.tga", [](const Picture& p) { return Tga(p, 1, 8, true); }, false, 1, false, false},
        {"t16_up.tga", [](const Picture& p) { return Tga(p, 2, 16, false); }, false, 4, false,
         true},
        {"t16_dn.tga", [](const Picture& p) { return Tga(p, 2, 16, true); }, false, 4, false, true},
        {"t24_up.tga", [](const Picture& p) { return Tga(p, 2, 24, false); }, false, 6, false,
         false},
        {"t24_dn.tga", [](const Picture& p) { return Tga(p, 2, 24, true); }, false, 6, false,
         false},
        {"t32_up.tga", [](const Picture& p) { return Tga(p, 2, 32, false); }, false, 7, true,
         false},
        {"t32_dn.tga", [](const Picture& p) { return Tga(p, 2, 32, true); }, false, 7, true, false},
        {"grey_up.tga", [](const Picture& p) { return Tga(p, 3, 8, false); }, true, 2, false,
         false},
        {"grey_dn.tga", [](const Picture& p) { return Tga(p, 3, 8, true); }, true, 2, false, false},
        {"rle24_up.tga", [](const Picture& p) { return Tga(p, 10, 24, false); }, false, 6, false,
         false},
        {"rle24_dn.tga", [](const Picture& p) { return Tga(p, 10, 24, true); }, false, 6, false,
         false},
        {"rle32_up.tga", [](const Picture& p) { return Tga(p, 10, 32, false); }, false, 7, true,
         false},
        {"rle32_dn.tga", [](const Picture& p) { return Tga(p, 10, 32, true); }, false, 7, true,
         false},
        {"rle16_dn.tga", [](const Picture& p) { return Tga(p, 10, 16, true); }, false, 4, false,
         true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Picture picture = c.grey ? Grey(Colours()) : Colours();
        ASSERT_TRUE(testimg::WriteFile(Path(c.file), c.build(picture)));
        PXMimage* image = nullptr;
        ASSERT_EQ(PXM_OK, PXMopen(&image, Path(c.file).c_str(), PXM_MODE_READ));
        ASSERT_NE(nullptr, image);
        ASSERT_EQ(PXM_OK, image->load(image)) << image->error;
        EXPECT_EQ(c.format, image->format);
        EXPECT_EQ(picture.width, image->width);
        EXPECT_EQ(picture.height, image->height);
        // Bringing each format to BGRA32 lets one loop compare them, so a palette or a 16-bit
        // layout is checked together with its conversion.
        ASSERT_EQ(PXM_OK, image->convert(image, PXM_FORMAT_BGRA32));
        ASSERT_EQ(4, image->stride);
        for (int k = 0; k < picture.width * picture.height; ++k) {
            SCOPED_TRACE(k);
            const uint8_t* want = &picture.rgba[size_t(k) * 4];
            uint8_t r = want[0], g = want[1], b = want[2];
            // Pixel 14 is the last of the fifteen. Its 0xC0, 0xC1 and 0xC2 differ only in bits
            // that 5-bit storage drops, so the three components come back equal.
            if (c.lossy16 && k == 14) {
                r = 0xC6; // 0xC0 keeps its top five bits 11000, widened to 11000110
                g = 0xC6;
                b = 0xC6;
            }
            // Pixels are counted through the rows with no padding between them, so a wrong row
            // origin or a slipped row shows up as wrong colours at k.
            EXPECT_EQ(r, image->channel[2][k * 4]);
            EXPECT_EQ(g, image->channel[1][k * 4]);
            EXPECT_EQ(b, image->channel[0][k * 4]);
            EXPECT_EQ(c.alphaKept ? want[3] : 255, image->channel[3][k * 4]);
        }
        PXMclose(image);
    }
}

TEST_F(PxmFolder, PalettisedObjectsCarryTheirPaletteAsBlueGreenRed) {
    const Picture picture = Colours();
    ASSERT_TRUE(testimg::WriteFile(Path("pal.pcx"), testimg::Pcx8(picture)));
    PXMimage* image = nullptr;
    ASSERT_EQ(PXM_OK, PXMopen(&image, Path("pal.pcx").c_str(), PXM_MODE_READ));
    ASSERT_EQ(PXM_OK, image->load(image));
    ASSERT_EQ(PXM_FORMAT_PAL8, image->format);
    EXPECT_EQ(1, image->stride);
    // Pixel 3 is pure blue: its palette entry reads 0x000000FF as a little-endian word.
    const uint8_t* entry = image->channel[1] + image->channel[0][3] * PXM_PALETTE_ENTRY_BYTES;
    // The fourth byte of an entry is 0, not an alpha of 255, although converting such an image
    // gives opaque pixels, as the pal.pcx case of LoadsEveryVariant shows.
    EXPECT_EQ(0xFF, entry[0]);
    EXPECT_EQ(0, entry[1]);
    EXPECT_EQ(0, entry[2]);
    EXPECT_EQ(0, entry[3]);
    PXMclose(image);
}

TEST_F(PxmFolder, PathsAreMatchedWithoutRegardToCase) {
    ASSERT_TRUE(testimg::WriteFile(Path("MiXed.TGA"), testimg::Tga(Colours(), 2, 24, true)));
    // The path differs from the file on disk in two ways: the name is all lower case and the last
    // separator is a backslash. Both have to be resolved for the open to succeed.
    const std::string systemPath = folder.string() + "\\mixed.tga";
    PXMimage* image = nullptr;
    ASSERT_EQ(PXM_OK, PXMopen(&image, systemPath.c_str(), PXM_MODE_READ));
    EXPECT_EQ(PXM_OK, image->load(image));
    // The object keeps the path as the caller wrote it, not the spelling found on disk.
    EXPECT_STREQ(systemPath.c_str(), image->name);
    PXMclose(image);
}

TEST_F(PxmFolder, MissingFileGivesNoObject) {
    // Starts from a value that is not null, so the check below shows that the failed open cleared
    // it.
    PXMimage* image = reinterpret_cast<PXMimage*>(0x1);
    EXPECT_EQ(PXM_ERR_OPEN, PXMopen(&image, Path("none.pcx").c_str(), PXM_MODE_READ));
    EXPECT_EQ(nullptr, image);
}

// Takes its own copy, so the good file it is given can serve further cases. keep must not exceed
// the size: resize would then add zero bytes instead of cutting.
Bytes Cut(Bytes bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// Returns a changed copy, which lets calls nest: area.tga sets the width at offset 12 and then the
// height at offset 14.
Bytes WithU16(Bytes bytes, size_t at, unsigned value) {
    testimg::PutU16(bytes, at, value);
    return bytes;
}

// The offset is not checked and must lie inside the file.
Bytes WithByte(Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// Each case starts from a file the library does load and spoils one property, so the result code
// can be traced to that change. A file that ends early, a size over the limits and fields that
// contradict each other have separate codes.
TEST_F(PxmFolder, RefusesBadFiles) {
    const Picture p = Colours();
    // In PCX the window edges are inclusive: a right edge of PXM_MAX_SIDE at offset 8 means one
    // column too many. A left edge of 10 at offset 4 lies beyond the right edge of this five-pixel
    // picture, and 2 bytes per line at offset 66 cannot hold its five pixels.
    const Bytes pcx8 = testimg::Pcx8(p);
    const Bytes pcx24 = testimg::Pcx24(p);
    const Bytes tga24 = testimg::Tga(p, 2, 24, true);
    const Bytes rle32 = testimg::Tga(p, 10, 32, true);
    // A TGA header takes 18 bytes, so keeping 30 ends the file inside the colour map. The other
    // two cases move the map's first index to 250 and clear the flag that says a map is present.
    const Bytes mapped = testimg::Tga(p, 1, 8, true);
    struct Case {
        const char* file;
        Bytes bytes;
        int result;
    };
    const Case cases[] = {
        {"empty.tga", {}, PXM_ERR_TRUNCATED},
        {"header.pcx", Cut(pcx8, 100), PXM_ERR_TRUNCATED},
        {"nopalette.pcx", Cut(pcx8, pcx8.size() - 1), PXM_ERR_TRUNCATED},
        {"shortlines.pcx", Cut(pcx24, pcx24.size() - 3), PXM_ERR_TRUNCATED},
        {"header.tga", Cut(tga24, 17), PXM_ERR_TRUNCATED},
        {"pixels.tga", Cut(tga24, tga24.size() - 1), PXM_ERR_TRUNCATED},
        {"packets.tga", Cut(rle32, rle32.size() - 2), PXM_ERR_TRUNCATED},
        {"map.tga", Cut(mapped, 30), PXM_ERR_TRUNCATED},
        {"wide.tga", WithU16(tga24, 12, PXM_MAX_SIDE + 1), PXM_ERR_TOO_LARGE},
        {"area.tga", WithU16(WithU16(tga24, 12, 5000), 14, 5000), PXM_ERR_TOO_LARGE},
        {"zero.tga", WithU16(tga24, 14, 0), PXM_ERR_MALFORMED},
        {"wide.pcx", WithU16(pcx8, 8, PXM_MAX_SIDE), PXM_ERR_TOO_LARGE},
        {"window.pcx", WithU16(pcx8, 4, 10), PXM_ERR_MALFORMED},
        {"lines.pcx", WithU16(pcx8, 66, 2), PXM_ERR_MALFORMED},
        {"bits.pcx", WithByte(pcx8, 3, 4), PXM_ERR_MALFORMED},
        {"raw.pcx", WithByte(pcx8, 2, 0), PXM_ERR_MALFORMED},
        {"type9.tga", WithByte(tga24, 2, 9), PXM_ERR_MALFORMED},
        {"depth.tga", WithByte(tga24, 16, 12), PXM_ERR_MALFORMED},
        {"mapfirst.tga", WithU16(mapped, 3, 250), PXM_ERR_MALFORMED},
        {"nomap.tga", WithByte(mapped, 1, 0), PXM_ERR_MALFORMED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(testimg::WriteFile(Path(c.file), c.bytes));
        PXMimage* image = nullptr;
        // Opening succeeds even for the empty file; the contents are judged only by load.
        ASSERT_EQ(PXM_OK, PXMopen(&image, Path(c.file).c_str(), PXM_MODE_READ));
        EXPECT_EQ(c.result, image->load(image));
        // A failed load leaves the object without a format, yet it still holds its message and
        // must still be closed.
        EXPECT_EQ(PXM_FORMAT_NONE, image->format);
        EXPECT_NE(nullptr, std::strstr(image->error, c.file)) << image->error;
        PXMclose(image);
    }
}

} // namespace
