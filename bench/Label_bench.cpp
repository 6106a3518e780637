// Drawing a widget label: one ramp lookup per glyph pixel into a locked 128 x 32 texture of
// 5-6-5 texels, and the restore of the clean picture that comes before each redraw.
#include "KVX/KVXdriver.h"
#include "app/gui/BitmapFont.h"
#include "app/gui/TextSurface.h"
#include "core/engine/ActiveDriver.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

constexpr int WIDTH = 128;
constexpr int HEIGHT = 32;

// Every texture is a 128 x 32 block of 5-6-5 texels in memory.
class MemoryDriver : public KVXdriver {
  public:
    int KVXcreateTexture(int, void*, char*, int, int, int) override {
        textures[next].assign(size_t(WIDTH * HEIGHT * 2), 0x21);
        return next++;
    }
    int KVXreleaseTexture(int handle) override { return int(textures.erase(handle)); }
    int KVXlockTexture(int handle, KVXsurfaceInfo* out) override {
        *out = {};
        out->format = KVX_PIXFMT_RGB565;
        out->width = WIDTH;
        out->height = HEIGHT;
        out->pitch = WIDTH * 2;
        out->pixels = textures[handle].data();
        return 1;
    }
    int KVXunlockTexture(int) override { return 1; }
    int KVXtexFilter(int, int, int) override { return 1; }

    std::map<int, std::vector<uint8_t>> textures;
    int next = 1;
};

void BM_DrawLabel(benchmark::State& state) {
    MemoryDriver driver;
    ActiveDriver = &driver;
    MaterialRecord* record = GlobalMaterials.AddDefault();
    auto* texture = new TextureObject("label");
    texture->LoadFromFile("label.tga");
    record->SetTexture(texture);
    {
        TextSurface surface(nullptr, GlobalMaterials.IndexOf(record), SURFACE_DRAW);
        for (auto _ : state) {
            surface.CopyBackground(nullptr);
            surface.DrawCentred("Options");
            benchmark::ClobberMemory();
        }
    }
    GlobalMaterials.Clear();
    FreeAllTextures();
    ActiveDriver = nullptr;
}
BENCHMARK(BM_DrawLabel);

} // namespace

BENCHMARK_MAIN();
