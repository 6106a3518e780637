// The per-frame costs of the 3D view that do not depend on the driver: projecting a full
// vertex buffer, and clipping triangles against the near and far planes.
#include "core/engine/RenderView.h"
#include "core/scene/EngineObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void SetProjection() {
    Projection.nearZ = 1.0f;
    Projection.farZ = 6000.0f;
    Projection.halfWidth = 320.0f;
    Projection.halfHeight = 240.0f;
    Projection.left = 0.0f;
    Projection.top = 0.0f;
}

void BM_ProjectVertexBuffer(benchmark::State& state) {
    SetProjection();
    std::vector<EngineVertex> vertices(PROJECTED_VERTEX_CAPACITY);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const float f = static_cast<float>(i);
        vertices[i] = EngineVertex{f * 0.01f - 75.0f, f * 0.003f - 20.0f, 200.0f + f * 0.2f,
                                   static_cast<uint32_t>(i)};
    }
    Matrix34 m = Matrix34::Identity;
    m.m[2][3] = 50.0f;
    for (auto _ : state) {
        RenderView::ProjectVertex(m, ProjectedVertices, vertices.data(),
                                  static_cast<uint32_t>(vertices.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PROJECTED_VERTEX_CAPACITY);
}
BENCHMARK(BM_ProjectVertexBuffer);

ClipVertex Vertex(float x, float y, float z) {
    ClipVertex c = {};
    c.viewX = x;
    c.viewY = y;
    c.viewZ = z;
    ProjectClipVertex(&c);
    return c;
}

// A view without a driver: the triangles are clipped into fans that go nowhere.
void BM_ClipNearAndFar(benchmark::State& state) {
    SetProjection();
    RenderView view;
    const ClipVertex a = Vertex(0.0f, 0.0f, -5.0f);
    const ClipVertex b = Vertex(1.0f, 1.0f, 100.0f);
    const ClipVertex c = Vertex(-1.0f, 1.0f, 7000.0f);
    for (auto _ : state) {
        view.SubmitPolygon(a, b, c);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClipNearAndFar);

} // namespace

BENCHMARK_MAIN();
