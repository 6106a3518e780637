// Loading the driver, opening its screen in a window, drawing, and reading the window back.
#include "D3dPixelsFixture.h"

#include "platform/os/Modules.h"
#include "platform/raster/RasterPixel.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

// Loads the driver library once for the run, then gives each test its own window and a driver
// screen of the same size. A test draws through the helpers, flips, and ReadWindow copies the
// window's pixels into shown, which ExpectShown then compares in steps of the 5-6-5 format. The
// log callback is a plain function with no object to reach, so its lines gather in this static
// vector; TearDown turns each one into a failure.
std::vector<std::string> D3dPixels::reports;

namespace {

struct DriverLibrary {
    KVXcreateDrvFunc create = nullptr;
    KVXdestroyDrvFunc destroy = nullptr;
    KVXgetInfoFunc getInfo = nullptr;
};

const DriverLibrary& Library() {
    // The initializer runs on the first call only, so a failed load is reported once and then kept
    // as three null pointers. The check on create in SetUp stops each later test.
    static const DriverLibrary library = [] {
        DriverLibrary l;
        std::string error;
        OsModule module = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/KVXd3d.so", &error);
        if (module == nullptr) {
            ADD_FAILURE() << "KVXd3d.so: " << error;
            return l;
        }
        l.create = reinterpret_cast<KVXcreateDrvFunc>(OsGetProcAddress(module, "KVXcreateDrv"));
        l.destroy = reinterpret_cast<KVXdestroyDrvFunc>(OsGetProcAddress(module, "KVXdestroyDrv"));
        l.getInfo = reinterpret_cast<KVXgetInfoFunc>(OsGetProcAddress(module, "KVXgetInfo"));
        return l;
    }();
    return library;
}

int OnLog(int, const char* text, int) {
    D3dPixels::reports.push_back(text);
    return 0;
}

} // namespace

void D3dPixels::SetUp() {
    const DriverLibrary& library = Library();
    ASSERT_NE(library.create, nullptr);
    std::string error;
    window = OsWindow::Create("pixels", 0, 0, 0, W, H, error);
    ASSERT_NE(window, nullptr) << error;
    // Emptied before the driver is created, so that lines logged during creation and opening
    // already count for this test.
    reports.clear();
    driver = library.create(OnLog);
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->KVXinit(nullptr, window->Native()), 1);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->Native(), &x, &y);
    driver->KVXwindowOrigin(x, y);
    ASSERT_EQ(driver->KVXopenScreen(W, H, 16, 0, KVX_SCREEN_WINDOWED), 1)
        << (reports.empty() ? "" : reports.back());
    driver->KVXbuffer(KVX_BUFFER_BOTH);
    driver->KVXbackColor(1, 0, 0, 0);
}

void D3dPixels::TearDown() {
    // TearDown also runs when an assertion ended SetUp early, so driver may still be null. The
    // driver goes before the window whose native handle it was given, and the reports are read
    // last to catch lines logged while it is destroyed.
    if (driver != nullptr) {
        Library().destroy(driver);
        driver = nullptr;
    }
    window.reset();
    for (const std::string& r : reports) {
        ADD_FAILURE() << "unexpected report: " << r;
    }
}

void D3dPixels::Primitive(int type, const std::vector<Vertex>& vertices) {
    driver->KVXbeginObject(0);
    driver->KVXbeginPrimitive(type);
    // z must not be 0, because the last argument divides by it: z = 0.5 gives 1 / 3000.
    for (const Vertex& v : vertices) {
        driver->KVXtexCoord(0, v.u, v.v);
        driver->KVXvertexColor(v.a, v.r, v.g, v.b);
        // The host's w is the reciprocal of the eye depth; z = depth / 6000 keeps them in step.
        driver->KVXvertex(v.x, v.y, v.z, 1.0f / (v.z * 6000.0f));
    }
    driver->KVXendPrimitive();
    driver->KVXendObject();
}

void D3dPixels::Quad(float x0, float y0, float x1, float y1, float z, float a, float r, float g,
                     float b) {
    Primitive(KVX_PRIM_QUAD, {{x0, y0, z, a, r, g, b, 0, 0},
                              {x1, y0, z, a, r, g, b, 1, 0},
                              {x1, y1, z, a, r, g, b, 1, 1},
                              {x0, y1, z, a, r, g, b, 0, 1}});
}

int D3dPixels::Texture(const char* name, int width, int height,
                       const std::vector<uint16_t>& texels) {
    // The driver takes a non-const pointer, so it gets a local copy that lasts only until this
    // method returns.
    std::vector<uint16_t> copy = texels;
    return driver->KVXcreateTexture(KVX_SOURCE_MEMORY, copy.data(), const_cast<char*>(name),
                                    KVX_PIXFMT_RGB565, width, height);
}

uint32_t D3dPixels::OnScreen(uint32_t rgb) {
    return RasterUnpack565(RasterPack(RASTER_FORMAT_RGB565, 0xFF000000u | rgb)) & 0xFFFFFF;
}

void D3dPixels::ExpectShown(int x, int y, uint32_t rgb, int tolerance) const {
    const uint32_t expected = RasterPack(RASTER_FORMAT_RGB565, 0xFF000000u | rgb);
    const uint32_t actual = RasterPack(RASTER_FORMAT_RGB565, 0xFF000000u | Shown(x, y));
    // The fields become int before subtracting, as an unsigned 15 - 16 would wrap. For 0x800000
    // the expected red is 16, so a tolerance of 1 accepts 15 to 17.
    const int dr = static_cast<int>(expected >> 11) - static_cast<int>(actual >> 11);
    const int dg =
        static_cast<int>((expected >> 5) & 0x3F) - static_cast<int>((actual >> 5) & 0x3F);
    const int db = static_cast<int>(expected & 0x1F) - static_cast<int>(actual & 0x1F);
    EXPECT_TRUE(std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance)
        << "at " << x << "," << y << std::hex << ": expected " << OnScreen(rgb) << ", shown "
        << Shown(x, y);
}

void D3dPixels::ReadWindow() {
    SDL_Renderer* renderer = SDL_GetRenderer(window->Native());
    ASSERT_NE(renderer, nullptr) << "nothing was presented";
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // The read below covers the whole output, so its size must match the W * H buffer and the row
    // length of 64 * 4 = 256 bytes.
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    shown.assign(static_cast<size_t>(W) * H, 0);
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), W * 4), 0)
        << SDL_GetError();
}
