// A body of about 17,000 vertices (sixteen sibling members under a root, each a closed grid
// whose seams touch its neighbours') imported with welding from its 3DS file, and from a
// zlib-packed cache file beside another copy, as the world imports its meshes.
#include "core/MathTables.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Import3ds.h"
#include "core/scene/Material.h"
#include "platform/os/Paths.h"
#include "tests/core/scene/PackedObjectCacheFixture.h"
#include "tools/mkdata/Model3ds.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int MEMBERS = 16;
constexpr int GRID = 32; // points per side of a member's grid: 16 x 33 x 33 = 17,424 points

Model3ds Body() {
    Model3ds model;
    model.materials.push_back(ModelMaterial("skin"));
    const int root = model.AddNode("root", -1, Vector3(0, 0, 0));
    for (int m = 0; m < MEMBERS; ++m) {
        const int node =
            model.AddNode("member" + std::to_string(m), root, Vector3(4.0f * float(m), 0, 0));
        ModelNode& n = model.nodes[node];
        // Member m spans x = 4m .. 4m + 4 in steps of 1/8 (the import rounds to 1/16): its last
        // column lies on the next member's first.
        for (int j = 0; j <= GRID; ++j) {
            for (int i = 0; i <= GRID; ++i) {
                n.AddPoint(Vector3(4.0f * float(m) + float(i) / 8, float(j) / 8,
                                   0.25f * float((m * GRID + i) % 3)),
                           float(i) / GRID, float(j) / GRID);
            }
        }
        for (int j = 0; j < GRID; ++j) {
            for (int i = 0; i < GRID; ++i) {
                const uint16_t a = uint16_t(j * (GRID + 1) + i), b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + GRID + 1), d = uint16_t(c + 1);
                n.AddFace(a, b, d, "skin");
                n.AddFace(a, d, c, "skin");
            }
        }
    }
    return model;
}

struct Files {
    std::string folder;
    Files() {
        char pattern[] = "/tmp/zorvel-import-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            return;
        }
        folder = pattern;
        InitMathTables();
        const Model3ds body = Body();
        if (!body.Save(folder + "/body.3ds") || !body.Save(folder + "/cached.3ds")) {
            folder.clear();
            return;
        }
        // The cache holds the mesh as an accessory import makes it: absolute, welded per node.
        EngineObject* mesh = Import3dsAccessory(OsToSystemPath(folder + "/body.3ds"));
        if (mesh == nullptr) {
            folder.clear();
            return;
        }
        std::ofstream(folder + "/cached.ORQ", std::ios::binary)
            << PackCache(mesh, true, {CacheMaterial{"skin", "", 0}});
        FreeEngineObject(mesh);
    }
    ~Files() {
        std::error_code ignored;
        if (!folder.empty()) {
            fs::remove_all(folder, ignored);
        }
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

void Import(benchmark::State& st, const char* name) {
    if (TheFiles().folder.empty()) {
        st.SkipWithError("the model could not be written");
        return;
    }
    const std::string path = OsToSystemPath(TheFiles().folder + "/" + name);
    uint32_t vertices = 0;
    for (auto _ : st) {
        EngineObject* object = Import3dsObject(path, true);
        if (object == nullptr) {
            st.SkipWithError("import failed");
            return;
        }
        vertices = object->vertexCount;
        FreeEngineObject(object);
        GlobalMaterials.Clear();
    }
    st.counters["vertices"] = vertices;
}

void BM_Import3ds(benchmark::State& st) {
    Import(st, "body.3ds");
}
void BM_ImportFromPackedCache(benchmark::State& st) {
    Import(st, "cached.3ds");
}

} // namespace

BENCHMARK(BM_Import3ds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFromPackedCache)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
