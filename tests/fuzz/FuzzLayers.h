// What the fuzz targets of the file manager share: a private folder, a file manager read from a
// scene of their choice with a menu whose widgets are stand-ins, fixed layer files to load, and
// the check that the layer list stays sorted and linked both ways.
#pragma once

#include "avatar/FileMan.h"
#include "avatar/LayerMenu.h"
#include "avatar/ModelAssembler.h"
#include "avatar/SapDocument.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "platform/os/Paths.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class FuzzMenu : public SceneController {
  public:
    explicit FuzzMenu(SceneRoot* root) : SceneController(root) {}
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
};

class FuzzLayers {
  public:
    // The scene's "FileMan" and "TEX-LIST" sections; fixed layers of the given Levels, each with
    // the body given, named l<Level>.sap in the folder.
    FuzzLayers(const std::string& scene, const std::vector<std::string>& levels,
               const std::string& body, bool subWindows) {
        folder = MakeFuzzFolder();
        LayerMenuHooks hooks;
        hooks.findEntry = [](SceneController*, int32_t, const std::string&) {
            return LayerMenuEntry(nullptr);
        };
        hooks.addEntry = [](SceneController*, int32_t, const LayerWidget&) {
            return reinterpret_cast<LayerMenuEntry>(1);
        };
        hooks.hasSubWindow = [subWindows](LayerMenuEntry) { return subWindows; };
        hooks.addChild = [](LayerMenuEntry, const LayerWidget&) {
            return reinterpret_cast<LayerMenuEntry>(2);
        };
        hooks.removeEntry = [](SceneController*, int32_t, const std::string&) {};
        SetLayerMenuHooks(hooks);
        files = std::make_unique<FileMan>(&menu, nullptr, &assembler, nullptr);
        const std::string scenePath = folder + "/scene.scn";
        if (!WriteFuzzFile(scenePath, scene)) {
            std::abort();
        }
        QRN_File settings(nullptr);
        if (!settings.Open(OsToSystemPath(scenePath)) || !files->ReadSettings(&settings)) {
            std::abort();
        }
        for (const std::string& level : levels) {
            fixed.push_back(folder + "/l" + level + ".sap");
            if (!WriteFuzzFile(fixed.back(), "[TYPE]\nFULLSAP\n[GENERAL]\nLevel," + level +
                                                 "\nName,L" + level + "\n" + body)) {
                std::abort();
            }
        }
    }
    ~FuzzLayers() {
        files.reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    FuzzLayers(const FuzzLayers&) = delete;
    FuzzLayers& operator=(const FuzzLayers&) = delete;

    void LoadFixed() {
        for (const std::string& path : fixed) {
            files->LoadLayer(OsToSystemPath(path), true);
        }
    }

    void UnloadAll() {
        while (SapDocument* layer = files->layers) {
            files->UnloadLayer(layer);
            files->UnlinkLayer(layer);
        }
    }

    // Aborts unless the list runs in ascending Level with both links right.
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
