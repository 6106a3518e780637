// Fuzzes the grid file reader: the bytes are written as a ".grd" file and read into the face
// editor's grid; a grid that reads is warped into a face texture, written and read back.
#include "avatar/FaceEditor.h"
#include "core/ErrorLog.h"
#include "core/ImageModule.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Update and Step both return 0 without doing anything, so this controller contributes only its
// title and its registration through the base constructor.
class Menu : public SceneController {
  public:
    explicit Menu(SceneRoot* root) : SceneController(root) { title = "Menu Custom"; }
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
};

struct Setup {
    Setup() {
        char pattern[] = "/tmp/zorvel-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real folder name once the call
        // succeeds.
        if (!::mkdtemp(pattern) || !InitMathTables() || !InitImageModule()) {
            std::abort();
        }
        folder = pattern;
        new Menu(&root);
        FaceEditorGui gui;
        // Static, because the callbacks still hand out its address after this constructor has
        // returned. Every group and control gets this same non-null handle.
        static int widget;
        gui.addGroup = [](SceneController*, int32_t, const FaceWidgetSpec&) { return &widget; };
        gui.addControl = [](FaceWidget, const FaceWidgetSpec&) { return &widget; };
        SetFaceEditorGui(gui);
        const std::string scenePath = folder + "/scene.txt";
        FILE* f = std::fopen(scenePath.c_str(), "wb");
        if (!f) {
            std::abort();
        }
        std::fputs("[TYPE]\nScene\n[PhotoEdit]\nTITLE,Face\n", f);
        std::fclose(f);
        QRN_File scene(&log);
        if (!scene.Open(scenePath) || !(editor = FaceEditor::Create(&root, nullptr, &scene))) {
            std::abort();
        }
        std::remove(scenePath.c_str());
        editor->photo.Create(FACE_SIZE, FACE_SIZE, true, 90, 60, 30, 255);
    }
    ~Setup() {
        std::remove((folder + "/g.grd").c_str());
        std::remove((folder + "/copy.grd").c_str());
        ::rmdir(folder.c_str());
    }

    std::string folder;
    ErrorLog log;
    SceneRoot root;
    FaceEditor* editor = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string path = setup.folder + "/g.grd";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    // The count is compared with size, so an empty input passes (0 == 0) and the reader still sees
    // an empty file. The fclose result matters too, since buffered bytes may fail only when
    // flushed.
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) {
        return 0;
    }
    // The grid belongs to the editor in the static setup, so it is carried from one input to the
    // next rather than built anew.
    DeformerGrid& grid = setup.editor->grid;
    if (!grid.Read(setup.folder + "\\g.grd")) {
        return 0;
    }
    setup.editor->RebuildFaceTexture();
    // The texture is rebuilt before this call, so the warp uses the grid as read. The copy is
    // written after it and holds the restored state.
    grid.RestoreReference();
    if (grid.Write(setup.folder + "\\copy.grd")) {
        grid.Read(setup.folder + "\\copy.grd");
    }
    return 0;
}
