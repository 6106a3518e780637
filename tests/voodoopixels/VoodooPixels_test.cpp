// The Voodoo2 driver drawing on the real Glide stand-in: a full-screen 640 x 480 frame with no
// window, read back from the shown buffer through the stand-in's own frame-buffer lock (the
// driver loads the same glide3x.so, so both reach the one board).
#include "KVX/KVX.h"
#include "platform/glide/Glide.h"
#include "platform/os/Modules.h"
#include "platform/raster/RasterPixel.h"
#include "tests/support/Pixels565.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int W = 640;
constexpr int H = 480;
// Full-strength channels in 5-6-5: 31 << 11, 63 << 5 and 31. The tests compare with these exactly,
// so a colour of 1 given to the driver has to come back with all its bits set.
constexpr uint16_t RED = 0xF800;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t BLUE = 0x001F;

// A member stays null when its library or symbol could not be loaded, so check the pointers before
// calling through them.
struct Libraries {
    KVXcreateDrvFunc create = nullptr;
    KVXdestroyDrvFunc destroy = nullptr;
    const GlideApi* glide = nullptr;
};

// The stand-in and one of the two Glide drivers built from the same sources.
const Libraries& Loaded(const std::string& driverFile = "KVXvoodoo2.so") {
    // Each driver file is loaded once per process. Inserting into a std::map leaves references to
    // its elements valid, so a reference returned for one driver survives loading the other.
    static std::map<std::string, Libraries> loaded;
    const auto found = loaded.find(driverFile);
    if (found != loaded.end()) {
        return found->second;
    }
    // The entry is made before loading, so a failure is remembered too: later calls return the
    // same null members without trying or reporting again.
    Libraries& l = loaded[driverFile];
    std::string error;
    OsModule glide = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/glide3x.so", &error);
    OsModule driver = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/" + driverFile, &error);
    if (glide == nullptr || driver == nullptr) {
        ADD_FAILURE() << error;
        return l;
    }
    auto entry = reinterpret_cast<GlideGetApiFunc>(OsGetProcAddress(glide, GLIDE_ENTRY_POINT));
    l.glide = entry != nullptr ? entry() : nullptr;
    l.create = reinterpret_cast<KVXcreateDrvFunc>(OsGetProcAddress(driver, "KVXcreateDrv"));
    l.destroy = reinterpret_cast<KVXdestroyDrvFunc>(OsGetProcAddress(driver, "KVXdestroyDrv"));
    return l;
}

// At namespace scope because OnLog is a plain function with no pointer back to the fixture.
std::vector<std::string> reports;

int OnLog(int, const char* text, int) {
    reports.push_back(text);
    return 0;
}

// Gives each test an open driver in a known state, and fails the test if the driver logged
// anything, even when all pixels match.
class VoodooPixels : public ::testing::Test {
  protected:
    void SetUp() override {
        const Libraries& l = Loaded();
        ASSERT_NE(l.glide, nullptr);
        ASSERT_NE(l.create, nullptr);
        reports.clear();
        l.glide->UseBoard("Voodoo2");
        driver = l.create(OnLog);
        ASSERT_NE(driver, nullptr) << (reports.empty() ? "" : reports.back());
        ASSERT_EQ(driver->KVXinit(nullptr, nullptr), 1);
        ASSERT_EQ(driver->KVXopenScreen(W, H, 16, 0, KVX_SCREEN_FULL), 1)
            << (reports.empty() ? "" : reports.back());
        // Starting state for every test. The last three arguments of KVXbackColor are red, green
        // and blue: (1, 0, 0, 1) clears to BLUE.
        driver->KVXbuffer(KVX_BUFFER_BOTH);
        driver->KVXdepth(KVX_DEPTH_LESSEREQUAL);
        driver->KVXbackColor(1, 0, 0, 0);
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp, when there may be no driver yet.
        if (driver != nullptr) {
            Loaded().destroy(driver);
        }
        Loaded().glide->UseBoard(nullptr);
        // Checked after the driver is destroyed, so messages logged during destruction count as
        // well.
        for (const std::string& r : reports) {
            ADD_FAILURE() << "unexpected report: " << r;
        }
    }

    // Clears, runs draw inside a scene, flips and reads the shown buffer.
    template <typename Draw> void Frame(Draw draw) {
        driver->KVXclear();
        driver->KVXbeginScene();
        draw();
        driver->KVXendScene();
        driver->KVXflip();
        // Must follow the flip: the front buffer is what gets read, and until then it does not
        // hold the frame just drawn.
        ReadShown();
    }
    // Corners run clockwise from the upper left, with texture coordinates from 0 to 1 across the
    // quad. Right and bottom edges are exclusive: x from 100 to 164 fills columns 100 to 163.
    // Depth z is 0.5 for every quad, so two quads can differ in depth only through w.
    void Quad(float x0, float y0, float x1, float y1, float w, float a, float r, float g, float b) {
        const float corners[4][4] = {
            {x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        driver->KVXbeginObject(0);
        driver->KVXbeginPrimitive(KVX_PRIM_QUAD);
        for (const auto& c : corners) {
            driver->KVXtexCoord(0, c[2], c[3]);
            driver->KVXvertexColor(a, r, g, b);
            driver->KVXvertex(c[0], c[1], 0.5f, w);
        }
        driver->KVXendPrimitive();
        driver->KVXendObject();
    }
    void ReadShown() {
        GrLfbInfo info = {};
        // Glide expects the structure's size to be filled in before the lock.
        info.size = sizeof info;
        const GlideApi* gl = Loaded().glide;
        ASSERT_TRUE(gl->grLfbLock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER, GR_LFBWRITEMODE_565,
                                  GR_ORIGIN_UPPER_LEFT, 0, &info));
        shown.assign(static_cast<size_t>(W) * H, 0);
        for (int y = 0; y < H; ++y) {
            // Copied row by row because the stride may be larger than the 1280 bytes of visible
            // pixels.
            std::memcpy(&shown[static_cast<size_t>(y) * W],
                        static_cast<const uint8_t*>(info.lfbPtr) + y * info.strideInBytes, W * 2);
        }
        gl->grLfbUnlock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER);
    }
    uint16_t Shown(int x, int y) const { return shown[static_cast<size_t>(y) * W + x]; }
    int Count(uint16_t value) const {
        int n = 0;
        for (uint16_t p : shown) {
            n += p == value ? 1 : 0;
        }
        return n;
    }

    // Null whenever there is nothing for TearDown to destroy; a test that destroys the driver
    // itself must reset it.
    KVXdriver* driver = nullptr;
    std::vector<uint16_t> shown;
};

TEST_F(VoodooPixels, ClearsToTheBackColourAndDrawsPlainQuads) {
    driver->KVXbackColor(1, 0, 0, 1);
    Frame([&] { Quad(100, 50, 164, 114, 0.5f, 1, 1, 0, 0); });
    EXPECT_EQ(Shown(0, 0), BLUE);
    EXPECT_EQ(Shown(639, 479), BLUE);
    EXPECT_EQ(Count(RED), 64 * 64);
    EXPECT_EQ(Shown(100, 50), RED);
    EXPECT_EQ(Shown(163, 113), RED);
}

TEST_F(VoodooPixels, NearerQuadsHideFartherOnesInTheWBuffer) {
    // w is the host's 1 / depth: 0.5 is nearer than 0.1.
    Frame([&] {
        // The nearer quad goes first, so drawing order alone would leave green on top. A
        // comparison on z would too, since equal values pass less-or-equal.
        Quad(0, 0, 32, 32, 0.5f, 1, 1, 0, 0);
        Quad(0, 0, 32, 32, 0.1f, 1, 0, 1, 0);
    });
    EXPECT_EQ(Shown(10, 10), RED);
}

TEST_F(VoodooPixels, TexturedQuadShowsItsTexels) {
    // Eight columns of 8 x 8 texels on 64 pixels: every texel covers 8 x 8 pixels.
    std::vector<uint16_t> texels(64);
    for (int i = 0; i < 64; ++i) {
        // Red encodes the column and green the row, so each texel is unique and a swapped or
        // mirrored axis shows up. For i = 10, column 2 and row 1 give 8 << 11 | 8 << 5 = 0x4100.
        texels[i] = static_cast<uint16_t>((i % 8) * 4 << 11 | (i / 8) * 8 << 5);
    }
    const int texture = driver->KVXcreateTexture(
        KVX_SOURCE_MEMORY, texels.data(), const_cast<char*>("columns"), KVX_PIXFMT_RGB565, 8, 8);
    ASSERT_GE(texture, 0) << (reports.empty() ? "" : reports.back());
    Frame([&] {
        driver->KVXselectTexture(0, texture);
        driver->KVXfill(KVX_FILL_TEXTURED);
        driver->KVXcolorCombine(0);
        Quad(0, 0, 64, 64, 0.5f, 1, 1, 1, 1);
    });
    for (int ty = 0; ty < 8; ++ty) {
        for (int tx = 0; tx < 8; ++tx) {
            // Offset 3 samples near the middle of each 8 x 8 block, clear of the borders between
            // texels.
            EXPECT_EQ(Shown(tx * 8 + 3, ty * 8 + 3), texels[ty * 8 + tx]) << tx << "," << ty;
        }
    }
    driver->KVXreleaseTexture(texture);
}

TEST_F(VoodooPixels, ColourKeyedTexelsAreNotDrawn) {
    // A 5-5-5 texture with a magenta key: its magenta texels leave the green clear colour.
    std::vector<uint16_t> texels(64, 0x001F); // blue
    texels[0] = 0x7C1F; // magenta
    const int texture = driver->KVXcreateTexture(
        KVX_SOURCE_MEMORY, texels.data(), const_cast<char*>("keyed"), KVX_PIXFMT_RGB555, 8, 8);
    ASSERT_GE(texture, 0) << (reports.empty() ? "" : reports.back());
    // The key has 8 bits per channel while the texel has 5: red and blue of 31 in 0x7C1F
    // correspond to 255 in 0xFF00FF.
    driver->KVXtexColorKey(texture, 0xFF00FF);
    driver->KVXbackColor(1, 0, 1, 0);
    Frame([&] {
        driver->KVXselectTexture(0, texture);
        driver->KVXfill(KVX_FILL_TEXTURED);
        driver->KVXcolorCombine(0);
        driver->KVXopacity(KVX_OPACITY_COLORKEY);
        Quad(0, 0, 64, 64, 0.5f, 1, 1, 1, 1);
    });
    // Texel 0 covers pixels 0 to 7, so (3, 3) keeps the clear colour; (11, 3) lies in texel 1,
    // which is blue.
    EXPECT_EQ(Shown(3, 3), GREEN);
    EXPECT_EQ(Shown(11, 3), BLUE);
    driver->KVXreleaseTexture(texture);
}

TEST_F(VoodooPixels, BitmapsAreCopiedIntoTheBackBuffer) {
    std::vector<uint16_t> pixels(16, RED);
    // Index 5 in a bitmap 4 wide is column 1, row 1, and so lands on (11, 11).
    pixels[5] = GREEN;
    const int bitmap = driver->KVXcreateBitmap(
        KVX_SOURCE_MEMORY, pixels.data(), const_cast<char*>("sprite"), KVX_PIXFMT_RGB565, 4, 4);
    ASSERT_GE(bitmap, 0) << (reports.empty() ? "" : reports.back());
    driver->KVXclear();
    // Unlike the edges of Quad, these rectangles include their last row and column: 0 to 3 is four
    // pixels, hence 16 in all.
    const KVXrect src = {0, 0, 3, 3};
    const KVXrect dst = {10, 10, 13, 13};
    driver->KVXdrawBitmap(bitmap, &src, 1, &dst, 0);
    driver->KVXflushBitmaps();
    driver->KVXflip();
    ReadShown();
    EXPECT_EQ(Count(RED) + Count(GREEN), 16);
    EXPECT_EQ(Shown(10, 10), RED);
    EXPECT_EQ(Shown(11, 11), GREEN);
    EXPECT_EQ(Shown(13, 13), RED);
    driver->KVXreleaseBitmap(bitmap);
}

TEST_F(VoodooPixels, AFullScreenQuadCoversEveryPixelOnEachBoard) {
    struct Case {
        const char* driverFile;
        const char* board;
    } cases[] = {{"KVXvoodoo2.so", "Voodoo2"}, {"KVXvoodoo1.so", "Voodoo Graphics"}};
    Loaded().destroy(driver);
    // Reset so that a failed assertion below cannot make TearDown destroy the same driver twice.
    driver = nullptr;
    for (const Case& c : cases) {
        const Libraries& l = Loaded(c.driverFile);
        ASSERT_NE(l.create, nullptr) << c.driverFile;
        l.glide->UseBoard(c.board);
        driver = l.create(OnLog);
        ASSERT_NE(driver, nullptr) << c.driverFile;
        ASSERT_EQ(driver->KVXinit(nullptr, nullptr), 1);
        ASSERT_EQ(driver->KVXopenScreen(W, H, 16, 0, KVX_SCREEN_FULL), 1) << c.driverFile;
        driver->KVXbuffer(KVX_BUFFER_BOTH);
        driver->KVXbackColor(1, 0, 0, 1);
        // Red over a blue clear: a gap at a screen edge or along a seam inside the quad lowers the
        // red count below 307200.
        Frame([&] { Quad(0, 0, W, H, 0.5f, 1, 1, 0, 0); });
        EXPECT_EQ(Count(RED), W * H) << c.driverFile;
        EXPECT_EQ(Shown(W - 1, H - 1), RED) << c.driverFile;
        EXPECT_EQ(Shown(W - 1, 0), RED) << c.driverFile;
        EXPECT_EQ(Shown(0, H - 1), RED) << c.driverFile;
        l.destroy(driver);
        driver = nullptr;
    }
}

} // namespace
