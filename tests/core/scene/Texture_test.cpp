// Texel transfers between planar images and locked textures in every device format the host
// writes, on a driver whose textures lock in the format under test with padded rows.
#include "core/scene/Texture.h"

#include "KVX/KVXdriver.h"
#include "core/PlanarImage.h"
#include "core/engine/ActiveDriver.h"
#include "tests/core/scene/RecorderDriver.h"
#include "tests/support/ImageFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One 3 x 2 texture, locked in the given format with 2 bytes of padding after each row.
class FormatDriver : public KVXdriver {
  public:
    // Rows are 3 * 1 + 2 = 5 bytes for the palette format and 3 * 2 + 2 = 8 for the 16-bit ones.
    // The 0xAB filler makes any byte that was not written recognisable.
    explicit FormatDriver(int format) : format(format) {
        const int bytes = format == KVX_PIXFMT_PAL8 ? 1 : 2;
        pitch = 3 * bytes + 2;
        texels.assign(size_t(pitch) * 2, 0xAB);
    }
    // No file is opened here, so the name t.tga used by the tests need not exist. The fixed handle
    // 5 is the one the lock accepts.
    int KVXcreateTexture(int, void*, char*, int, int, int) override { return 5; }
    int KVXreleaseTexture(int) override { return 1; }
    int KVXlockTexture(int handle, KVXsurfaceInfo* out) override {
        if (handle != 5 || !out) {
            return 0;
        }
        *out = {};
        out->format = format;
        out->width = 3;
        out->height = 2;
        out->pitch = pitch;
        out->pixels = texels.data();
        // Points at the driver's own array, so a palette written under one lock is still there for
        // the next.
        out->palette = format == KVX_PIXFMT_PAL8 ? palette : nullptr;
        // Goes back to 0 when each successful lock is matched by an unlock, which the tests check.
        ++locks;
        return 1;
    }
    int KVXunlockTexture(int) override {
        --locks;
        return 1;
    }
    unsigned Texel(int x, int y) const {
        // Steps by pitch and not by width: texel (1, 1) of a 16-bit format is at byte 8 + 2 = 10.
        // The two bytes are joined low byte first, so E0 07 reads as 0x07E0.
        const uint8_t* p = &texels[size_t(y * pitch + x * (format == KVX_PIXFMT_PAL8 ? 1 : 2))];
        return format == KVX_PIXFMT_PAL8 ? p[0] : unsigned(p[0] | p[1] << 8);
    }

    int format;
    int pitch;
    int locks = 0;
    std::vector<uint8_t> texels;
    uint32_t palette[256] = {};
};

struct PixelCase {
    int format;
    uint8_t r, g, b;
    unsigned texel; // for the 16-bit formats
    // The colour expected when the texel is read back, with the low bits lost by the 16-bit
    // formats left at zero.
    uint8_t backR, backG, backB;
};

TEST(TextureTransfer, PixelTable) {
    // Worked for 0x84, 0x42, 0x21 in 565: the channels become 16, 16 and 4, giving 0x8000 + 0x0200
    // + 0x0004 = 0x8204. Shifted back they are 0x80, 0x40 and 0x20. White comes back as 248, 252,
    // 248 since the high bits are not repeated into the low ones.
    const PixelCase cases[] = {
        {KVX_PIXFMT_RGB565, 0, 255, 0, 0x07E0, 0, 252, 0},
        {KVX_PIXFMT_RGB565, 255, 255, 255, 0xFFFF, 248, 252, 248},
        {KVX_PIXFMT_RGB565, 0x84, 0x42, 0x21, 0x8204, 0x80, 0x40, 0x20},
        {KVX_PIXFMT_RGB555, 0, 255, 0, 0x03E0, 0, 248, 0},
        {KVX_PIXFMT_RGB555, 255, 7, 255, 0x7C1F, 248, 0, 248},
        {KVX_PIXFMT_PAL8, 255, 0, 128, 0, 255, 0, 128},
        {KVX_PIXFMT_PAL8, 3, 200, 77, 0, 3, 200, 77},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.format << " " << int(c.r) << "," << int(c.g) << "," << int(c.b));
        FormatDriver driver(c.format);
        ActiveDriver = &driver;
        // Cleared so that the format checked after the load comes from this driver and not from
        // the previous case.
        TexturePixelFormat = 0;
        TextureObject texture("t");
        ASSERT_TRUE(texture.LoadFromFile("t.tga"));
        EXPECT_EQ(c.format, TexturePixelFormat);

        PlanarImage image;
        image.Create(3, 2, true, c.r, c.g, c.b, 0);
        // Index 5 is y 1 * 3 + x 2, the last pixel. Index 4, read back below, is (1, 1) and keeps
        // the first colour.
        image.PlaneR[5] = 10; // a second colour, far from the first
        image.PlaneG[5] = 20;
        image.PlaneB[5] = 30;
        CopyImageToTexture(&texture, image);
        EXPECT_EQ(0, driver.locks);
        EXPECT_EQ(0xAB, driver.texels[size_t(driver.pitch - 1)]); // the padding stays
        if (c.format != KVX_PIXFMT_PAL8) {
            EXPECT_EQ(c.texel, driver.Texel(0, 0));
            EXPECT_EQ(c.texel, driver.Texel(1, 1));
        } else {
            // Which palette index a colour gets is left open; equal colours must share one and
            // distant colours must not.
            EXPECT_EQ(driver.Texel(0, 0), driver.Texel(1, 1));
            EXPECT_NE(driver.Texel(0, 0), driver.Texel(2, 1));
        }

        PlanarImage back;
        back.Create(3, 2, true, 1, 1, 1, 9);
        CopyTextureToImage(back, &texture);
        EXPECT_EQ(c.backR, back.PlaneR[4]);
        EXPECT_EQ(c.backG, back.PlaneG[4]);
        EXPECT_EQ(c.backB, back.PlaneB[4]);
        EXPECT_EQ(9, back.PlaneA[4]); // alpha is not touched
        if (c.format == KVX_PIXFMT_PAL8) {
            EXPECT_EQ(10, back.PlaneR[5]);
            EXPECT_EQ(30, back.PlaneB[5]);
        }
        // The driver is local to this round of the loop, so the global must not keep pointing to
        // it.
        ActiveDriver = nullptr;
        texture.ReleaseDeviceTexture();
    }
    TexturePixelFormat = 0;
}

TEST(TextureTransfer, OtherSizesAndFailedLocksWriteNothing) {
    FormatDriver driver(KVX_PIXFMT_RGB565);
    ActiveDriver = &driver;
    TexturePixelFormat = 0;
    TextureObject texture("t");
    ASSERT_TRUE(texture.LoadFromFile("t.tga"));
    PlanarImage small;
    small.Create(2, 2, true, 255, 255, 255, 0);
    // Writing needs an image of exactly the texture's size; 2 x 2 against 3 x 2 leaves the texels
    // alone.
    CopyImageToTexture(&texture, small); // would read past the 4-pixel image
    EXPECT_EQ(0xABABu, driver.Texel(0, 0));
    EXPECT_EQ(0, driver.locks);

    // Reading takes the overlapping area only.
    PlanarImage wide;
    wide.Create(5, 1, true, 7, 7, 7, 0);
    CopyTextureToImage(wide, &texture);
    // The overlap of 5 x 1 and 3 x 2 is 3 x 1, so pixels 0 to 2 are replaced and pixel 3 keeps its
    // 7. The filler 0xABAB reads as red 21 * 8 = 168, so it cannot be mistaken for 7.
    EXPECT_NE(7, wide.PlaneR[2]);
    EXPECT_EQ(7, wide.PlaneR[3]);

    TextureObject never("never");
    CopyImageToTexture(&never, small); // no device texture: the lock fails
    EXPECT_FALSE(never.Lock());
    EXPECT_EQ(0, never.lockCount);
    // With no lock held, Unlock reports true, and the failed Lock above has left the count at 0.
    EXPECT_TRUE(never.Unlock());
    ActiveDriver = nullptr;
    texture.ReleaseDeviceTexture();
    TexturePixelFormat = 0;
}

TEST(TextureTransfer, LocksNest) {
    FormatDriver driver(KVX_PIXFMT_RGB555);
    ActiveDriver = &driver;
    TextureObject texture("t");
    ASSERT_TRUE(texture.LoadFromFile("t.tga"));
    EXPECT_TRUE(texture.Lock());
    EXPECT_TRUE(texture.Lock());
    // The second Lock just raises the count, so the driver sees one lock. Unlock returns false
    // while an outer lock remains, and pixels stays valid until the last one.
    EXPECT_EQ(1, driver.locks);
    EXPECT_FALSE(texture.Unlock());
    EXPECT_NE(nullptr, texture.pixels);
    EXPECT_TRUE(texture.Unlock());
    EXPECT_EQ(nullptr, texture.pixels);
    EXPECT_EQ(0, driver.locks);
    ActiveDriver = nullptr;
    texture.ReleaseDeviceTexture();
    TexturePixelFormat = 0;
}

class TextureOnRecorder : public RecorderDriverTest {};

TEST_F(TextureOnRecorder, GreenRoundTripsThroughTheDevice) {
    ASSERT_TRUE(testimg::WriteFile(HostPath("g.tga"), testimg::Tga(testimg::Solid(2, 2, 1, 2, 3),
                                                                   testimg::TGA_TRUE, 24, true)));
    TextureObject texture("g");
    ASSERT_TRUE(texture.LoadFromFile(SystemPath("g.tga").c_str()));
    EXPECT_EQ(1, DeviceTextureCount);
    // 4 pixels of 16 bits are 8 bytes: the size counted is that of the device texture, not of the
    // 24-bit file.
    EXPECT_EQ(2 * 2 * 16 / 8, TextureMemoryUsed);
    PlanarImage image;
    image.Create(2, 2, true, 0, 255, 0, 0);
    CopyImageToTexture(&texture, image);
    ASSERT_TRUE(texture.Lock());
    // Element 3 is the pixel (1, 1), given 2 texels to a row without padding.
    EXPECT_EQ(0x07E0, reinterpret_cast<const uint16_t*>(texture.pixels)[3]);
    texture.Unlock();
    PlanarImage back(2, 2);
    CopyTextureToImage(back, &texture);
    EXPECT_EQ(0, back.PlaneR[3]);
    EXPECT_EQ(252, back.PlaneG[3]);
    EXPECT_EQ(0, back.PlaneB[3]);
    texture.ReleaseDeviceTexture();
    EXPECT_EQ(0, DeviceTextureCount);
    EXPECT_EQ(0, TextureMemoryUsed);
    EXPECT_FALSE(texture.LoadFromFile(SystemPath("missing.tga").c_str()));
    // The same object was loaded before, so a failed load must not leave the old size behind.
    EXPECT_EQ(0, texture.width);
}

TEST(TextureObject, NamesAndTheList) {
    // Taken first because serials go on from the current count: a gets count and b count + 1.
    const int count = TextureCount;
    TextureObject* a = new TextureObject("first");
    TextureObject* b = new TextureObject(std::string(64, 'x').c_str());
    EXPECT_EQ(b, TextureList);
    EXPECT_EQ(a, b->next);
    EXPECT_STREQ("", b->name); // 64 characters do not fit
    EXPECT_EQ(count, a->serial);
    EXPECT_EQ(count + 2, TextureCount);
    delete a;
    // New textures go to the head of the list, so a came after b; deleting it has to mend the link
    // in b. Null is expected because the list was empty before this test.
    EXPECT_EQ(nullptr, b->next);
    // Deletes b, which must not be deleted here as well.
    FreeAllTextures();
    EXPECT_EQ(nullptr, TextureList);
    EXPECT_EQ(count, TextureCount);

    char name[TEXTURE_NAME_CHARS];
    // 61 characters and #12 make 64, one more than fits beside the terminator, so the last digit
    // is lost.
    SetCopyName(name, std::string(61, 'y').c_str(), 12); // cut at 63 characters
    EXPECT_EQ(std::string(61, 'y') + "#1", name);
    // Source and target are the same buffer. The name already fills all 63 characters, so the
    // added #3 is cut off whole and the name stays as it was.
    SetCopyName(name, name, 3); // from its own name
    EXPECT_EQ(std::string(61, 'y') + "#1", name);
}

} // namespace
