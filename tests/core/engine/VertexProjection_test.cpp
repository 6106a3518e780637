// Vertex projection: rounding to 1/16 pixel, clip codes, screen mapping through viewports
// anywhere on the screen, and the vertex a near-plane clip makes.
#include "tests/core/engine/RenderViewFixture.h"

namespace {

// Checks the arithmetic that takes points from model space to the screen, and the clipping of
// polygons at the near and far planes. Rounding is tested alone; the other tests need a started
// view, because ProjectVertex, At() and the clippers are static and work from projection values
// shared by the program, which SetupProjection fills. After a viewport change it must therefore
// run again before anything is projected. Inputs are mostly chosen so that the results are exact
// in binary, which lets them be compared for equality.
TEST(Round16, RoundsToTheNearestSixteenth) {
    struct Case {
        float in;
        float out;
    } cases[] = {
        {10.03f, 10.0f},      {10.04f, 10.0625f}, {-10.04f, -10.0625f}, {0.0f, 0.0f},
        {639.97f, 640.0f},    {0.03f, 0.0f},      {0.032f, 0.0625f},    {10.03125f, 10.0f},
        {10.09375f, 10.125f}, // halves go to the even sixteenth
    };
    // Ties show the rule: 10.03125 x 16 = 160.5 goes down to 160, while 10.09375 x 16 = 161.5 goes
    // up to 162, giving 10.125. Negative values mirror positive ones.
    for (const Case& c : cases) {
        EXPECT_EQ(Round16(c.in), c.out) << c.in;
    }
}

class VertexProjectionTest : public RenderViewTest {
  public:
    ProjectedVertex Project(float x, float y, float z, const Matrix34& m = Matrix34::Identity) {
        const EngineVertex vertex = {x, y, z, 0};
        ProjectedVertex out = {};
        // Values that no visible point gets for w, so a test can tell whether ProjectVertex wrote
        // the screen fields or left them alone.
        out.screenX = out.screenY = out.w = -1.0f;
        RenderView::ProjectVertex(m, &out, &vertex, 1);
        return out;
    }
};

TEST_F(VertexProjectionTest, OutcodesNameEveryPlaneThePointIsBeyond) {
    struct Case {
        float x, y, z;
        uint32_t code;
    } cases[] = {
        {0, 0, 10, 0},
        {0, 0, 1, 0}, // on the near plane is inside
        {0, 0, 6000, 0},
        {0, 0, 0.5f, OUTCODE_NEAR},
        {0, 0, 6000.5f, OUTCODE_FAR},
        {10.5f, 0, 10, OUTCODE_RIGHT},
        {-10.5f, 0, 10, OUTCODE_LEFT},
        {0, 10.5f, 10, OUTCODE_BOTTOM},
        {0, -10.5f, 10, OUTCODE_TOP},
        {10, -10, 10, 0}, // on the side planes is inside
        {7000, 7000, 6500, OUTCODE_FAR | OUTCODE_RIGHT | OUTCODE_BOTTOM},
        {0.9f, -0.9f, 0.8f, OUTCODE_NEAR | OUTCODE_RIGHT | OUTCODE_TOP},
        {50, 50, 0, OUTCODE_NEAR}, // not in front: the near bit alone
        {50, -50, -3, OUTCODE_NEAR},
    };
    // With the default 45 degree half angle the side planes are |x| = z and |y| = z. So (0.9,
    // -0.9, 0.8) is beyond right and top as well as nearer than 1. At z <= 0 the side tests are
    // dropped: (50, 50, 0) has the near bit only.
    for (const Case& c : cases) {
        const ProjectedVertex p = Project(c.x, c.y, c.z);
        EXPECT_EQ(p.outcode, c.code) << c.x << ", " << c.y << ", " << c.z;
        // The separate function must agree with the code ProjectVertex stores.
        EXPECT_EQ(ComputeOutcode(c.x, c.y, c.z), c.code);
        if (c.z <= 0.0f) {
            EXPECT_EQ(p.w, -1.0f) << "a point behind the eye keeps no screen position";
            EXPECT_EQ(p.screenX, -1.0f);
        }
    }
}

TEST_F(VertexProjectionTest, ProjectionAppliesTheMatrixAndKeepsViewSpace) {
    Matrix34 m = Matrix34::Identity;
    // The last column holds the translation: x becomes 5 + 5 = 10 and z becomes 20 + 20 = 40.
    m.m[0][3] = 5.0f;
    m.m[2][3] = 20.0f;
    const ProjectedVertex p = Project(5.0f, -10.0f, 20.0f, m);
    EXPECT_EQ(p.viewX, 10.0f);
    EXPECT_EQ(p.viewY, -10.0f);
    EXPECT_EQ(p.viewZ, 40.0f);
    EXPECT_EQ(p.w, 1.0f / 40.0f);
    EXPECT_EQ(p.screenX, 400.0f); // (10/40 + 1) x 320
    EXPECT_EQ(p.screenY, 180.0f); // (-10/40 + 1) x 240
    EXPECT_EQ(p.outcode, 0u);
}

// The view's frustum edges land on the viewport's edges wherever the viewport lies.
TEST_F(VertexProjectionTest, ScreenPositionsFollowTheViewportOrigin) {
    struct Case {
        KVXrect viewport;
        float x, y; // view-space x / z and y / z
        float screenX, screenY;
    } cases[] = {
        {{0, 0, 639, 479}, 0, 0, 320, 240},           {{0, 0, 639, 479}, -1, -1, 0, 0},
        {{0, 0, 639, 479}, 1, 1, 640, 480},           {{100, 50, 419, 289}, 0, 0, 260, 170},
        {{100, 50, 419, 289}, -1, -1, 100, 50},       {{100, 50, 419, 289}, 1, 1, 420, 290},
        {{100, 50, 419, 289}, 0.5f, -0.5f, 340, 110},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(view->SetViewport(c.viewport));
        // SetViewport alone does not refresh the shared projection; without this call the case
        // would be measured against the previous viewport.
        view->SetupProjection();
        view->ClearCurrent();
        // Scaling by 8, a power of two, and dividing by z = 8 again loses nothing. For the last
        // case x is (0.5 + 1) x 160 + 100 = 340 and y is (-0.5 + 1) x 120 + 50 = 110.
        const ProjectedVertex p = Project(c.x * 8.0f, c.y * 8.0f, 8.0f);
        EXPECT_EQ(p.screenX, c.screenX) << c.viewport.left << ": " << c.x;
        EXPECT_EQ(p.screenY, c.screenY) << c.viewport.top << ": " << c.y;
        // The centre comes from the full pixel width: 320 / 2 + 100 = 260 for the smaller
        // viewport.
        EXPECT_EQ(Projection.centreX, (c.viewport.right - c.viewport.left + 1) / 2.0f +
                                          static_cast<float>(c.viewport.left));
    }
}

TEST_F(VertexProjectionTest, NearClipPutsTheNewVertexExactlyOnThePlane) {
    const ClipVertex in[3] = {At(0, 0, -1, 0.0f, 0.0f), At(1, 0, 3, 1.0f, 0.5f),
                              At(-1, 0, 3, 0.0f, 1.0f)};
    ClipVertex out[CLIP_BUFFER_VERTICES];
    // Starts with bits set, so the zero below proves that ClipNear writes the combined code
    // itself.
    uint32_t orCode = 0xFF;
    // One corner of three is behind the plane: two are kept and two crossings are added, which
    // makes four.
    ASSERT_EQ(RenderView::ClipNear(&orCode, in, out, 3), 4);
    EXPECT_EQ(orCode, 0u);
    // Edge 0 -> 1 crosses z = 1 half way, then vertices 1 and 2, then edge 2 -> 0.
    const ClipVertex& a = out[0];
    EXPECT_EQ(a.viewZ, 1.0f);
    EXPECT_EQ(a.outcode, 0u);
    EXPECT_EQ(a.w, 1.0f);
    // The crossing is at (1 - -1) / (3 - -1) = 0.5 of the edge, and position and texture
    // coordinates are all taken at that fraction.
    EXPECT_EQ(a.viewX, 0.5f);
    EXPECT_EQ(a.u, 0.5f);
    EXPECT_EQ(a.v, 0.25f);
    EXPECT_EQ(a.screenX, 480.0f); // (0.5 + 1) x 320
    // Only input vertex 1 has u = 1 and only vertex 2 has v = 1, so these identify the kept
    // corners and their order.
    EXPECT_EQ(out[1].u, 1.0f);
    EXPECT_EQ(out[2].v, 1.0f);
    EXPECT_EQ(out[3].viewZ, 1.0f);
    EXPECT_EQ(out[3].viewX, -0.5f);
    EXPECT_EQ(out[3].v, 0.5f);
}

TEST_F(VertexProjectionTest, FarClipOfAWhollyFarPolygonLeavesNothing) {
    const ClipVertex in[3] = {At(0, 0, 7000), At(1, 0, 7000), At(0, 1, 8000)};
    ClipVertex out[CLIP_BUFFER_VERTICES];
    uint32_t orCode = 0xFF;
    EXPECT_EQ(RenderView::ClipFar(&orCode, in, out, 3), 0);
    // An empty result also reports code 0, so the count, not the code, tells that nothing is left.
    EXPECT_EQ(orCode, 0u);
}

} // namespace
