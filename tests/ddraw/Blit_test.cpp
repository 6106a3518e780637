// Blits through the real stand-in: client-memory surfaces read where they are, stretching with
// source and destination keys, and rectangles cut to the surfaces.
#include "DdrawFixture.h"

namespace {

// Checks Blt between the 32 x 32 scene target and 4 x 4 surfaces that lie directly over a test's
// own vector. A test fills the vector, wraps it with Client, blits, and then reads or counts
// target pixels; the destination key test blits the other way and compares the vector itself. The
// vector is declared before the surface so that it outlives it, and it must not reallocate in
// between. These constants are packed 5-6-5 values, while Clear takes 32-bit ARGB.
constexpr uint16_t RED = 0xF800;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t MAGENTA = 0xF81F;

class DdrawBlit : public DdrawScene {
  protected:
    // A 4 x 4 surface over memory of ours, pixels as given.
    DdRef<DDrawSurface> Client(std::vector<uint16_t>& memory) {
        DdRef<DDrawSurface> s;
        DDSurfaceDesc desc = {};
        desc.size = sizeof desc;
        // The flags name the fields that are filled in. DDSD_LPSURFACE together with DDSD_PITCH
        // makes the surface use the given memory.
        desc.flags =
            DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
        desc.width = 4;
        desc.height = 4;
        // Bytes per row: 4 pixels of 2 bytes.
        desc.pitch = 8;
        desc.surface = memory.data();
        desc.pixelFormat = Format565();
        desc.caps.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        EXPECT_EQ(dd->CreateSurface(&desc, s.Out()), DD_OK);
        return s;
    }
};

TEST_F(DdrawBlit, ClientMemoryIsReadAtBlitTime) {
    // Assigning 16 elements again later stays within the capacity, so the pointer held by the
    // surface remains valid.
    std::vector<uint16_t> memory(16, RED);
    DdRef<DDrawSurface> bitmap = Client(memory);
    // Changed after the surface was made: the blit must see the new pixels.
    memory.assign(16, GREEN);
    const DDRect to = {0, 0, 4, 4};
    ASSERT_EQ(target->Blt(&to, bitmap.get(), nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(CountPixels(GREEN), 16);
}

TEST_F(DdrawBlit, KeyedStretchSkipsKeyPixelsAndDoublesTheRest) {
    std::vector<uint16_t> memory = {MAGENTA, RED,     RED,     MAGENTA, //
                                    RED,     MAGENTA, MAGENTA, RED, //
                                    RED,     MAGENTA, MAGENTA, RED, //
                                    MAGENTA, RED,     RED,     MAGENTA};
    DdRef<DDrawSurface> bitmap = Client(memory);
    // The two values are the low and high end of the key range; equal ends key a single colour.
    const DDColorKey key = {MAGENTA, MAGENTA};
    ASSERT_EQ(bitmap->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    Clear(0xFF0000FF);
    const DDRect to = {8, 8, 16, 16};
    ASSERT_EQ(target->Blt(&to, bitmap.get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC), DD_OK);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Each source pixel covers 2 x 2 target pixels. For x = 5, y = 2 the index is 1 * 4 +
            // 2 = 6, which is MAGENTA, so the blue from Clear must remain there.
            const uint16_t source = memory[(y / 2) * 4 + x / 2];
            EXPECT_EQ(Pixel(8 + x, 8 + y), source == MAGENTA ? BLUE : RED) << x << "," << y;
        }
    }
    // 8 of the 16 source pixels are red, and each is drawn four times.
    EXPECT_EQ(CountPixels(RED), 32);
    // Without the key flag the key pixels are copied.
    ASSERT_EQ(target->Blt(&to, bitmap.get(), nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(CountPixels(MAGENTA), 32);
}

TEST_F(DdrawBlit, DestinationKeyWritesOnlyOverKeyPixels) {
    // A grab into a bitmap whose destination key protects everything but the key colour.
    std::vector<uint16_t> memory = {MAGENTA, BLUE, BLUE, MAGENTA, BLUE, BLUE, BLUE, BLUE,
                                    BLUE,    BLUE, BLUE, BLUE,    BLUE, BLUE, BLUE, MAGENTA};
    DdRef<DDrawSurface> bitmap = Client(memory);
    const DDColorKey key = {MAGENTA, MAGENTA};
    ASSERT_EQ(bitmap->SetColorKey(DDCKEY_DESTBLT, &key), DD_OK);
    Clear(0xFF00FF00);
    const DDRect from = {0, 0, 4, 4};
    // The key belongs to the surface written to, here the bitmap, and a null destination rectangle
    // means all of it.
    ASSERT_EQ(bitmap->Blt(nullptr, target.get(), &from, DDBLT_WAIT | DDBLT_KEYDEST), DD_OK);
    const std::vector<uint16_t> expected = {GREEN, BLUE, BLUE, GREEN, BLUE, BLUE, BLUE, BLUE,
                                            BLUE,  BLUE, BLUE, BLUE,  BLUE, BLUE, BLUE, GREEN};
    // Only elements 0, 3 and 15 held the key and turn green; the other 13 stay blue.
    EXPECT_EQ(memory, expected);
}

TEST_F(DdrawBlit, AKeyFlagWithoutAKeyIsRefused) {
    std::vector<uint16_t> memory(16, RED);
    DdRef<DDrawSurface> bitmap = Client(memory);
    // Neither surface has a key set, so both flags must fail.
    EXPECT_EQ(target->Blt(nullptr, bitmap.get(), nullptr, DDBLT_KEYSRC), DDERR_NOCOLORKEY);
    EXPECT_EQ(target->Blt(nullptr, bitmap.get(), nullptr, DDBLT_KEYDEST), DDERR_NOCOLORKEY);
    EXPECT_EQ(target->Blt(nullptr, nullptr, nullptr, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(CountPixels(RED), 0);
}

TEST_F(DdrawBlit, RectanglesOutsideAreCutInProportion) {
    std::vector<uint16_t> memory = {RED, RED, GREEN, GREEN, RED, RED, GREEN, GREEN,
                                    RED, RED, GREEN, GREEN, RED, RED, GREEN, GREEN};
    DdRef<DDrawSurface> bitmap = Client(memory);
    // Doubled onto -4..4: the left half of the source falls off the target.
    const DDRect to = {-4, 0, 4, 8};
    ASSERT_EQ(target->Blt(&to, bitmap.get(), nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(Pixel(0, 0), GREEN);
    EXPECT_EQ(Pixel(3, 7), GREEN);
    EXPECT_EQ(CountPixels(RED), 0);
    EXPECT_EQ(CountPixels(GREEN), 32);
    // A source rectangle beyond the bitmap is cut too, and the destination with it.
    Clear(0xFF000000);
    // Columns 2 to 5 are asked for but only 2 and 3 exist, so the destination shrinks to two
    // columns of four rows, 8 pixels, and column 2 keeps the black of the clear.
    const DDRect from = {2, 0, 6, 4};
    const DDRect at = {0, 0, 4, 4};
    ASSERT_EQ(target->Blt(&at, bitmap.get(), &from, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(CountPixels(GREEN), 8);
    EXPECT_EQ(Pixel(1, 0), GREEN);
    EXPECT_EQ(Pixel(2, 0), 0);
}

TEST_F(DdrawBlit, LockedSurfacesRefuseBlits) {
    std::vector<uint16_t> memory(16, RED);
    DdRef<DDrawSurface> bitmap = Client(memory);
    DDSurfaceDesc d = {};
    ASSERT_EQ(bitmap->Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
    // The lock hands out the client's own memory, not a copy.
    EXPECT_EQ(d.surface, memory.data());
    EXPECT_EQ(bitmap->Lock(nullptr, &d, DDLOCK_WAIT), DDERR_SURFACEBUSY);
    EXPECT_EQ(target->Blt(nullptr, bitmap.get(), nullptr, 0), DDERR_SURFACEBUSY);
    ASSERT_EQ(bitmap->Unlock(nullptr), DD_OK);
    // The refused second Lock added nothing to undo: one Unlock frees the surface and another is
    // an error.
    EXPECT_EQ(bitmap->Unlock(nullptr), DDERR_NOTLOCKED);
    EXPECT_EQ(target->Blt(nullptr, bitmap.get(), nullptr, 0), DD_OK);
}

} // namespace
