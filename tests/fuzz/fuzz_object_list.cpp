// Fuzzes the scene's object lists: the bytes are the lines of an object-list section and of the
// "Objects" section, read into a world whose importer hands out a small two-node mesh for any
// name (none for names starting with 'x', so failed loads are reached too). Hooks and links
// then hang objects under each other; every object's matrices are walked afterwards, which
// would hang or crash on a parent cycle.
#include "app/AppCore.h"
#include "app/SceneObjectList.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/World.h"
#include "core/scene/WorldServices.h"
#include "platform/window/MessageBox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

EngineObject* SmallMesh(const std::string& path, bool) {
    const std::string title = path.substr(path.find_last_of('\\') + 1);
    if (title.empty() || title[0] == 'x') {
        return nullptr;
    }
    EngineObject* mesh = CreateEngineObject(2, 2, 1, 0);
    if (!mesh) {
        std::abort();
    }
    for (uint32_t i = 0; i < 2; ++i) {
        EngineNode& node = mesh->Nodes()[i];
        CopyEngineName(node.name, i ? "child" : "root");
        mesh->AttachNode(&node, i ? &mesh->Nodes()[0] : nullptr);
        node.vertexCount = 1;
        node.firstVertex.Set(mesh->Vertices() + i);
    }
    return mesh;
}

struct Setup {
    Setup() {
        char pattern[] = "/tmp/zorvel-fuzz-XXXXXX";
        if (!::mkdtemp(pattern) || !InitMathTables()) {
            std::abort();
        }
        folder = pattern;
        OsSetMessageBoxAnswerer(
            [](const std::string&, const std::string&, unsigned) { return IDOK; });
        WorldServices services;
        services.importMesh = SmallMesh;
        SetWorldServices(services);
        world = std::make_unique<World>();
        world->dataFolder = folder + "\\";
    }
    ~Setup() {
        std::remove((folder + "/list.scn").c_str());
        ::rmdir(folder.c_str());
    }

    std::string folder;
    std::unique_ptr<World> world;
    AppCore core;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string text =
        "[TYPE]\nSCENE\n[GUI-Objects]\n" + body + "\n[Objects]\n" + body + "\n";
    const std::string path = setup.folder + "/list.scn";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written) {
        return 0;
    }
    World& world = *setup.world;
    world.Clear();
    QRN_File file(nullptr);
    if (file.Open(setup.folder + "\\list.scn")) {
        ReadObjectList(&world, &file, "GUI-Objects", (size & 1) != 0);
        setup.core.LoadSceneObjects(&file, &world);
    }
    for (int i = 0; i < world.GetObjectCount(); ++i) {
        if (BodyInstance* object = world.GetObject(i)) {
            for (uint32_t n = 0; n < object->nodeCount; ++n) {
                object->nodes[n].UpdateWorldMatrix();
            }
        }
    }
    return 0;
}
