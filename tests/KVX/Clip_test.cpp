// The clip rectangle, outcodes, rejection, culling and the edge clipper.
#include "RecorderFixture.h"

#include "KVX/KVXprimitive.h"

namespace {

// Reads the clip back as pixels; flag 0 asks for four integers, while flag 1, used in the
// reopening test, asks for fractions. The -1 fill matches no expected clip, so a call that writes
// nothing shows up as a mismatch.
std::vector<int> ClipParam(KVXdriver* driver) {
    int32_t r[4] = {-1, -1, -1, -1};
    driver->KVXgetParam(KVX_PARAM_CLIP_RECT, 0, r);
    return {r[0], r[1], r[2], r[3]};
}

} // namespace

// The stored right and bottom are the last pixels inside, so an exclusive 640 x 480 reads back as
// 639 and 479, while a right of 100 stays 100. A rectangle that leaves nothing is refused and sets
// the clip to all zeros, where KVXclipRectNorm keeps the old one.
TEST_F(RecorderTest, ClipRectanglesStayInsideTheBuffer) {
    EXPECT_EQ(ClipParam(driver), std::vector<int>({0, 0, 639, 479})); // the first opening
    const struct {
        const char* what;
        KVXrect r;
        int result;
        std::vector<int> clip;
    } cases[] = {
        {"whole screen, exclusive", {0, 0, 640, 480}, 1, {0, 0, 639, 479}},
        {"past every edge", {-50, -50, 5000, 5000}, 1, {0, 0, 639, 479}},
        {"inside", {10, 20, 100, 200}, 1, {10, 20, 100, 200}},
        {"wholly outside", {700, 10, 800, 20}, 0, {0, 0, 0, 0}},
        {"inverted", {100, 100, 10, 10}, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(driver->KVXclipRect(&c.r), c.result);
        // A success must leave no report behind: a stray one would break the exact count of one in
        // the next ExpectReport.
        if (c.result == 0) {
            ExpectReport(KVX_ERR_INVALID_COORDINATES_VALUES, KVX_ERRCLASS_VALUE);
        }
        EXPECT_EQ(ClipParam(driver), c.clip);
    }
    EXPECT_EQ(driver->KVXclipRect(nullptr), 0);
    ExpectReport(KVX_ERR_INVALID_COORDINATES_VALUES, KVX_ERRCLASS_VALUE);
}

// Row order matters here, because all rows run on one driver and a refused call leaves the clip as
// it was. Both refused rows therefore expect the pixels of "right half". Fractions scale by the
// full size, 0.25 * 640 = 160 and 0.75 * 480 = 360, and the far edge is then held to 639 or 479.
TEST_F(RecorderTest, ClipRectNormValidatesAndClamps) {
    const struct {
        const char* what;
        float l, t, r, b;
        int result;
        std::vector<int> clip;
    } cases[] = {
        {"whole", 0, 0, 1, 1, 1, {0, 0, 639, 479}},
        {"clamped", -1, -1, 2, 2, 1, {0, 0, 639, 479}},
        {"right half", 0.5f, 0, 1, 1, 1, {320, 0, 639, 479}},
        {"left over right", 0.5f, 0, 0.25f, 1, 0, {320, 0, 639, 479}},
        {"empty height", 0, 0.5f, 1, 0.5f, 0, {320, 0, 639, 479}},
        {"quarter", 0.25f, 0.25f, 0.75f, 0.75f, 1, {160, 120, 480, 360}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(driver->KVXclipRectNorm(c.l, c.t, c.r, c.b), c.result);
        if (c.result == 0) {
            ExpectReport(KVX_ERR_INVALID_COORDINATES_VALUES, KVX_ERRCLASS_VALUE);
        }
        EXPECT_EQ(ClipParam(driver), c.clip);
    }
}

// The clip survives a reopening as fractions and its pixels are worked out again for the new size.
// With 0.5 as left and top, 320 x 240 gives 160 and 120, and 1280 x 960 gives 640 and 480, so
// passing through the small screen loses nothing.
TEST_F(RecorderTest, ReopeningKeepsTheClipFractions) {
    driver->KVXopenScreen(1280, 960, 0, 0, KVX_SCREEN_WINDOWED);
    EXPECT_EQ(ClipParam(driver), std::vector<int>({0, 0, 1279, 959})); // the first clip grows
    driver->KVXopenScreen(640, 480, 0, 0, KVX_SCREEN_WINDOWED);
    driver->KVXclipRectNorm(0.5f, 0.5f, 1, 1);
    ASSERT_EQ(ClipParam(driver), std::vector<int>({320, 240, 639, 479}));
    driver->KVXopenScreen(320, 240, 0, 0, KVX_SCREEN_WINDOWED);
    EXPECT_EQ(ClipParam(driver), std::vector<int>({160, 120, 319, 239}));
    driver->KVXopenScreen(1280, 960, 0, 0, KVX_SCREEN_WINDOWED);
    EXPECT_EQ(ClipParam(driver), std::vector<int>({640, 480, 1279, 959}));
    float fractions[4] = {};
    // Flag 1 fills floats instead of integers. The right edge must read 1.0 and not 639 / 640, or
    // the clip would fall short of the edge on a larger screen.
    driver->KVXgetParam(KVX_PARAM_CLIP_RECT, 1, fractions);
    EXPECT_FLOAT_EQ(fractions[0], 0.5f);
    EXPECT_FLOAT_EQ(fractions[2], 1.0f); // as asked: the far edge stays the far edge
}

namespace {

// Takes inclusive pixel edges. The 1000s are larger than the coordinates used in these tests, so
// the rectangle is kept as given.
KVXclipRect Clip(int l, int t, int r, int b) {
    KVXclipRect clip;
    clip.SetPixels({l, t, r, b}, 1000, 1000);
    return clip;
}

// The default z and w of 0.5 lie inside both depth ranges, so the outcode depends on x and y alone
// unless a test passes its own depth.
KVXprimVertex At(float x, float y, float z = 0.5f, float w = 0.5f) {
    KVXprimVertex v = {};
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = w;
    return v;
}

} // namespace

// All four edges belong to the inside: 10 and 100 give no bit, while 9.5 and 100.5 do, so
// positions are compared without rounding to pixels. A point past two edges, such as (101, 101),
// carries both bits.
TEST(PrimitiveTest, Outcodes) {
    const KVXclipRect clip = Clip(10, 10, 100, 100);
    const struct {
        float x, y, z, w;
        // Picks whether z or w is tested; the W rows pass z = 7 to show that it is then ignored.
        // The two depth bits also change sides: above 1 sets KVX_OUT_DEPTH_4 for z but
        // KVX_OUT_DEPTH_5 for w, and below 0 the reverse.
        KVXdepthRange range;
        uint32_t code;
    } cases[] = {
        {50, 50, 0.5f, 0.5f, KVX_DEPTHRANGE_Z, 0},
        {10, 10, 0, 0, KVX_DEPTHRANGE_Z, 0},
        {100, 100, 1, 1, KVX_DEPTHRANGE_Z, 0},
        {50, 9.5f, 0.5f, 0.5f, KVX_DEPTHRANGE_Z, KVX_OUT_TOP},
        {50, 100.5f, 0.5f, 0.5f, KVX_DEPTHRANGE_Z, KVX_OUT_BOTTOM},
        {5, 50, 0.5f, 0.5f, KVX_DEPTHRANGE_Z, KVX_OUT_LEFT},
        {101, 101, 0.5f, 0.5f, KVX_DEPTHRANGE_Z, KVX_OUT_RIGHT | KVX_OUT_BOTTOM},
        {50, 50, 1.0001f, 0.5f, KVX_DEPTHRANGE_Z, KVX_OUT_DEPTH_4},
        {50, 50, -0.1f, 0.5f, KVX_DEPTHRANGE_Z, KVX_OUT_DEPTH_5},
        {50, 50, 7, -0.1f, KVX_DEPTHRANGE_W, KVX_OUT_DEPTH_4},
        {50, 50, 7, 1.5f, KVX_DEPTHRANGE_W, KVX_OUT_DEPTH_5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KVXoutcode(c.x, c.y, c.z, c.w, clip, c.range), c.code) << c.x << "," << c.y;
    }
}

TEST(PrimitiveTest, RejectionAndCulling) {
    const KVXclipRect clip = Clip(0, 0, 100, 100);
    // KVXrejected gets the vertices without a clip rectangle, so the outcodes have to be filled in
    // here first.
    auto tri = [&](KVXprimVertex a, KVXprimVertex b, KVXprimVertex c) {
        std::vector<KVXprimVertex> v = {a, b, c};
        for (auto& p : v) {
            p.outcode = KVXoutcode(p.x, p.y, p.z, p.w, clip, KVX_DEPTHRANGE_Z);
        }
        return v;
    };
    // All three vertices lie left of the clip and share that bit, so the triangle can be dropped
    // whole.
    EXPECT_TRUE(KVXrejected(tri(At(-5, 0), At(-1, 50), At(-9, 90)).data(), 3));
    // No vertex is inside, yet the middle one is out on the right and the others on the left. With
    // no bit in common the triangle may still cross the screen and must be kept.
    EXPECT_FALSE(KVXrejected(tri(At(-5, 0), At(150, 50), At(-9, 90)).data(), 3));
    // Depth follows a harder rule than the edges: one vertex with z above 1 rejects the triangle,
    // though the other two are inside.
    EXPECT_TRUE(KVXrejected(tri(At(5, 5), At(50, 50, 1.0001f), At(9, 90)).data(), 3));

    // The cross product of the edges from the first vertex gives the sign: 10 * 10 - 0 * 0 = 100
    // here, -100 for the swapped order below, and 5 * 10 - 5 * 10 = 0 for the flat one. A zero is
    // culled by neither mode.
    const auto clockwise = tri(At(0, 0), At(10, 0), At(0, 10)); // on screen, y down
    const auto counter = tri(At(0, 0), At(0, 10), At(10, 0));
    const auto flat = tri(At(0, 0), At(5, 5), At(10, 10));
    EXPECT_GT(KVXcullSign(clockwise.data()), 0.0f);
    const struct {
        const std::vector<KVXprimVertex>* v;
        int mode;
        bool culled;
    } cases[] = {
        {&clockwise, KVX_CULL_POSITIVE, true}, {&clockwise, KVX_CULL_NEGATIVE, false},
        {&counter, KVX_CULL_NEGATIVE, true},   {&counter, KVX_CULL_POSITIVE, false},
        {&flat, KVX_CULL_POSITIVE, false},     {&flat, KVX_CULL_NEGATIVE, false},
        {&clockwise, KVX_CULL_NONE, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KVXculled(c.v->data(), c.mode), c.culled) << c.mode;
    }
}

// The offset moves the right cut past the last inclusive pixel: 639 + 1 = 640 in the first pass,
// 639 in the second.
TEST(PrimitiveTest, ClippingCutsAtTheLibrarysEdgesAndInterpolates) {
    const KVXclipRect clip = Clip(0, 0, 639, 479);
    for (float offset : {1.0f, 0.0f}) {
        SCOPED_TRACE(offset);
        const KVXclipEdges edges = KVXmakeClipEdges(clip, offset);
        // The clipper takes three vertices but can return more, and the result is read from this
        // same array, so both arrays need the full KVX_CLIP_VERTICES size.
        KVXclipVertex poly[KVX_CLIP_VERTICES] = {};
        KVXclipVertex work[KVX_CLIP_VERTICES];
        const float xs[3] = {0, 1000, 0}, ys[3] = {0, 0, 100};
        for (int i = 0; i < 3; ++i) {
            poly[i].x = xs[i];
            poly[i].y = ys[i];
            // Because the attribute equals x at the corners, it must still equal x at a cut point
            // if both are interpolated by the same factor.
            poly[i].attr[0] = xs[i]; // an attribute that follows x
            poly[i].outcode = KVXoutcode(xs[i], ys[i], 0.5f, 1, clip, KVX_DEPTHRANGE_Z);
        }
        // Only the vertex at x = 1000 is outside. The cut replaces it with two points, one on each
        // side that met there, so three vertices become four.
        ASSERT_EQ(KVXclipPolygon(poly, 3, work, edges), 4);
        float maxX = 0;
        for (int i = 0; i < 4; ++i) {
            maxX = std::max(maxX, poly[i].x);
            EXPECT_FLOAT_EQ(poly[i].attr[0], poly[i].x);
        }
        EXPECT_FLOAT_EQ(maxX, 639.0f + offset);
    }
}

TEST(PrimitiveTest, ClippingDropsWhatLeavesNothingOrWouldOverflow) {
    const KVXclipRect clip = Clip(0, 0, 99, 99);
    const KVXclipEdges edges = KVXmakeClipEdges(clip, 1.0f);
    // Clears each vertex before filling it, so nothing from an earlier polygon stays behind, and
    // sets the outcode the clipper depends on.
    auto load = [&](KVXclipVertex* v, std::initializer_list<std::pair<float, float>> points) {
        int n = 0;
        for (const auto& p : points) {
            v[n] = {};
            v[n].x = p.first;
            v[n].y = p.second;
            v[n].outcode = KVXoutcode(p.first, p.second, 0.5f, 1, clip, KVX_DEPTHRANGE_Z);
            ++n;
        }
        return n;
    };
    KVXclipVertex poly[KVX_CLIP_VERTICES];
    KVXclipVertex work[KVX_CLIP_VERTICES];
    // A quad over every edge gains one vertex an edge: 8 fit.
    int n = load(poly, {{50, -50}, {150, 50}, {50, 150}, {-50, 50}});
    // The cuts meet in pairs on the corners of the 0 to 100 square; the side from (50, -50) to
    // (150, 50), for example, crosses both the top and the right edge at (100, 0). The count of 8
    // includes these repeated points.
    EXPECT_EQ(KVXclipPolygon(poly, n, work, edges), 8);
    // A crossed-over quad that weaves across the edges is dropped, never overrun.
    n = load(poly, {{-500, -10}, {600, 200}, {600, -10}, {-500, 200}});
    const int kept = KVXclipPolygon(poly, n, work, edges);
    // The check is on the bound, which is the size of both arrays, and not on an exact count.
    EXPECT_LE(kept, KVX_CLIP_VERTICES);
    // A line half outside keeps its inside part.
    KVXclipVertex line[2];
    load(line, {{50, 50}, {250, 50}});
    // Lines are cut in place without a work array. The outer end moves to 99 + 1 = 100, and the
    // count stays 2.
    ASSERT_EQ(KVXclipLine(line, edges), 2);
    EXPECT_FLOAT_EQ(line[1].x, 100.0f);
    load(line, {{-50, 50}, {-10, 60}});
    EXPECT_EQ(KVXclipLine(line, edges), 0);
}

// Follows the edge rule through the whole driver. The slanted side from (700, 10) to (600, 110)
// reaches x = 640 after 0.6 of its length, at y = 10 + 60 = 70. The scene, object and primitive
// are opened in that order, and the draw is in the log once the primitive ends.
TEST_F(RecorderTest, TriangleBeyondTheRightEdgeIsClippedAtRightPlusOne) {
    driver->KVXbeginScene();
    driver->KVXbeginObject(0);
    driver->KVXbeginPrimitive(KVX_PRIM_TRIANGLE);
    driver->KVXvertex(600, 10, 0.5f, 1);
    driver->KVXvertex(700, 10, 0.5f, 1);
    driver->KVXvertex(600, 110, 0.5f, 1);
    driver->KVXendPrimitive();
    EXPECT_TRUE(LogHas("draw triangle 4 state 0x000080 texture -1 (600, 10) (640, 10) (640, 70) "
                       "(600, 110)"))
        << KVXrecorderLog();
}
