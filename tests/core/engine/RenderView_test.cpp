// The 3D view on the recording driver: start-up values, viewport clamping, camera angles, the
// frame's calls, skipped frames, the panorama, the surround and the bodies it draws.
#include "core/engine/WorldMaterials.h"
#include "tests/core/engine/RenderViewFixture.h"
#include "tests/support/ImageFiles.h"

namespace {

// Runs whole frames of a started view and judges them by the view's fields and by the text the
// recording driver logs. The base fixture's SetUp starts the view and empties the log; a test then
// places a sky, a surround or triangles, calls Frame() and searches the log with CallsInOrder,
// Count or Lines. The world services are process-wide hooks that SetSky and the surround test
// replace, so the fixture saves and restores them around each test. Log checks see everything
// since the last ClearCalls(), which is why tests that run several frames clear it in between.
class RenderViewFrameTest : public RenderViewTest {
  public:
    void SetUp() override {
        RenderViewTest::SetUp();
        servicesBefore = GetWorldServices();
    }
    void TearDown() override {
        // Has to run while the fixture is alive: the surround test installs a hook that captures
        // the fixture's this pointer.
        SetWorldServices(servicesBefore);
        RenderViewTest::TearDown();
    }
    WorldServices servicesBefore;

    // The world's sky from a 4 x 4 texture file, through the hooks the editor installs.
    void SetSky() {
        // A failed ASSERT leaves only SetSky; the calling test carries on without a sky.
        ASSERT_TRUE(
            testimg::WriteFile(work.File("sky.tga"), testimg::Tga(testimg::Solid(4, 4, 0, 0, 255),
                                                                  testimg::TGA_TRUE, 24, true)));
        // The hooks must be in place before SetBackground asks for a material, and the file must
        // already be on disk. The background is requested as sky.bmp although the file written is
        // sky.tga.
        InstallWorldMaterialServices();
        world->SetBackground("sky.bmp");
        ASSERT_GE(world->GetBackgroundMaterial(), 0);
    }
};

TEST_F(RenderViewFrameTest, InitTakesTheDeviceAndTheWholeScreen) {
    EXPECT_TRUE(view->initialised);
    EXPECT_TRUE(view->ready);
    EXPECT_TRUE(view->windowed);
    EXPECT_TRUE(view->windowedCapable);
    EXPECT_TRUE(view->hardwareAccelerated);
    EXPECT_EQ(view->nearZ, 1);
    EXPECT_EQ(view->farZ, 6000);
    // Screen depth is view z times this scale, so a body at z = 50 is logged with depth 50 / 6000
    // = 0.00833333.
    EXPECT_EQ(view->depthScale, 1.0f / 6000.0f);
    EXPECT_EQ(view->wScale, 1.0f);
    const KVXrect& vp = view->Viewport();
    EXPECT_EQ(vp.left, 0);
    EXPECT_EQ(vp.top, 0);
    // Viewport edges are inclusive: 640 columns end at 639. Widths in pixels therefore need right
    // - left + 1.
    EXPECT_EQ(vp.right, 639);
    EXPECT_EQ(vp.bottom, 479);
    // Half the difference of the inclusive edges, (639 - 0) / 2, not half of the 640 pixel width.
    EXPECT_EQ(view->halfWidth, 319.5f);
    // 512 stands for 45 degrees, so angles count 4096 steps to the full turn.
    EXPECT_EQ(view->halfFov, 512);
    EXPECT_NEAR(view->focalLength, 319.5f, 0.01f); // 45 degrees: cos / sin is 1
}

TEST_F(RenderViewFrameTest, ViewportsAreClampedToTheScreen) {
    struct Case {
        KVXrect in;
        bool accepted;
        KVXrect stored;
    } cases[] = {
        {{100, 50, 419, 289}, true, {100, 50, 419, 289}},
        {{-10, -5, 700, 500}, true, {0, 0, 639, 479}},
        {{10, 20, 11, 21}, true, {10, 20, 11, 21}},
        {{10, 20, 10, 100}, false, {}}, // no width
        {{10, 20, 100, 20}, false, {}}, // no height
        {{700, 0, 800, 100}, false, {}}, // wholly right of the screen
        {{630, 470, 700, 700}, true, {630, 470, 639, 479}},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so a refused rectangle can be told by this one staying in
        // force, and no case depends on the one before it.
        const KVXrect before = {1, 2, 300, 200};
        ASSERT_TRUE(view->SetViewport(before));
        EXPECT_EQ(view->SetViewport(c.in), c.accepted) << c.in.left << ", " << c.in.top;
        const KVXrect expected = c.accepted ? c.stored : before;
        const KVXrect& vp = view->Viewport();
        EXPECT_EQ(vp.left, expected.left);
        EXPECT_EQ(vp.top, expected.top);
        EXPECT_EQ(vp.right, expected.right);
        EXPECT_EQ(vp.bottom, expected.bottom);
        // The half sizes must follow the stored rectangle, not the requested one: {-10, -5, 700,
        // 500} is cut to 0..639 and gives 319.5.
        EXPECT_EQ(view->halfWidth, (expected.right - expected.left) / 2.0f);
        EXPECT_EQ(view->halfHeight, (expected.bottom - expected.top) / 2.0f);
    }
}

TEST_F(RenderViewFrameTest, CameraAnglesAreTakenFromTwoStepsUp) {
    const float focal = view->focalLength;
    const float vertical = view->verticalHalfAngle;
    Camera narrow;
    // One step is below the smallest angle the view takes over, so neither SetCamera nor the later
    // SetupProjection may use it.
    narrow.halfFov = 1;
    view->SetCamera(&narrow);
    EXPECT_EQ(view->halfFov, 512); // the previous angles stay
    EXPECT_EQ(view->focalLength, focal);
    EXPECT_EQ(view->verticalHalfAngle, vertical);
    view->SetupProjection();
    view->ClearCurrent();
    EXPECT_EQ(view->halfFov, 512);

    // The view holds on to the camera it was given, so this change reaches it at the next
    // SetupProjection without another SetCamera. 360 steps are about 31.6 degrees, which lengthens
    // the focal length from 319.5 to about 518.
    narrow.SetFocalLength(35.0f); // half field of view 360
    view->SetupProjection();
    view->ClearCurrent();
    EXPECT_EQ(view->halfFov, 360);
    EXPECT_GT(view->focalLength, focal); // a longer lens
    EXPECT_LT(view->verticalHalfAngle, vertical);
}

TEST_F(RenderViewFrameTest, AFrameClearsDrawsTwoObjectsAndFlips) {
    Frame();
    // The world has neither sky nor bodies here, yet both object pairs are still opened and
    // closed.
    EXPECT_TRUE(CallsInOrder({"KVXclear() = 0", "KVXbeginScene() = 1",
                              "KVXclipRect(0, 0, 639, 479) = 1", "KVXcull(2) = 1", "KVXfill(0) = 1",
                              "KVXbeginObject() = 1", "KVXendObject() = 1", "KVXbeginObject() = 1",
                              "KVXendObject() = 1", "KVXendScene() = 0", "KVXflip() = 0"}));
    EXPECT_EQ(CurrentRenderView(), nullptr);
    EXPECT_EQ(EngineLogText().find("Error"), std::string::npos) << EngineLogText();
}

TEST_F(RenderViewFrameTest, ASkippedFrameSendsNoTriangleAndDoesNotFlip) {
    SetSky();
    const int material = Material();
    ASSERT_NE(AddTriangle({{100, 100, 50}, {100, 200, 50}, {200, 200, 50}}, material), nullptr);
    // Picking works through this global exchange, which the fixture resets before and after each
    // test. The pointer at (120, 180) is inside the triangle: at x = 120 it spans y from 120 to
    // 200.
    GlobalPick.pickView = view.get();
    GlobalPick.pick.pointerX = 120;
    GlobalPick.pick.pointerY = 180;
    ClearCalls();
    view->skipDrawing = true;
    Frame();
    // The prefix carries no arguments, so a primitive of any kind would be counted.
    EXPECT_EQ(Count("KVXbeginPrimitive"), 0u);
    EXPECT_EQ(Count("KVXflip"), 0u);
    // The scene still has to be closed, even though nothing is drawn or shown.
    EXPECT_EQ(Count("KVXendScene() = 0"), 1u);
    // The skip lasts for one frame; the view drops the flag itself, and the second Frame() below
    // relies on that.
    EXPECT_FALSE(view->skipDrawing);
    EXPECT_NE(GlobalPick.pick.object, nullptr) << "the pointer is still picked under";

    ClearCalls();
    Frame();
    EXPECT_EQ(Count("KVXbeginPrimitive(2) = 3"), 3u); // the sky's two halves and the body
    EXPECT_EQ(Count("KVXflip() = 0"), 1u);
}

TEST_F(RenderViewFrameTest, ThePanoramaScrollsWithTheCamera) {
    SetSky();
    // The second angle moves the picture sideways: 256 steps put the left edge at u = -256 x
    // 0.0625 / 255, about -0.0627.
    camera->SetAngles(-64.0f, 256.0f, 0.0f);
    Frame();
    const int sky = world->GetBackgroundMaterial();
    EXPECT_EQ(std::string(GlobalMaterials.Get(sky)->name), "LeCiel");
    EXPECT_EQ(GlobalMaterials.Get(sky)->colour1.g, 205.0f / 255.0f);
    const int handle = GlobalMaterials.Get(sky)->texture->deviceHandle;
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(CallsInOrder({"KVXfill(0) = 1", "KVXbeginObject() = 1",
                              "KVXselectTexture(0, " + std::to_string(handle) + ") = 1",
                              "KVXtexClamp(" + std::to_string(handle) + ", 0, 0) = 1",
                              "KVXbeginPrimitive(2) = 3"}));
    const std::vector<std::string> uv = Lines("KVXtexCoord(");
    // The opening parenthesis matters: without it the prefix would also match the KVXvertexColor
    // lines.
    const std::vector<std::string> xy = Lines("KVXvertex(");
    const std::vector<std::string> colours = Lines("KVXvertexColor(");
    ASSERT_EQ(uv.size(), 6u);
    ASSERT_EQ(xy.size(), 6u);
    // Top left, bottom left, bottom right; top left, bottom right, top right.
    const float uLeft = -256.0f * 0.0625f / 255.0f;
    // The view is 2 x 512 = 1024 steps wide, so the right edge lies 1024 x 0.0625 / 255, about
    // 0.251, beyond the left one.
    const float uRight = (1024.0f - 256.0f) * 0.0625f / 255.0f;
    const float vTop = 0.570915f;
    const float vBottom = 0.982027f;
    const float expected[6][4] = {{uLeft, vTop, 0, 0},         {uLeft, vBottom, 0, 479},
                                  {uRight, vBottom, 639, 479}, {uLeft, vTop, 0, 0},
                                  {uRight, vBottom, 639, 479}, {uRight, vTop, 639, 0}};
    for (int i = 0; i < 6; ++i) {
        const std::vector<float> t = Arguments(uv[i]);
        const std::vector<float> p = Arguments(xy[i]);
        ASSERT_EQ(t.size(), 3u);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_NEAR(t[1], expected[i][0], 1e-5) << i;
        EXPECT_NEAR(t[2], expected[i][1], 1e-4) << i;
        // The corners are the viewport's inclusive edges, compared exactly: 639 and 479, not 640
        // and 480.
        EXPECT_EQ(p[0], expected[i][2]) << i;
        EXPECT_EQ(p[1], expected[i][3]) << i;
        // The sky sits one unit before the far plane, at z = 5999: inside the depth range but
        // behind nearly everything else. The fourth value is the reciprocal of that z.
        EXPECT_NEAR(p[2], 5999.0f / 6000.0f, 1e-6) << i;
        EXPECT_NEAR(p[3], 1.0f / 5999.0f, 1e-9) << i;
        // The sky is drawn in plain white; its material's own colour1, whose green was checked
        // above as 205 / 255, does not tint it.
        EXPECT_EQ(colours[i], "KVXvertexColor(1, 1, 1, 1) = 1");
    }
    EXPECT_EQ(Count("draw triangle"), 2u) << "neither half is culled";
}

TEST_F(RenderViewFrameTest, ThePanoramaCoversAViewportAwayFromTheCorner) {
    SetSky();
    ASSERT_TRUE(view->SetViewport({100, 50, 419, 289}));
    Frame();
    const std::vector<std::string> xy = Lines("KVXvertex(");
    ASSERT_EQ(xy.size(), 6u);
    // Vertex 0 is the top left corner and vertex 2 the bottom right, so these two are enough to
    // show that the sky starts at the viewport's origin rather than at the screen's.
    EXPECT_EQ(Arguments(xy[0])[0], 100.0f);
    EXPECT_EQ(Arguments(xy[0])[1], 50.0f);
    EXPECT_EQ(Arguments(xy[2])[0], 419.0f);
    EXPECT_EQ(Arguments(xy[2])[1], 289.0f);
}

TEST_F(RenderViewFrameTest, TheSurroundStaysOnTheViewer) {
    WorldServices services;
    // Stands in for the mesh importer, so dome.3ds need not exist; the name is ignored.
    services.importMesh = [this](const std::string&, bool) {
        return TriangleMesh({{10, 10, 100}, {10, 20, 100}, {20, 20, 100}}, 0);
    };
    SetWorldServices(services);
    ASSERT_GE(world->LoadSurround("dome.3ds", 1.0f), 0);
    BodyInstance* surround = world->GetSurround();
    ASSERT_NE(surround, nullptr);
    // Moved after the surround is loaded, so the positions can only agree if the frame itself
    // carries the surround along.
    camera->position = Vector3(5.0f, 6.0f, 7.0f);
    Frame();
    const Vector3& at = surround->RootNode()->position;
    EXPECT_EQ(at.x, 5.0f);
    EXPECT_EQ(at.y, 6.0f);
    EXPECT_EQ(at.z, 7.0f);
}

TEST_F(RenderViewFrameTest, BodiesDrawTheirShownFacesInTheirMaterialColour) {
    const int material = Material();
    GlobalMaterials.Get(material)->colour1 = {1.0f, 0.25f, 0.5f, 0.75f};
    BodyInstance* body = AddTriangle({{100, 100, 50}, {100, 200, 50}, {200, 200, 50}}, material);
    // Same depth and material as the first body but starting at x = 700, past the last column 639,
    // so only its position can keep it from being drawn.
    BodyInstance* offScreen =
        AddTriangle({{700, 100, 50}, {700, 200, 50}, {800, 200, 50}}, material);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(offScreen, nullptr);
    Frame();
    EXPECT_EQ(Count("KVXbeginPrimitive(2) = 3"), 1u)
        << "a face wholly right of the view is dropped";
    // Three lines, one per corner, with the components in the order they were given to colour1.
    EXPECT_EQ(Count("KVXvertexColor(1, 0.25, 0.5, 0.75) = 1"), 3u);
    // The corners come back at the pixels they were placed at: depth is 50 / 6000 and the last
    // number 1 / 50.
    EXPECT_TRUE(CallsInOrder({"KVXvertex(100, 100, 0.00833333, 0.02) = 1",
                              "KVXvertex(100, 200, 0.00833333, 0.02) = 2",
                              "KVXvertex(200, 200, 0.00833333, 0.02) = 3"}));

    // Each entry can switch its flag on and off again, so the three ways of hiding are tried one
    // at a time on the same body.
    struct Hide {
        const char* what;
        void (*apply)(BodyInstance&, bool);
    } hides[] = {
        {"hidden body", [](BodyInstance& b, bool on) { b.SetHidden(on); }},
        {"hidden node",
         [](BodyInstance& b, bool on) {
             b.nodes[0].flags =
                 on ? b.nodes[0].flags | BODY_NODE_HIDDEN : b.nodes[0].flags & ~BODY_NODE_HIDDEN;
         }},
        {"hidden face",
         [](BodyInstance& b, bool on) {
             EngineFace& f = b.mesh->Faces()[0];
             f.flags = static_cast<uint8_t>(on ? f.flags | ENGINE_FACE_HIDDEN
                                               : f.flags & ~ENGINE_FACE_HIDDEN);
         }},
    };
    for (const Hide& h : hides) {
        h.apply(*body, true);
        ClearCalls();
        Frame();
        // The other body is off screen and adds no primitive, so zero means that the hidden one
        // was left out.
        EXPECT_EQ(Count("KVXbeginPrimitive"), 0u) << h.what;
        h.apply(*body, false);
    }
}

TEST_F(RenderViewFrameTest, AScreenshotAtTheEndOfAFrameIsWritten) {
    const std::string file = OsToSystemPath(work.File("frame.tga"));
    // The steps of Frame() written out, because EndFrame needs the file name here.
    view->BeginFrame();
    view->SetupProjection();
    view->RenderScene();
    view->ClearCurrent();
    view->EndFrame(file.c_str());
    // The driver makes no bitmap inside a scene: the grab comes between the scene's end and
    // the flip.
    EXPECT_TRUE(CallsInOrder({"KVXendScene() = 0", "KVXflushBitmaps() = 1", "KVXflip() = 0"}));
    // An 18 byte TGA header and four bytes for each pixel: 1,228,818 bytes, uncompressed and with
    // nothing after the pixels.
    EXPECT_EQ(ReadBytes(work.File("frame.tga")).size(), 18u + 640u * 480u * 4u);
    EXPECT_EQ(EngineLogText().find("Error"), std::string::npos) << EngineLogText();
}

TEST_F(RenderViewFrameTest, WithoutADeviceFramesDoNothing) {
    // Destroying the fixture's view gives up the device, so the view below, which is never
    // initialised, finds none.
    view.reset();
    RenderView lone;
    EXPECT_FALSE(lone.initialised);
    lone.BeginFrame();
    EXPECT_FALSE(lone.ready);
    // Even without a device, EndFrame must clear the flag, or it would carry over into a later
    // frame.
    lone.skipDrawing = true;
    lone.SetupProjection();
    lone.RenderScene();
    lone.EndFrame("never.tga");
    EXPECT_FALSE(lone.skipDrawing);
    EXPECT_FALSE(lone.Resize(0, 0, 320, 200));
}

} // namespace
