// Render states reaching Glide: the setters that call at once, the lazy application of the
// path bits before a draw, and what the draws hand the board.
#include "GlideFixture.h"

namespace {

// The blend setters only record what is wanted, and a draw compares that with what Glide has. On
// and off again leaves no difference, so nothing is sent.
TEST_F(GlideTest, BlendOnAndOffBeforeADrawCostsNoCall) {
    Open();
    ClearLog();
    driver->KVXblend(KVX_BLEND_ENABLED);
    driver->KVXblend(KVX_BLEND_NONE);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    EXPECT_EQ(fake.Count("grAlphaBlendFunction"), 0);
    // On at the next draw: the table's factors.
    driver->KVXblend(KVX_BLEND_ENABLED);
    driver->KVXblendSrc(KVX_FACTOR_SRCALPHA);
    driver->KVXblendDst(KVX_FACTOR_INVSRCALPHA);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    EXPECT_TRUE(fake.Called("grAlphaBlendFunction(2,3,1,0)"));
    // Three setters ran before this draw, but Glide gets a single call that carries the final
    // factors.
    EXPECT_EQ(fake.Count("grAlphaBlendFunction"), 1);
}

struct CombineCase {
    int combine;
    const char* call;
};

// Only the first two arguments differ from row to row; the last three stay 0, 1, 0 for a textured
// fill.
const CombineCase COMBINE_CASES[] = {
    {KVX_COLORCOMBINE_TEXTURE, "grColorCombine(2,3,0,1,0)"},
    {KVX_COLORCOMBINE_MODULATE, "grColorCombine(2,1,0,1,0)"},
    {KVX_COLORCOMBINE_BLEND, "grColorCombine(5,2,0,1,0)"},
    {KVX_COLORCOMBINE_ADD, "grColorCombine(3,3,0,1,0)"},
    {5, "grColorCombine(4,3,0,1,0)"},
};

class CombineTest : public GlideTest, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(CombineTest, TexturedFillTakesTheColourCombineOfTheField) {
    Open();
    const int texture = MakeTexture("t", 16, 16);
    driver->KVXselectTexture(0, texture);
    driver->KVXcolorCombine(GetParam().combine);
    driver->KVXfill(KVX_FILL_TEXTURED);
    // The setters above are still pending at this point, so the one grColorCombine counted below
    // belongs to the draw.
    ClearLog();
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    EXPECT_TRUE(fake.Called(GetParam().call));
    EXPECT_EQ(fake.Count("grColorCombine"), 1);
    // Back to plain fill: the vertex colour alone.
    driver->KVXfill(KVX_FILL_PLAIN);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    EXPECT_TRUE(fake.Called("grColorCombine(1,0,0,2,0)"));
}

INSTANTIATE_TEST_SUITE_P(Combines, CombineTest, ::testing::ValuesIn(COMBINE_CASES));

// The opacity setting outlives a plain fill. The draw picks the function from fill and opacity
// together: 6, greater or equal, for a keyed texture, and 7, which passes everything, for plain
// fill. Going back to textured fill needs no second KVXopacity.
TEST_F(GlideTest, ColourKeyingIsTheAlphaTestAndComesBackAfterPlainFill) {
    Open();
    const int texture = MakeTexture("t", 16, 16);
    driver->KVXselectTexture(0, texture);
    driver->KVXfill(KVX_FILL_TEXTURED);
    driver->KVXopacity(KVX_OPACITY_COLORKEY);
    ClearLog();
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    EXPECT_TRUE(fake.Called("grAlphaTestFunction(6)"));
    driver->KVXfill(KVX_FILL_PLAIN);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    EXPECT_TRUE(fake.Called("grAlphaTestFunction(7)"));
    // Without this the first grAlphaTestFunction(6) would satisfy the last check.
    fake.ClearCalls();
    driver->KVXfill(KVX_FILL_TEXTURED);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    EXPECT_TRUE(fake.Called("grAlphaTestFunction(6)"));
}

// Unlike the path bits, these setters reach Glide without waiting for a draw. The checks compare
// the whole list of calls, so an extra call or another order fails too.
TEST_F(GlideTest, DepthBufferAndFogSettersCallWhenTheyChange) {
    Open();
    ClearLog();
    driver->KVXdepth(KVX_DEPTH_LESSEREQUAL);
    // A repeated value is dropped, which is why a single call is expected.
    driver->KVXdepth(KVX_DEPTH_LESSEREQUAL);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"grDepthBufferFunction(3)"});
    ClearLog();
    driver->KVXbuffer(KVX_BUFFER_BOTH);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"grColorMask(1,1)", "grDepthMask(1)"}));
    ClearLog();
    // The colour mask is already on from KVX_BUFFER_BOTH, so only the depth mask changes.
    driver->KVXbuffer(KVX_BUFFER_COLOR);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"grDepthMask(0)"});
    ClearLog();
    driver->KVXfog(KVX_FOG_TABLE);
    driver->KVXfog(3); // no Glide mode of its own
    // This setting and the one before it together cost one grFogMode(0); the mode is not sent
    // twice.
    driver->KVXfog(KVX_FOG_VERTEX);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"grFogMode(1)", "grFogMode(0)"}));
}

TEST_F(GlideTest, FogRangeMustLieInZeroToOne) {
    Open();
    ClearLog();
    // One end outside the range is enough for a refusal: 0.2 is valid, 1.5 is not, and no table is
    // loaded.
    driver->KVXfogRange(0.2f, 1.5f);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_BOUNDING_VALUES));
    EXPECT_EQ(fake.Count("grFogTable"), 0);
    ClearLog();
    EXPECT_EQ(driver->KVXfogRange(0.2f, 0.8f), 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(fake.Count("grFogTable"), 1);
}

TEST_F(GlideTest, VertexColoursReachTheBoardIn0To255WithAlphaAtLeast1) {
    Open();
    driver->KVXcolor(KVX_COLOR_ITERATED);
    ClearLog();
    // Pairs of the alpha given and the alpha expected. 0 is raised to 1, 2.0 is held at 255, and
    // 0.5 becomes 127.5: vertex colours stay fractional, while the clear colour is truncated.
    const float given[][2] = {{0.0f, 1.0f}, {2.0f, 255.0f}, {0.5f, 127.5f}};
    for (const auto& alpha : given) {
        driver->KVXvertexColor(alpha[0], 0.5f, 0.0f, 1.0f);
        DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    }
    ASSERT_EQ(fake.draws.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(fake.draws[i].vertices[0].a, given[i][1]);
        EXPECT_FLOAT_EQ(fake.draws[i].vertices[0].r, 127.5f);
        EXPECT_FLOAT_EQ(fake.draws[i].vertices[0].b, 255.0f);
        // The fourth coordinate of the vertex arrives unchanged as q.
        EXPECT_FLOAT_EQ(fake.draws[i].vertices[0].q, 0.5f);
    }
}

// The clip is the whole 640 x 480 screen, so x = 700 lies outside it. The depth range is tested on
// the fourth coordinate, which must lie in 0 to 1: 1.5 and -0.1 fail, and only the first point is
// left.
TEST_F(GlideTest, PointsOutsideTheClipOrDepthRangeAreDropped) {
    Open();
    ClearLog();
    DrawPrimitive(KVX_PRIM_POINT, {{10, 10, 0, 0.5f}});
    DrawPrimitive(KVX_PRIM_POINT, {{700, 10, 0, 0.5f}});
    DrawPrimitive(KVX_PRIM_POINT, {{10, 10, 0, 1.5f}});
    DrawPrimitive(KVX_PRIM_POINT, {{10, 10, 0, -0.1f}});
    ASSERT_EQ(fake.draws.size(), 1u);
    EXPECT_EQ(fake.draws[0].kind, "point");
}

TEST_F(GlideTest, ATriangleBeyondTheRightEdgeIsCutPastTheLastColumn) {
    // The clip rectangle (0, 0, 639, 479) is inclusive; Glide draws left of the edge, so the
    // edge lies at 640 and column 639 is drawn.
    Open();
    ClearLog();
    DrawPrimitive(KVX_PRIM_TRIANGLE,
                  {{600, 100, 0, 0.5f}, {700, 100, 0, 0.5f}, {600, 200, 0, 0.5f}});
    ASSERT_EQ(fake.draws.size(), 1u);
    EXPECT_EQ(fake.draws[0].kind, "fan");
    float right = 0.0f;
    for (const KVXglideVertex& v : fake.draws[0].vertices) {
        right = v.x > right ? v.x : right;
    }
    EXPECT_FLOAT_EQ(right, 640.0f);
    // The cut at x = 640 replaces the corner at 700 by two points, (640, 100) and (640, 160), the
    // second on the slanted side from (700, 100) to (600, 200). With the two corners at 600 that
    // makes four vertices, hence a fan.
    EXPECT_EQ(fake.draws[0].vertices.size(), 4u);
}

TEST_F(GlideTest, TrianglesAreCulledByTheirWindingAndQuadsDrawnAsFans) {
    Open();
    ClearLog();
    // The cross product of the sides from the first corner is 40 x 40 - 0 x 0 = 1600, a positive
    // winding, so KVX_CULL_POSITIVE removes the triangle and KVX_CULL_NEGATIVE lets it through.
    const std::vector<Vertex> clockwise = {{10, 10, 0, 0.5f}, {50, 10, 0, 0.5f}, {10, 50, 0, 0.5f}};
    driver->KVXcull(KVX_CULL_POSITIVE);
    DrawPrimitive(KVX_PRIM_TRIANGLE, clockwise);
    EXPECT_TRUE(fake.draws.empty());
    driver->KVXcull(KVX_CULL_NEGATIVE);
    DrawPrimitive(KVX_PRIM_TRIANGLE, clockwise);
    ASSERT_EQ(fake.draws.size(), 1u);
    EXPECT_EQ(fake.draws[0].kind, "triangle");
    // Wound the same way as the triangle, so it passes the cull mode still in force. A quad is a
    // fan even when nothing is clipped, whereas the uncut triangle above stays a triangle.
    DrawPrimitive(KVX_PRIM_QUAD,
                  {{10, 10, 0, 0.5f}, {50, 10, 0, 0.5f}, {50, 50, 0, 0.5f}, {10, 50, 0, 0.5f}});
    ASSERT_EQ(fake.draws.size(), 2u);
    EXPECT_EQ(fake.draws[1].kind, "fan");
    EXPECT_EQ(fake.draws[1].vertices.size(), 4u);
    EXPECT_TRUE(fake.Called("grDrawVertexArrayContiguous(0,4,64)"));
}

TEST_F(GlideTest, FlatColourGoesFromTheFirstVertexToTheOthers) {
    Open();
    driver->KVXcolor(KVX_COLOR_FLAT);
    ClearLog();
    // Written out because DrawPrimitive takes positions only, and this line needs a colour of its
    // own for each vertex. Scene, object and primitive are opened in this order and closed in
    // reverse.
    driver->KVXbeginScene();
    driver->KVXbeginObject(0);
    driver->KVXbeginPrimitive(KVX_PRIM_LINE);
    driver->KVXvertexColor(1, 1, 0, 0);
    driver->KVXvertex(10, 10, 0, 0.5f);
    driver->KVXvertexColor(1, 0, 1, 0);
    driver->KVXvertex(700, 10, 0, 0.5f); // clipped
    driver->KVXendPrimitive();
    driver->KVXendObject();
    driver->KVXendScene();
    ASSERT_EQ(fake.draws.size(), 1u);
    EXPECT_EQ(fake.draws[0].kind, "line");
    // The second vertex was given green but must arrive red, and so must the end point that
    // clipping creates at x = 640.
    for (const KVXglideVertex& v : fake.draws[0].vertices) {
        EXPECT_FLOAT_EQ(v.r, 255.0f);
        EXPECT_FLOAT_EQ(v.g, 0.0f);
    }
    EXPECT_FLOAT_EQ(fake.draws[0].vertices[1].x, 640.0f);
}

TEST_F(GlideTest, TexturedCoordinatesArePremultipliedAndScaledByTheTexturesSides) {
    Open();
    const int texture = MakeTexture("wide", 64, 16); // aspect 4: t spans 63
    driver->KVXselectTexture(0, texture);
    driver->KVXfill(KVX_FILL_TEXTURED);
    driver->KVXtexCoord(0, 0.5f, 1.0f);
    driver->KVXtexCoord(1, 0.25f, 0.75f);
    ClearLog();
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    ASSERT_EQ(fake.draws.size(), 1u);
    const KVXglideVertex& v = fake.draws[0].vertices[0];
    // Glide's coordinates run to 255 along the longer side and in proportion along the shorter: 64
    // by 16 gives 255 and 63. Each is also multiplied by the vertex's 0.5, so s0 is 63.75 and t0
    // is 31.5.
    EXPECT_FLOAT_EQ(v.s0, 0.5f * 0.5f * 255.0f);
    EXPECT_FLOAT_EQ(v.t0, 1.0f * 0.5f * 63.0f);
    // Stage 1, for which this test selects no texture, keeps its coordinates as given, neither
    // multiplied nor scaled.
    EXPECT_FLOAT_EQ(v.s1, 0.25f);
    EXPECT_FLOAT_EQ(v.t1, 0.75f);
}

} // namespace
