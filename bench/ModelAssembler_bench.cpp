// The merge after every change of the worn set, with the hashed weld (linear in the vertex count)
// and with the plain search of the unique list it replaced (quadratic), for comparison.
#include "avatar/ModelAssembler.h"
#include "core/scene/EngineObject.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 16 parts under one root, each a strip of vertices of its own, with a face on every three.
EngineObject* Body(uint32_t vertices) {
    constexpr uint32_t parts = 16;
    const uint32_t perPart = vertices / parts;
    EngineObject* mesh = CreateEngineObject(parts, perPart * parts, 1, perPart / 3 * parts);
    if (!mesh) {
        return nullptr;
    }
    EngineNode* nodes = mesh->Nodes();
    EngineVertex* vertex = mesh->Vertices();
    EngineFace* face = mesh->Faces();
    for (uint32_t n = 0; n < parts; ++n) {
        CopyEngineName(nodes[n].name, ("part" + std::to_string(n)).c_str());
        mesh->AttachNode(&nodes[n], n ? &nodes[0] : nullptr);
        nodes[n].vertexCount = perPart;
        nodes[n].firstVertex.Set(vertex);
        const uint32_t first = static_cast<uint32_t>(vertex - mesh->Vertices());
        for (uint32_t v = 0; v < perPart; ++v, ++vertex) {
            *vertex = EngineVertex{float(n), float(v) * 0.5f, 0.0f, first + v};
        }
        nodes[n].faceCount = perPart / 3;
        nodes[n].firstFace.Set(face);
        for (uint32_t f = 0; f < perPart / 3; ++f, ++face) {
            face->node = static_cast<uint8_t>(n);
            for (uint32_t c = 0; c < 3; ++c) {
                face->corner[c].vertex = static_cast<uint16_t>(first + 3 * f + c);
            }
        }
    }
    return mesh;
}

void Merge(benchmark::State& state, bool quadratic) {
    ModelAssembler assembler;
    assembler.quadraticWeld = quadratic;
    if (!assembler.SetBaseMesh(Body(static_cast<uint32_t>(state.range(0))), 1.0f)) {
        state.SkipWithError("no base");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(assembler.RebuildAll());
    }
}
void BM_Merge(benchmark::State& state) {
    Merge(state, false);
}
void BM_MergeQuadraticWeld(benchmark::State& state) {
    Merge(state, true);
}
BENCHMARK(BM_Merge)->Arg(1000)->Arg(4000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeQuadraticWeld)->Arg(1000)->Arg(4000)->Arg(12000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
