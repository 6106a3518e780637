// Fuzzes the preset reader and its curve sections: the bytes are written as a ".dfm" file, read
// onto a small body of three members, sampled and applied, and read again as the DEFORMATIONS
// section of a document whose preset lines may name that same file.
#include "avatar/Deformation.h"
#include "avatar/TulkaManager.h"
#include "core/ErrorLog.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/EngineObject.h"
#include "platform/window/MessageBox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* FUZZ_NODE_NAMES[] = {"bassin", "cuisse", "pied"};
// Sizes the body from the name list: three names give three nodes and, at two vertices each, six
// vertices.
constexpr uint32_t FUZZ_NODES = sizeof FUZZ_NODE_NAMES / sizeof FUZZ_NODE_NAMES[0];

struct Setup {
    Setup() {
        char pattern[] = "/tmp/zorvel-fuzz-XXXXXX";
        if (!::mkdtemp(pattern) || !InitMathTables()) {
            std::abort();
        }
        folder = pattern;
        OsSetMessageBoxAnswerer(
            [](const std::string&, const std::string&, unsigned) { return IDOK; });
        mesh = CreateEngineObject(FUZZ_NODES, 2 * FUZZ_NODES, 1, 0);
        if (!mesh) {
            std::abort();
        }
        for (uint32_t i = 0; i < FUZZ_NODES; ++i) {
            EngineNode& node = mesh->Nodes()[i];
            CopyEngineName(node.name, FUZZ_NODE_NAMES[i]);
            // Each member hangs under the one before it, and the first has no parent, which makes
            // the chain bassin, cuisse, pied. The pivots step down with it: 0, -10, -20.
            mesh->AttachNode(&node, i ? &mesh->Nodes()[i - 1] : nullptr);
            node.pivot[1] = -10.0f * static_cast<float>(i);
            node.vertexCount = 2;
            // Member i owns vertices 2i and 2i + 1, so member 1 has 2 and 3. The ranges never
            // overlap.
            node.firstVertex.Set(mesh->Vertices() + 2 * i);
        }
        for (uint32_t v = 0; v < 2 * FUZZ_NODES; ++v) {
            // Even vertices get x = -3 and odd ones x = 3, so every member has one on each side of
            // zero.
            mesh->Vertices()[v] = EngineVertex{v % 2 ? 3.0f : -3.0f, -4.0f, 1.0f, v};
        }
    }
    ~Setup() {
        std::remove((folder + "/p.dfm").c_str());
        ::rmdir(folder.c_str());
        FreeEngineObject(mesh);
    }

    std::string folder;
    EngineObject* mesh = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string path = setup.folder + "/p.dfm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) {
        return 0;
    }
    // Deformations change the mesh they are applied to, so each input works on its own clone and
    // setup.mesh stays as built.
    EngineObject* work = CloneEngineObject(setup.mesh);
    if (!work) {
        return 0;
    }
    Deformation preset;
    if (preset.ReadDfm(setup.folder + "\\p.dfm", work)) {
        preset.SetWeight(0.5f);
        preset.BuildCurveTables();
        preset.Apply(work);
        // Linking comes after a first Apply, so the curves are sampled both unlinked and linked.
        // The tables are built again before the second Apply, which works on the mesh the first
        // one left.
        preset.LinkCurves(DEFORM_TWIN_LEFT_RIGHT | DEFORM_TWIN_FRONT_BACK);
        preset.BuildCurveTables();
        preset.Apply(work);
    }

    ErrorLog log;
    QRN_File document(&log);
    // This runs even when ReadDfm refused the file, since the same bytes may still open as a
    // document.
    if (document.Open(path)) {
        TulkaManager manager(nullptr);
        manager.ReadSection(document, setup.folder + "\\", work);
        if (manager.HasSection(document)) {
            // The body is empty because ReadBlocks does the work itself; a negative result ends
            // the loop.
            while (manager.ReadBlocks(document, setup.folder + "\\", work, 1, "Fuzz") >= 0) {
            }
        }
        manager.Recompute();
        manager.ApplyAll(work);
        manager.ResetWeights();
        manager.BuildMenu();
    }
    FreeEngineObject(work);
    return 0;
}
