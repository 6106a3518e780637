// Triangle submission on the recording driver: what is dropped, sent whole or clipped into a
// fan, and the vertex values the driver receives.
#include "tests/core/engine/RenderViewFixture.h"

namespace {

// Sends one triangle at a time through SubmitPolygon and reads the recording driver's log to see
// what came out: how many primitives, in what order a vertex is described, and where a clipped fan
// begins. The expected numbers follow from a near plane at z = 1, a far plane at z = 6000 and a
// 640 x 480 screen.
class PolygonSubmitTest : public RenderViewTest {};

// A polygon left with n corners goes out as n - 2 separate triangles. When near and far are both
// crossed, the near plane swaps corner 0 for two points and the far plane swaps corner 2 for two
// more, so 5 corners give 3 primitives. The plane x = z only rejects: a triangle partly beyond it
// is sent whole.
TEST_F(PolygonSubmitTest, ClippingDecidesHowManyTrianglesReachTheDriver) {
    struct Case {
        const char* what;
        ClipVertex v[3];
        size_t primitives;
    } cases[] = {
        {"inside", {At(-1, -1, 10), At(1, -1, 10), At(0, 1, 10)}, 1},
        {"beyond far", {At(-1, -1, 7000), At(1, -1, 7000), At(0, 1, 6500)}, 0},
        {"right of x = z", {At(20, 0, 10), At(30, 1, 10), At(25, -1, 10)}, 0},
        {"partly right of x = z", {At(5, 0, 10), At(30, 1, 10), At(25, -1, 10)}, 1},
        {"one corner behind the eye", {At(0, 0, -5), At(-1, -1, 10), At(1, -1, 10)}, 2},
        {"one corner nearer than near", {At(0, 0, 0.5f), At(-1, -1, 10), At(1, -1, 10)}, 2},
        {"one corner beyond far", {At(0, 0, 7000), At(-1, -1, 10), At(1, -1, 10)}, 2},
        {"two corners behind the eye", {At(0, 0, -5), At(-1, -1, -5), At(1, -1, 10)}, 1},
        {"crossing near and far", {At(0, 0, -5), At(1, 1, 100), At(-1, 1, 7000)}, 3},
        {"all behind the eye", {At(0, 0, -5), At(-1, -1, -5), At(1, -1, -1)}, 0},
    };
    for (const Case& c : cases) {
        ClearCalls();
        InObject([&] { view->SubmitPolygon(c.v[0], c.v[1], c.v[2]); });
        EXPECT_EQ(Count("KVXbeginPrimitive(2) = 3"), c.primitives) << c.what;
        EXPECT_EQ(Count("KVXendPrimitive() = 1"), c.primitives) << c.what;
        EXPECT_EQ(Count("KVXvertex("), 3 * c.primitives) << c.what;
    }
}

TEST_F(PolygonSubmitTest, EachVertexSendsColourThenTextureThenPosition) {
    ClipVertex v[3] = {At(-2, -2, 20, 0.25f, 0.5f), At(2, -2, 20), At(0, 2, 40)};
    v[0].a = 0.5f;
    v[0].r = 0.25f;
    v[0].g = 0.75f;
    v[0].b = 0.125f;
    InObject([&] { view->SubmitPolygon(v[0], v[1], v[2]); });
    // The corner (-2, -2, 20) lands on x = 320 - 320 * 2 / 20 = 288 and y = 240 - 240 * 2 / 20 =
    // 216, with depth 20 / 6000 and w 1 / 20.
    EXPECT_TRUE(
        CallsInOrder({"KVXbeginPrimitive(2) = 3", "KVXvertexColor(0.5, 0.25, 0.75, 0.125) = 1",
                      "KVXtexCoord(0, 0.25, 0.5) = 1", "KVXvertex(288, 216, 0.00333333, 0.05) = 1",
                      "KVXvertexColor(1, 1, 1, 1) = 1", "KVXtexCoord(0, 0, 0) = 1",
                      "KVXvertex(352, 216, 0.00333333, 0.05) = 2",
                      "KVXvertex(320, 252, 0.00666667, 0.025) = 3", "KVXendPrimitive() = 1"}));
}

TEST_F(PolygonSubmitTest, TheClippedCornerReachesTheDriverOnTheNearPlane) {
    const ClipVertex v[3] = {At(0, 0, -1, 0.0f, 0.0f), At(1, 0, 3, 1.0f, 0.5f),
                             At(-1, 0, 3, 0.0f, 1.0f)};
    InObject([&] { view->SubmitPolygon(v[0], v[1], v[2]); });
    // The fan starts at the crossing of edge 0 -> 1: z = 1, so depth 1/6000 and w 1.
    EXPECT_TRUE(CallsInOrder({"KVXbeginPrimitive(2) = 3", "KVXtexCoord(0, 0.5, 0.25) = 1",
                              "KVXvertex(480, 240, 0.000166667, 1) = 1"}));
    EXPECT_EQ(Count("KVXbeginPrimitive(2) = 3"), 2u);
}

} // namespace
