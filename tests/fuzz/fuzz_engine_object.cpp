// Fuzzes the check a mesh block from the packed cache must pass, then walks every block it
// accepts the way the engine does. The first byte chooses the input: odd, the rest is taken as
// a block as it is; even, the rest is a list of (offset, value) byte edits on a small valid
// block, which reaches the checks behind the size test far more often.
#include "core/MathTables.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

EngineObject* BuildReference() {
    EngineObject* mesh = CreateEngineObject(3, 4, 1, 3);
    if (!mesh) {
        std::abort();
    }
    EngineNode* nodes = mesh->Nodes();
    const uint32_t vertexCounts[3] = {2, 1, 1};
    EngineVertex* vertex = mesh->Vertices();
    for (uint32_t i = 0; i < 3; ++i) {
        std::memcpy(nodes[i].name, i ? "leg" : "hip", 4);
        nodes[i].pivot[1] = float(i);
        mesh->AttachNode(&nodes[i], i ? &nodes[0] : nullptr);
        nodes[i].vertexCount = vertexCounts[i];
        nodes[i].firstVertex.Set(vertex);
        vertex += vertexCounts[i];
        nodes[i].faceCount = 1;
        nodes[i].firstFace.Set(mesh->Faces() + i);
        mesh->Faces()[i].node = uint8_t(i);
        mesh->Faces()[i].corner[2].vertex = uint16_t(i + 1);
    }
    for (uint32_t v = 0; v < 4; ++v) {
        mesh->Vertices()[v] = EngineVertex{float(v), -float(v), 0.5f, v};
    }
    return mesh;
}

void Walk(EngineObject* mesh) {
    BoundingBox box;
    EngineObject::GetBounds(box, mesh);
    if (EngineObject* clone = CloneEngineObject(mesh)) {
        EngineObject::OffsetNodes(clone);
        EngineObject::RenumberVertices(clone);
        FreeEngineObject(clone);
    }
    std::unique_ptr<BodyInstance> body(BodyInstance::Create(mesh));
    if (body) {
        body->FindNode("leg");
        body->SwapFaceMaterial(0, 1);
        body->SetModelScale(2.0f);
        body->UpdateBounds(box);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool tables = InitMathTables();
    static EngineObject* reference = BuildReference();
    if (!tables || size == 0) {
        return 0;
    }
    std::vector<uint32_t> words;
    size_t blockSize = 0;
    if (data[0] & 1) {
        blockSize = size - 1;
        words.resize(blockSize / 4 + 1);
        std::memcpy(words.data(), data + 1, blockSize);
    } else {
        blockSize = reference->totalSize;
        words.resize(blockSize / 4 + 1);
        std::memcpy(words.data(), static_cast<const void*>(reference), blockSize);
        auto* bytes = reinterpret_cast<uint8_t*>(words.data());
        for (size_t i = 1; i + 2 < size; i += 3) {
            const size_t offset = (size_t(data[i]) | size_t(data[i + 1]) << 8) % blockSize;
            bytes[offset] = data[i + 2];
        }
    }
    if (CheckEngineObjectBlock(words.data(), blockSize)) {
        Walk(reinterpret_cast<EngineObject*>(words.data()));
    }
    return 0;
}
