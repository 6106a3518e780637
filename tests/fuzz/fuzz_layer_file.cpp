// Fuzzes the layer-file reader through the file manager: every input is loaded as a layer file
// (its Level places it among three fixed layers, its body wears elements, paints textures and
// builds a menu entry), and the layer list must stay sorted and linked both ways. The inputs go
// to one private folder that is removed at exit.
#include "avatar/FileMan.h"
#include "avatar/LayerMenu.h"
#include "avatar/ModelAssembler.h"
#include "avatar/SapDocument.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "platform/os/Paths.h"
#include "platform/window/MessageBox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* SCENE = "[TYPE]\nSCENE\n[FileMan]\nLevel,0:100\nMenu,1\nLevel,-1\nMenu,2\n"
                              "NoAlpha,5\nNoMenu,7\n[TEX-LIST]\n1,Skin\n2,Face\n3,Hair\n";

// The menu the entries are built in; the hooks stand for its widgets.
class FuzzMenu : public SceneController {
  public:
    explicit FuzzMenu(SceneRoot* root) : SceneController(root) {}
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
};

bool WriteFile(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

class FuzzLayers {
  public:
    FuzzLayers() {
        char pattern[] = "/tmp/zorvel-fuzz-layers-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::abort();
        }
        folder = pattern;
        OsSetMessageBoxAnswerer(
            [](const std::string&, const std::string&, unsigned) { return IDOK; });
        LayerMenuHooks hooks;
        hooks.findEntry = [](SceneController*, int32_t, const std::string&) {
            return LayerMenuEntry(nullptr);
        };
        hooks.addEntry = [](SceneController*, int32_t, const LayerWidget&) {
            return reinterpret_cast<LayerMenuEntry>(1);
        };
        hooks.hasSubWindow = [](LayerMenuEntry) { return true; };
        hooks.addChild = [](LayerMenuEntry, const LayerWidget&) {
            return reinterpret_cast<LayerMenuEntry>(2);
        };
        hooks.removeEntry = [](SceneController*, int32_t, const std::string&) {};
        SetLayerMenuHooks(hooks);
        files = std::make_unique<FileMan>(&menu, nullptr, &assembler, nullptr);
        const std::string scene = folder + "/scene.scn";
        if (!WriteFile(scene, SCENE, std::char_traits<char>::length(SCENE))) {
            std::abort();
        }
        QRN_File settings(nullptr);
        if (!settings.Open(OsToSystemPath(scene)) || !files->ReadSettings(&settings)) {
            std::abort();
        }
        for (const char* level : {"0", "10", "50"}) {
            const std::string text = std::string("[TYPE]\nFULLSAP\n[GENERAL]\nLevel,") + level +
                                     "\nName,L" + level + "\n[TXQ]\n1,a.tga\n[BANK]\nshirt\n";
            fixed.push_back(folder + "/fixed" + level + ".sap");
            if (!WriteFile(fixed.back(), text.data(), text.size())) {
                std::abort();
            }
        }
    }
    ~FuzzLayers() {
        files.reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    void Run(const uint8_t* data, size_t size) {
        for (const std::string& path : fixed) {
            files->LoadLayer(OsToSystemPath(path), true);
        }
        const std::string input = folder + "/input.sap";
        if (WriteFile(input, data, size)) {
            files->LoadLayer(OsToSystemPath(input), true);
        }
        Check();
        while (SapDocument* layer = files->layers) {
            files->UnloadLayer(layer);
            files->UnlinkLayer(layer);
        }
    }

  private:
    void Check() const {
        const SapDocument* previous = nullptr;
        for (const SapDocument* layer = files->layers; layer; layer = layer->next) {
            if (layer->previous != previous || (previous && previous->level > layer->level)) {
                std::abort();
            }
            previous = layer;
        }
    }

    std::string folder;
    std::vector<std::string> fixed;
    SceneRoot root;
    FuzzMenu menu{&root};
    ModelAssembler assembler;
    std::unique_ptr<FileMan> files;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzLayers layers;
    layers.Run(data, size);
    return 0;
}
