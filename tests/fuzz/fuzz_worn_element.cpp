// Fuzzes wearing a 3DS element: the bytes are the element's file, worn over a small base body
// whose part names a damaged file may well repeat, then merged, taken off again as a dragged
// copy and put back. Every mesh made must be a block that every walker may walk.
#include "avatar/ModelAssembler.h"
#include "core/MathTables.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "platform/os/Paths.h"
#include "platform/window/MessageBox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// bassin with two children, each node one triangle of its own three vertices.
EngineObject* BaseBody() {
    const char* names[] = {"bassin", "cuisse-g", "cuisse-d"};
    EngineObject* mesh = CreateEngineObject(3, 9, 1, 3);
    if (!mesh) {
        return nullptr;
    }
    EngineNode* nodes = mesh->Nodes();
    for (uint32_t n = 0; n < 3; ++n) {
        CopyEngineName(nodes[n].name, names[n]);
        nodes[n].pivot[0] = n == 1 ? 10.0f : (n == 2 ? -10.0f : 0.0f);
        nodes[n].pivot[1] = n == 0 ? 90.0f : 85.0f;
        mesh->AttachNode(&nodes[n], n ? &nodes[0] : nullptr);
        nodes[n].vertexCount = 3;
        nodes[n].firstVertex.Set(mesh->Vertices() + 3 * n);
        nodes[n].faceCount = 1;
        nodes[n].firstFace.Set(mesh->Faces() + n);
        for (uint32_t c = 0; c < 3; ++c) {
            mesh->Vertices()[3 * n + c] = EngineVertex{
                nodes[n].pivot[0] + float(c), nodes[n].pivot[1] - float(c), 0.0f, 3 * n + c};
            mesh->Faces()[n].corner[c].vertex = static_cast<uint16_t>(3 * n + c);
        }
        mesh->Faces()[n].node = static_cast<uint8_t>(n);
    }
    return mesh;
}

void Check(const EngineObject* mesh) {
    if (mesh && !CheckEngineObjectBlock(mesh, mesh->totalSize)) {
        std::abort();
    }
}

} // namespace

// lib3ds drops the records of a chunk it fails to read without freeing them; those leaks are
// the library's, and only a damaged file causes them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:lib3ds_\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/fuzz_worn_element_" + std::to_string(::getpid()) + ".3ds";
    static const bool ready = [] {
        OsSetMessageBoxAnswerer(
            [](const std::string&, const std::string&, unsigned) { return IDOK; });
        return InitMathTables();
    }();
    if (!ready) {
        return 0;
    }
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    } else {
        return 0;
    }
    {
        ModelAssembler assembler;
        Check(assembler.SetBaseMesh(BaseBody(), 1.0f));
        const int slot = assembler.WearElement(OsToSystemPath(file));
        if (slot > 0) {
            Check(assembler.PutOn(slot));
            for (int part = 0; part < 3; ++part) {
                assembler.FindOwner(part);
            }
            EngineObject* copy = assembler.RemoveElement(slot);
            Check(copy);
            FreeEngineObject(copy);
            Check(assembler.PutOn(slot));
        }
    }
    std::remove(file.c_str());
    GlobalMaterials.Clear();
    return 0;
}
