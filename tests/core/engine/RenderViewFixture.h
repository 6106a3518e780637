// A 3D view started on the recording driver (640 x 480, windowed) with a world, its first
// camera at the origin looking along +z, and helpers that place single-triangle bodies where
// they appear on screen.
#pragma once

#include "KVX/KVXdriver.h"
#include "core/MathTables.h"
#include "core/engine/Picking.h"
#include "core/engine/RenderView.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "core/scene/World.h"
#include "tests/core/engine/RenderDeviceFixture.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A corner given where it lands: screen pixels and view-space depth.
struct ScreenPoint {
    float x, y, z;
};

class RenderViewTest : public RenderDeviceTest {
  public:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        ASSERT_TRUE(InitMathTables());
        AddRecorder();
        world = std::make_unique<World>();
        view = std::make_unique<RenderView>();
        ASSERT_TRUE(view->Init(nullptr, &settings, false, false, ""));
        GlobalMaterials.textureFolder = OsToSystemPath(work.path) + "\\";
        camera = world->GetCamera(0);
        view->SetWorld(world.get());
        view->SetCamera(camera);
        view->SetupProjection(); // At() projects with it
        view->ClearCurrent();
        GlobalPick = PickExchange();
        ClearCalls();
    }
    void TearDown() override {
        world.reset();
        view.reset(); // the last view takes the device, the materials and textures with it
        GlobalPick = PickExchange();
        RenderDeviceTest::TearDown();
    }

    void Frame() {
        view->BeginFrame();
        view->SetupProjection();
        view->RenderScene();
        view->ClearCurrent();
        view->EndFrame(nullptr);
    }

    // Runs submit inside a scene and an open object, with the projection of the view set.
    template <typename F> void InObject(F submit) {
        view->BeginFrame();
        view->SetupProjection();
        view->driver->KVXbeginObject(0);
        submit();
        view->driver->KVXendObject();
        view->ClearCurrent();
        view->EndFrame(nullptr);
    }

    // A clip vertex of a view-space point (projection scales already applied).
    static ClipVertex At(float x, float y, float z, float u = 0.0f, float v = 0.0f) {
        ClipVertex c = {};
        c.viewX = x;
        c.viewY = y;
        c.viewZ = z;
        ProjectClipVertex(&c);
        c.u = u;
        c.v = v;
        c.a = c.r = c.g = c.b = 1.0f;
        return c;
    }

    // The camera-space point that the current viewport shows at p.
    Vector3 CameraPoint(const ScreenPoint& p) const {
        const KVXrect& vp = view->Viewport();
        const float w = static_cast<float>(vp.right - vp.left + 1);
        const float h = static_cast<float>(vp.bottom - vp.top + 1);
        const float sx = 2.0f * view->focalLength / w;
        const float sy = -2.0f * view->focalLength / h;
        return Vector3(((p.x - vp.left) / (w / 2.0f) - 1.0f) * p.z / sx,
                       ((p.y - vp.top) / (h / 2.0f) - 1.0f) * p.z / sy, p.z);
    }

    // A one-node, one-face mesh whose corners land at the three points; the caller owns it.
    EngineObject* TriangleMesh(const ScreenPoint (&corners)[3], int material,
                               const float (&uv)[6] = {0, 0, 0, 0, 0, 0}) const {
        EngineObject* mesh = CreateEngineObject(1, 3, 1, 1);
        if (mesh == nullptr) {
            ADD_FAILURE() << "mesh not built";
            return nullptr;
        }
        EngineNode& node = mesh->Nodes()[0];
        CopyEngineName(node.name, "tri");
        mesh->AttachNode(&node, nullptr);
        node.vertexCount = 3;
        node.firstVertex.Set(mesh->Vertices());
        node.faceCount = 1;
        node.firstFace.Set(mesh->Faces());
        EngineFace& face = mesh->Faces()[0];
        face.material = static_cast<uint16_t>(material);
        for (uint32_t c = 0; c < 3; ++c) {
            const Vector3 p = CameraPoint(corners[c]);
            mesh->Vertices()[c] = EngineVertex{p.x, p.y, p.z, c};
            face.corner[c].vertex = static_cast<uint16_t>(c);
        }
        for (int i = 0; i < 6; ++i) {
            face.uv[i] = uv[i];
        }
        return mesh;
    }

    // A body of TriangleMesh, listed in the world.
    BodyInstance* AddTriangle(const ScreenPoint (&corners)[3], int material,
                              const float (&uv)[6] = {0, 0, 0, 0, 0, 0}) {
        EngineObject* mesh = TriangleMesh(corners, material, uv);
        BodyInstance* body = mesh != nullptr ? BodyInstance::Create(mesh) : nullptr;
        if (body == nullptr || world->AddInstance(body) < 0) {
            ADD_FAILURE() << "body not added";
            return nullptr;
        }
        return body;
    }

    // An untextured material, one- or two-sided.
    static int Material(bool twoSided = false) {
        MaterialRecord* record = GlobalMaterials.AddDefault();
        if (record == nullptr) {
            ADD_FAILURE() << "material table full";
            return 0;
        }
        if (twoSided) {
            record->flags |= MATERIAL_TWO_SIDED;
        }
        return GlobalMaterials.IndexOf(record);
    }

    // The recorder's log lines that start with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> found;
        std::istringstream log(Calls());
        for (std::string line; std::getline(log, line);) {
            if (line.compare(0, prefix.size(), prefix) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
    size_t Count(const std::string& prefix) const { return Lines(prefix).size(); }

    std::unique_ptr<World> world;
    std::unique_ptr<RenderView> view;
    Camera* camera = nullptr;
};

// The numbers inside "name(a, b, c) = r", in order.
inline std::vector<float> Arguments(const std::string& line) {
    std::vector<float> values;
    std::string inside = line.substr(line.find('(') + 1);
    inside = inside.substr(0, inside.find(')'));
    std::istringstream in(inside);
    for (std::string item; std::getline(in, item, ',');) {
        values.push_back(std::stof(item));
    }
    return values;
}
