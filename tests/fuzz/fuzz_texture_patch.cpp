// Fuzzes the texture list and a layer's patch lines: the bytes are the lines of a scene's
// "TEX-LIST" and of a layer's "TXQ" in one section file. The list sizes the patch; the patch
// then paints, previews and samples every texture it names, where a 4 x 4 image "p.tga" lies
// beside the file, so both loaded and missing images are reached and every index is checked.
#include "avatar/TextureEngine.h"
#include "avatar/TexturePatch.h"
#include "core/ImageModule.h"
#include "core/PlanarImage.h"
#include "core/SectionFile.h"
#include "platform/window/MessageBox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct Setup {
    Setup() {
        char pattern[] = "/tmp/zorvel-fuzz-XXXXXX";
        if (!::mkdtemp(pattern) || !InitImageModule()) {
            std::abort();
        }
        folder = pattern;
        OsSetMessageBoxAnswerer(
            [](const std::string&, const std::string&, unsigned) { return IDOK; });
        PlanarImage image(4, 4);
        image.FillRGB(1, 2, 3);
        image.FillAlpha(0x80);
        if (!image.SaveTGA(folder + "/p.tga")) {
            std::abort();
        }
    }
    ~Setup() {
        std::remove((folder + "/layer.sap").c_str());
        std::remove((folder + "/p.tga").c_str());
        ::rmdir(folder.c_str());
        FreeImageModule();
    }

    std::string folder;
    TextureEngine engine;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string text = "[TYPE]\nFULLSAP\n[TEX-LIST]\n" + body + "\n[TXQ]\n" + body + "\n";
    const std::string path = setup.folder + "/layer.sap";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written) {
        return 0;
    }
    QRN_File file(nullptr);
    if (!file.Open(setup.folder + "\\layer.sap") || !setup.engine.ReadTexList(&file)) {
        return 0;
    }
    TexturePatch patch;
    patch.level = size & 1 ? 0.0f : 1.0f;
    patch.opacity = size & 2 ? 0.5f : 1.0f;
    if (!patch.Read(&file) || patch.TextureCount() != setup.engine.Count()) {
        std::abort();
    }
    float uv[2] = {0.0f, 0.0f};
    std::memcpy(uv, data, size < sizeof(uv) ? size : sizeof(uv));
    PlanarImage target(4, 4);
    for (int i = -1; i <= patch.TextureCount(); ++i) {
        if (patch.Paints(i) && patch.images[size_t(i)].empty()) {
            std::abort();
        }
        patch.Paint(target, i);
        patch.PaintBlended(target, i);
        patch.SampleAlpha(i, uv[0], uv[1]);
    }
    setup.engine.MarkDirty(&patch);
    setup.engine.BeginBuild();
    setup.engine.Build(&patch);
    setup.engine.EndBuild();
    return 0;
}
