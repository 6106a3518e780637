// One frame of the default data folder's base body in front of its sky, drawn headless through
// the Direct3D driver and its stand-in, and written as a TGA screenshot.
#include "app/DeviceSettings.h"
#include "core/MathTables.h"
#include "core/PlanarImage.h"
#include "core/engine/DriverManager.h"
#include "core/engine/RenderView.h"
#include "core/engine/WorldMaterials.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"
#include "platform/window/Window.h"
#include "tests/core/engine/RenderDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string DATA_FOLDER = std::string(ZORVEL_BIN_DIR) + "/../run/Data";

struct Rgb {
    int r, g, b;
};

// A 32-bit TGA written top row first, as the screenshot writes it.
struct Tga {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;

    bool Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 18) {
            return false;
        }
        width = bytes[12] | bytes[13] << 8;
        height = bytes[14] | bytes[15] << 8;
        return bytes.size() >= 18u + 4u * static_cast<size_t>(width) * static_cast<size_t>(height);
    }
    Rgb At(int x, int y) const {
        const size_t k =
            18 + 4 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
        return {bytes[k + 2], bytes[k + 1], bytes[k]};
    }
};

// The sky's gradient runs from pale blue to haze: more blue than red, all channels high.
bool IsSky(const Rgb& c) {
    return c.b > 150 && c.b >= c.r;
}

// The colours a node's faces can show: every texel of its material's texture, modulated by the
// vertex colour the material gives its faces, per channel from the darkest to the brightest.
struct ColourRange {
    Rgb low = {255, 255, 255};
    Rgb high = {0, 0, 0};

    // With room for the 16-bit screen and the modulation's rounding.
    bool Holds(const Rgb& c) const {
        constexpr int SLACK = 12;
        return c.r >= low.r - SLACK && c.r <= high.r + SLACK && c.g >= low.g - SLACK &&
               c.g <= high.g + SLACK && c.b >= low.b - SLACK && c.b <= high.b + SLACK;
    }
};

::testing::AssertionResult NodeColours(const BodyInstance& body, const char* nodeName,
                                       const std::string& dataFolder, ColourRange* range) {
    const BodyNode* node = body.FindNode(nodeName);
    if (node == nullptr || node->meshNode->faceCount == 0) {
        return ::testing::AssertionFailure() << "no faces in " << nodeName;
    }
    const MaterialRecord* material = GlobalMaterials.Get(node->meshNode->Faces()[0].material);
    if (material == nullptr || material->texture == nullptr) {
        return ::testing::AssertionFailure() << "no texture on " << nodeName;
    }
    PlanarImage texture;
    if (!texture.DecodeFile(OsToSystemPath(dataFolder + "/" + material->texture->name))) {
        return ::testing::AssertionFailure() << "cannot read " << material->texture->name;
    }
    const bool flat = !(material->flags & MATERIAL_SMOOTH);
    const MaterialColour& vc = flat ? material->factors : material->colour1;
    for (size_t k = 0; k < texture.PixelCount(); ++k) {
        const Rgb t = {static_cast<int>(texture.PlaneR[k] * vc.r),
                       static_cast<int>(texture.PlaneG[k] * vc.g),
                       static_cast<int>(texture.PlaneB[k] * vc.b)};
        range->low = {std::min(range->low.r, t.r), std::min(range->low.g, t.g),
                      std::min(range->low.b, t.b)};
        range->high = {std::max(range->high.r, t.r), std::max(range->high.g, t.g),
                       std::max(range->high.b, t.b)};
    }
    return ::testing::AssertionSuccess();
}

std::string Text(const Rgb& c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// A working folder of its own, as the device tests have, but the drivers built beside the
// image library, with the stand-ins they load.
class DefaultBodyFrameTest : public RenderDeviceTest {
  protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        ASSERT_TRUE(InitMathTables());
        DriverManager::SetDefaultFolderForTests((OsToSystemPath(ZORVEL_BIN_DIR) + "\\").c_str());
        std::string error;
        window = OsWindow::Create("frame", 0, 0, 0, 640, 480, error);
        ASSERT_NE(window, nullptr) << error;
        servicesBefore = GetWorldServices();
        InstallWorldMaterialServices();
    }
    void TearDown() override {
        world.reset();
        view.reset();
        window.reset();
        SetWorldServices(servicesBefore);
        RenderDeviceTest::TearDown();
    }

    std::unique_ptr<OsWindow> window;
    WorldServices servicesBefore;
    std::unique_ptr<World> world;
    std::unique_ptr<RenderView> view;
};

TEST_F(DefaultBodyFrameTest, TheBaseBodyShowsWhereItsBoundsProjectInItsTextureColours) {
    world = std::make_unique<World>();
    world->dataFolder = OsToSystemPath(DATA_FOLDER) + "\\";
    world->SetBackground("surround.tga");
    ASSERT_GE(world->GetBackgroundMaterial(), 0);
    view = std::make_unique<RenderView>();
    ASSERT_TRUE(view->Init(window.get(), &settings, false, false, ""));
    EXPECT_NE(settings.deviceName.str().find("Direct3D"), std::string::npos)
        << settings.deviceName.str();
    BodyInstance* body = world->LoadObject("avatar.3ds", true);
    ASSERT_NE(body, nullptr);

    // The camera in front of the body (it faces +z), looking back at its middle.
    Camera* camera = world->GetCamera(0);
    camera->position = Vector3(0.0f, 95.0f, 260.0f);
    camera->target = Vector3(0.0f, 95.0f, 0.0f);
    camera->AimAtTarget();
    view->SetWorld(world.get());
    view->SetCamera(camera);

    const std::string shot = work.File("frame.tga");
    view->BeginFrame();
    view->SetupProjection();
    view->RenderScene();
    view->ClearCurrent();
    view->EndFrame(OsToSystemPath(shot).c_str());

    // The body's projected bounds, from the frame's own projection of its vertices.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (uint32_t i = 0; i < body->mesh->vertexCount; ++i) {
        const ProjectedVertex& p = ProjectedVertices[i];
        ASSERT_EQ(p.outcode, 0u) << "the whole body is in view";
        left = std::min(left, p.screenX);
        right = std::max(right, p.screenX);
        top = std::min(top, p.screenY);
        bottom = std::max(bottom, p.screenY);
    }
    ASSERT_LT(right - left, 640.0f);
    ASSERT_GT(right - left, 40.0f);

    Tga frame;
    ASSERT_TRUE(frame.Read(shot));
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    // Outside the bounds there is only sky.
    const int l = static_cast<int>(left), r = static_cast<int>(right);
    const int t = static_cast<int>(top), b = static_cast<int>(bottom);
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 640; x += 7) {
            if (x < l - 1 || x > r + 1 || y < t - 1 || y > b + 1) {
                const Rgb c = frame.At(x, y);
                ASSERT_TRUE(IsSky(c)) << x << ", " << y << ": " << Text(c);
            }
        }
    }
    // Inside, the body in its textures' colours: the chest a third of the way down, the head
    // near the top, each where the bounds put it.
    struct Probe {
        const char* node;
        float across, down; // fractions of the bounds
    } probes[] = {{"dos", 0.5f, 0.3f}, {"tete", 0.5f, 0.05f}, {"cuisse-g", 0.57f, 0.6f}};
    for (const Probe& p : probes) {
        ColourRange range;
        ASSERT_TRUE(NodeColours(*body, p.node, DATA_FOLDER, &range));
        const Rgb c = frame.At(static_cast<int>(left + (right - left) * p.across),
                               static_cast<int>(top + (bottom - top) * p.down));
        EXPECT_TRUE(range.Holds(c)) << p.node << ": " << Text(c) << " not within "
                                    << Text(range.low) << " .. " << Text(range.high);
        EXPECT_FALSE(IsSky(c)) << p.node;
    }
}

} // namespace
