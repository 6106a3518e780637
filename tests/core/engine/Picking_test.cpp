// Picking in the render walk: which body and face lie under the pointer, at what depth, and the
// texture coordinates there.
#include "tests/core/engine/RenderViewFixture.h"

#include <vector>

namespace {

struct Placed {
    float z;
    bool backFacing;
    bool twoSided;
    bool noPick;
};

class PickingTest : public RenderViewTest {
  public:
    void SetUp() override {
        RenderViewTest::SetUp();
        oneSided = Material(false);
        twoSided = Material(true);
    }
    // A frame that picks at (x, y).
    void PickFrame(float x, float y) {
        GlobalPick.pickView = view.get();
        GlobalPick.pick.pointerX = x;
        GlobalPick.pick.pointerY = y;
        Frame();
    }
    // The triangle (100, 100), (100, 200), (200, 200), facing the viewer or turned away.
    BodyInstance* Place(const Placed& p) {
        const ScreenPoint front[3] = {{100, 100, p.z}, {100, 200, p.z}, {200, 200, p.z}};
        const ScreenPoint back[3] = {{100, 100, p.z}, {200, 200, p.z}, {100, 200, p.z}};
        BodyInstance* body =
            AddTriangle(p.backFacing ? back : front, p.twoSided ? twoSided : oneSided);
        if (body != nullptr) {
            body->noPick = p.noPick ? 1 : 0;
        }
        return body;
    }

    int oneSided = 0;
    int twoSided = 0;
};

TEST_F(PickingTest, ThePickIsTheNearestFaceUnderThePointer) {
    struct Case {
        const char* what;
        std::vector<Placed> bodies;
        float x, y;
        int hit; // index into bodies, -1 for none
        float depth;
    } cases[] = {
        {"inside", {{50, false, false, false}}, 120, 180, 0, 50},
        {"outside", {{50, false, false, false}}, 300, 300, -1, 0},
        // On an edge the pointer is inside when the edge is a left or top one, as the driver
        // fills a pixel whose centre is on it.
        {"on the first edge, a left one", {{50, false, false, false}}, 100, 150, 0, 50},
        {"on the second edge, a bottom one", {{50, false, false, false}}, 150, 200, -1, 0},
        {"on the third edge, a right one", {{50, false, false, false}}, 150, 150, -1, 0},
        {"back face, one-sided", {{50, true, false, false}}, 120, 180, -1, 0},
        {"back face, two-sided", {{50, true, true, false}}, 120, 180, 0, 50},
        {"front face, two-sided", {{50, false, true, false}}, 120, 180, 0, 50},
        {"the nearer of two, listed second",
         {{80, false, false, false}, {40, false, false, false}},
         120,
         180,
         1,
         40},
        {"the nearer of two, listed first",
         {{40, false, false, false}, {80, false, false, false}},
         120,
         180,
         0,
         40},
        {"equal depths keep the first",
         {{60, false, false, false}, {60, false, false, false}},
         120,
         180,
         0,
         60},
        {"a no-pick body in front",
         {{80, false, false, false}, {40, false, false, true}},
         120,
         180,
         0,
         80},
        {"a no-pick body alone", {{40, false, false, true}}, 120, 180, -1, 0},
    };
    for (const Case& c : cases) {
        world->Clear();
        std::vector<BodyInstance*> bodies;
        for (const Placed& p : c.bodies) {
            bodies.push_back(Place(p));
            ASSERT_NE(bodies.back(), nullptr);
        }
        PickFrame(c.x, c.y);
        const PickResult& pick = GlobalPick.pick;
        if (c.hit < 0) {
            EXPECT_EQ(pick.object, nullptr) << c.what;
            EXPECT_EQ(pick.face, nullptr) << c.what;
            EXPECT_EQ(pick.depth, PICK_NO_HIT) << c.what;
            continue;
        }
        BodyInstance* expected = bodies[static_cast<size_t>(c.hit)];
        EXPECT_EQ(pick.object, expected) << c.what;
        EXPECT_EQ(pick.face, &expected->mesh->Faces()[0]) << c.what;
        EXPECT_EQ(pick.node, 0) << c.what;
        EXPECT_NEAR(pick.depth, c.depth, 1e-3) << c.what;
        EXPECT_EQ(pick.corner[0].screenX, 100.0f) << c.what;
        EXPECT_EQ(pick.corner[2].screenY, 200.0f) << c.what;
    }
}

// Two faces sharing an edge: a pointer on an edge belongs to the face right of or below it, as
// the driver fills a pixel whose centre lies there, so the seam between two faces picks exactly
// one of them and the outer right and bottom edges none.
TEST_F(PickingTest, APointerOnAnEdgeBelongsToTheFaceRightOfOrBelowIt) {
    struct Case {
        const char* what;
        float x, y;
        int face; // -1 for none
    } cases[] = {
        {"on the seam", 150, 150, 1},
        {"just left of the seam", 149, 150, 0},
        {"on the left edge", 100, 150, 0},
        {"on the top edge", 150, 100, 1},
        {"on the shared top-left corner", 100, 100, 1},
        {"on the right edge", 200, 150, -1},
        {"on the bottom edge", 150, 200, -1},
        {"on the far corner of the seam", 200, 200, -1},
    };
    for (const bool backFacing : {false, true}) {
        world->Clear();
        // The square from (100, 100) to (200, 200), cut along its diagonal; seen from behind
        // the same pixels belong to the same faces.
        const ScreenPoint c[4] = {{100, 100, 50}, {100, 200, 50}, {200, 200, 50}, {200, 100, 50}};
        const ScreenPoint lower[3] = {c[0], backFacing ? c[2] : c[1], backFacing ? c[1] : c[2]};
        const ScreenPoint upper[3] = {c[0], backFacing ? c[3] : c[2], backFacing ? c[2] : c[3]};
        BodyInstance* faces[2] = {AddTriangle(lower, twoSided), AddTriangle(upper, twoSided)};
        ASSERT_NE(faces[0], nullptr);
        ASSERT_NE(faces[1], nullptr);
        for (const Case& k : cases) {
            PickFrame(k.x, k.y);
            EXPECT_EQ(GlobalPick.pick.object, k.face < 0 ? nullptr : faces[k.face])
                << k.what << (backFacing ? ", from behind" : "");
        }
    }
}

TEST_F(PickingTest, AFaceReachingBehindTheNearPlaneIsNotPicked) {
    ASSERT_NE(AddTriangle({{100, 100, 0.5f}, {100, 200, 50}, {200, 200, 50}}, oneSided), nullptr);
    PickFrame(120, 180);
    EXPECT_EQ(GlobalPick.pick.object, nullptr);
    EXPECT_EQ(Count("KVXbeginPrimitive(2) = 3"), 2u) << "it is still drawn, clipped";
}

TEST_F(PickingTest, WithoutAPickViewNothingIsPickedOrReset) {
    BodyInstance* body = Place({50, false, false, false});
    PickFrame(120, 180);
    ASSERT_EQ(GlobalPick.pick.object, body);
    GlobalPick.pickView = nullptr;
    GlobalPick.pick.depth = 5.0f;
    Frame();
    EXPECT_EQ(GlobalPick.pick.object, nullptr);
    EXPECT_EQ(GlobalPick.pick.depth, 5.0f);
}

// Corners (screen x, screen y, view z) and the pointer; uv of corners 0, 1, 2.
TEST(PickTexCoords, InterpolateWithPerspective) {
    struct Corner {
        float x, y, z;
    };
    struct Case {
        const char* what;
        Corner c[3];
        float px, py, depth;
        float u, v;
    } cases[] = {
        {"corner 0", {{0, 0, 10}, {100, 0, 40}, {0, 100, 20}}, 0, 0, 10, 0.0f, 1.0f},
        {"corner 1", {{0, 0, 10}, {100, 0, 40}, {0, 100, 20}}, 100, 0, 40, 1.0f, 0.5f},
        {"corner 2", {{0, 0, 10}, {100, 0, 40}, {0, 100, 20}}, 0, 100, 20, 0.25f, 0.0f},
        {"flat, at the centroid",
         {{0, 0, 10}, {90, 0, 10}, {0, 90, 10}},
         30,
         30,
         10,
         1.25f / 3.0f,
         1.5f / 3.0f},
        // Half way along edge 0 -> 1 on screen is a quarter of the way in depth-corrected u.
        {"edge 0 -> 1, half way on screen",
         {{0, 0, 10}, {100, 0, 30}, {0, 100, 10}},
         50,
         0,
         15,
         0.25f,
         0.875f},
        {"edge-on", {{0, 0, 10}, {50, 50, 20}, {100, 100, 30}}, 50, 50, 20, 0.0f, 1.0f},
    };
    EngineFace face = {};
    const float uv[6] = {0.0f, 1.0f, 1.0f, 0.5f, 0.25f, 0.0f};
    for (int i = 0; i < 6; ++i) {
        face.uv[i] = uv[i];
    }
    for (const Case& c : cases) {
        PickResult pick;
        pick.face = &face;
        pick.pointerX = c.px;
        pick.pointerY = c.py;
        pick.depth = c.depth;
        for (int k = 0; k < 3; ++k) {
            pick.corner[k].screenX = c.c[k].x;
            pick.corner[k].screenY = c.c[k].y;
            pick.corner[k].w = 1.0f / c.c[k].z;
        }
        float u = -1.0f;
        float v = -1.0f;
        pick.GetTexCoords(&u, &v);
        EXPECT_NEAR(u, c.u, 1e-5) << c.what;
        EXPECT_NEAR(v, c.v, 1e-5) << c.what;
    }
    PickResult none;
    float u = -1.0f;
    float v = -1.0f;
    none.GetTexCoords(&u, &v);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
}

} // namespace
