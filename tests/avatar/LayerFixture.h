// The standard avatar builder with a private data folder of layer files, a menu that records
// the entries the layers build, and the file manager read from a "FileMan" section of choice.
#pragma once

#include "BuilderFixture.h"
#include "avatar/FileMan.h"
#include "avatar/LayerMenu.h"
#include "avatar/ModelAssembler.h"
#include "avatar/SapDocument.h"
#include "platform/os/Paths.h"
#include "tools/mkdata/Model3ds.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace layer_fixture {

// Three avatar textures, enough for the patches to paint.
constexpr const char* TEXTURE_LIST = "[TEX-LIST]\n1,Skin\n2,Face\n3,Hair\n";

struct MenuWidget {
    LayerWidget widget;
    int32_t menuNumber = -1; // the menu of an entry; -1 for a child
    int parent = -1; // index of the entry a child was added to
};

class LayerTest : public builder_fixture::BuilderTest {
  protected:
    void SetUp() override {
        BuilderTest::SetUp();
        char pattern[] = "/tmp/zorvel-layers-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        builder = MakeBuilder();
        ASSERT_NE(builder, nullptr);
        files = builder->FileManager();
        world->dataFolder = Sys("");
        menu = new builder_fixture::RecordingController(&root, "MenuCustom");
        menu->title = "Menu Custom";
        files->menuLayer = menu;
        InstallMenu(true);
        // The elements the layers wear, each over a part of its own so none covers another.
        const char* elements[][2] = {{"shirt", "ventre"},      {"shirt2", "ventre"},
                                     {"trousers", "cuisse-g"}, {"boots", "cuisse-g"},
                                     {"hat", "tete"},          {"cape", "Cou"}};
        for (const auto& element : elements) {
            WriteElement(std::string(element[0]) + ".3DS", element[1]);
        }
    }

    // A worn element of one triangle on the base part of that name.
    void WriteElement(const std::string& file, const char* part) const {
        Model3ds model;
        const int node = model.AddNode(part, -1, Vector3(0, 100, 0));
        ModelNode& mesh = model.nodes[node];
        mesh.AddFace(mesh.AddPoint(Vector3(0, 100, 0), 0, 0),
                     mesh.AddPoint(Vector3(1, 100, 0), 1, 0),
                     mesh.AddPoint(Vector3(0, 101, 0), 0, 1), "");
        EXPECT_TRUE(model.Save(Host(file)));
    }

    void TearDown() override {
        SetLayerMenuHooks(LayerMenuHooks());
        BuilderTest::TearDown();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // The hooks record every widget; entries open a sub-window when subWindows is set.
    void InstallMenu(bool subWindows) {
        LayerMenuHooks hooks;
        hooks.findEntry = [this](SceneController*, int32_t number, const std::string& name) {
            for (size_t i = 0; i < widgets.size(); ++i) {
                if (widgets[i].menuNumber == number && widgets[i].widget.name == name) {
                    return Handle(i);
                }
            }
            return LayerMenuEntry(nullptr);
        };
        hooks.addEntry = [this](SceneController*, int32_t number, const LayerWidget& widget) {
            widgets.push_back({widget, number, -1});
            return Handle(widgets.size() - 1);
        };
        hooks.rebindEntry = [this](LayerMenuEntry entry, const LayerWidget& widget) {
            rebound.push_back(widget);
            (void)entry;
        };
        hooks.hasSubWindow = [subWindows](LayerMenuEntry) { return subWindows; };
        hooks.addChild = [this](LayerMenuEntry entry, const LayerWidget& widget) {
            widgets.push_back({widget, -1, static_cast<int>(Index(entry))});
            return Handle(widgets.size() - 1);
        };
        hooks.removeEntry = [this](SceneController*, int32_t number, const std::string& name) {
            removed.push_back(std::to_string(number) + ":" + name);
        };
        SetLayerMenuHooks(hooks);
    }

    // Entries are told apart by their index, kept one above zero.
    static LayerMenuEntry Handle(size_t index) {
        return reinterpret_cast<LayerMenuEntry>(index + 1);
    }
    static size_t Index(LayerMenuEntry entry) { return reinterpret_cast<size_t>(entry) - 1; }

    std::string Host(const std::string& name) const { return folder + "/" + name; }
    // The system form of a file of the folder; "" gives the folder with its '\'.
    std::string Sys(const std::string& name) const { return OsToSystemPath(folder) + "\\" + name; }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Host(name), std::ios::binary) << text;
    }

    // A layer file of the given Level and name with further sections.
    std::string Layer(const std::string& file, const char* level, const char* name,
                      const std::string& body = "") const {
        std::string text = "[TYPE]\nFULLSAP\n[GENERAL]\n";
        if (level) {
            text += std::string("Level,") + level + "\n";
        }
        if (name) {
            text += std::string("Name,") + name + "\n";
        }
        Write(file, text + body);
        return Sys(file);
    }

    // Reads the file manager's settings from a scene of the given "FileMan" lines (null: no
    // such section) followed by the texture list unless told otherwise.
    bool ReadSettings(const char* fileManLines, bool textureList = true) {
        std::string text = "[TYPE]\nSCENE\n";
        if (fileManLines) {
            text += std::string("[FileMan]\n") + fileManLines;
        }
        if (textureList) {
            text += TEXTURE_LIST;
        }
        Write("scene.scn", text);
        settings = std::make_unique<QRN_File>(nullptr);
        EXPECT_TRUE(settings->Open(Sys("scene.scn")));
        return files->ReadSettings(settings.get());
    }

    std::vector<float> Levels() const {
        std::vector<float> levels;
        for (const SapDocument* layer : files->Layers()) {
            levels.push_back(layer->level);
        }
        return levels;
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const MenuWidget& w : widgets) {
            if (w.parent < 0) {
                names.push_back(std::to_string(w.menuNumber) + ":" + w.widget.name);
            }
        }
        return names;
    }

    std::string folder;
    OrvMak* builder = nullptr;
    FileMan* files = nullptr;
    builder_fixture::RecordingController* menu = nullptr;
    std::unique_ptr<QRN_File> settings;
    std::vector<MenuWidget> widgets;
    std::vector<LayerWidget> rebound;
    std::vector<std::string> removed;
};

} // namespace layer_fixture
