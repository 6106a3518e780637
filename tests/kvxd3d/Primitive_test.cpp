// The Direct3D driver's drawing routines, the clipper and the submission of primitives.
#include "DriverFixture.h"

#include "KVX/KVXd3d/KVXd3dClipping.h"
#include "KVX/KVXd3d/KVXd3dDriver.h"
#include "KVX/KVXd3d/KVXd3dFormats.h"

namespace {

using PrimitiveTest = DriverTest;

// static_cast does no run-time check, so the fixture's driver must really be a KVXd3dDriver. The
// tests go through this to reach RoutineFor and FogTable.
KVXd3dDriver& D3d(KVXdriver* driver) {
    return *static_cast<KVXd3dDriver*>(driver);
}

// Builds a state word from zero, so a field that has no parameter here stays 0. The arguments are
// raw field values in the order of the columns in the table below; Word(1, 0, 2, 1, 0, 1, 0), for
// instance, is fill 1, combine 2, opacity 1 and source factor 1.
KVXrenderState Word(int fill, int color, int combine, int opacity, int blend, int source,
                    int destination) {
    KVXrenderState w = 0;
    // KVXsetField hands back the changed word, so each result has to be stored before the next
    // field is set.
    w = KVXsetField(w, KVX_FIELD_FILL, fill);
    w = KVXsetField(w, KVX_FIELD_COLOR, color);
    w = KVXsetField(w, KVX_FIELD_COLORCOMBINE, combine);
    w = KVXsetField(w, KVX_FIELD_OPACITY, opacity);
    w = KVXsetField(w, KVX_FIELD_BLEND, blend);
    w = KVXsetField(w, KVX_FIELD_BLENDSRC, source);
    return KVXsetField(w, KVX_FIELD_BLENDDST, destination);
}

// RoutineFor maps a word to a member function without drawing anything. The rows pin down which
// field decides: with fill 0 the combine value 4 still draws plain and 5 draws nothing, while with
// fill 1 the combine values 0 to 3 each pick their own routine and 4 draws nothing. Blend factors
// that leave the target unchanged, or lie outside the accepted values, override the rest.
TEST_F(PrimitiveTest, TheRoutineTableSelectsByThePathBits) {
    OpenWindowed();
    const KVXd3dDriver& d = D3d(driver);
    struct Case {
        KVXrenderState word;
        KVXd3dRoutine routine;
    } cases[] = {
        {Word(0, 0, 0, 0, 0, 1, 0), &KVXd3dDriver::DrawPlain},
        {Word(0, 1, 4, 1, 1, 5, 5), &KVXd3dDriver::DrawPlain},
        {Word(0, 0, 5, 0, 0, 1, 0), &KVXd3dDriver::DrawNothing},
        {Word(1, 0, 0, 1, 0, 1, 0), &KVXd3dDriver::DrawTexture},
        {Word(1, 1, 1, 0, 1, 2, 3), &KVXd3dDriver::DrawModulate},
        {Word(1, 0, 2, 1, 0, 1, 0), &KVXd3dDriver::DrawBlendPasses},
        {Word(1, 0, 3, 0, 0, 1, 0), &KVXd3dDriver::DrawAddPasses},
        {Word(1, 0, 3, 1, 0, 1, 0), &KVXd3dDriver::DrawNothing}, // add with colour keys
        {Word(1, 0, 4, 0, 0, 1, 0), &KVXd3dDriver::DrawNothing},
        {Word(0, 0, 0, 0, 1, 0, 1), &KVXd3dDriver::DrawNothing}, // ZERO, ONE changes nothing
        {Word(0, 0, 0, 0, 0, 0, 1), &KVXd3dDriver::DrawNothing}, // with blending off too
        {Word(0, 0, 0, 0, 1, 6, 0), &KVXd3dDriver::DrawNothing},
        {Word(0, 0, 0, 0, 1, 1, 7), &KVXd3dDriver::DrawNothing},
        {Word(0, 0, 0, 0, 1, 1, 1) | 0xFFE000u, &KVXd3dDriver::DrawPlain}, // higher bits ignored
    };
    for (const Case& c : cases) {
        // The comparison yields only true or false, so the word is printed in hex to show which
        // row failed.
        EXPECT_TRUE(d.RoutineFor(c.word) == c.routine) << std::hex << c.word;
    }
}

// Makes a vertex whose u follows x (50 gives 0.5, 150 gives 1.5) and whose v is constant, so that
// interpolated values can be worked out by hand.
D3DTLVertex2 ClipVertex(float x, float y, uint32_t diffuse, float rhw, uint32_t outcode) {
    D3DTLVertex2 v = {};
    v.x = x;
    v.y = y;
    v.z = 0.5f;
    v.rhw = rhw;
    v.diffuse = diffuse;
    // The specular word carries two things: the fog byte in the top 8 bits, here 128, and the clip
    // outcode in the low bits. The shift binds tighter than the OR, and the constant is unsigned
    // because 0x80 shifted by 24 does not fit a signed int.
    v.specular = 0x80u << 24 | outcode;
    v.u0 = x / 100.0f;
    v.v0 = 0.25f;
    return v;
}

// The rectangle is given in inclusive pixels. With right = 99 and 1.0f as the second argument, the
// tests expect the cut at x = 100, the far side of the last pixel.
KVXclipEdges Edges(float left, float top, float right, float bottom) {
    KVXclipRect clip;
    clip.left = left;
    clip.top = top;
    clip.right = right;
    clip.bottom = bottom;
    return KVXmakeClipEdges(clip, 1.0f);
}

// The array has room for KVX_CLIP_VERTICES, not 3, because KVXd3dClip works in place and can
// return more vertices than it was given. Here one corner is cut off and replaced by two points,
// (100, 10) on the top edge and (100, 35) on the slanted one, so 3 vertices become 4.
TEST(ClipperTest, CutsAtRightPlusOneWithPerspectiveCorrectAttributes) {
    // A triangle crossing the right edge of (0, 0, 99, 99): the cut lies at x = 100.
    D3DTLVertex2 v[KVX_CLIP_VERTICES] = {
        ClipVertex(50, 10, 0xFF000000, 1.0f, 0),
        ClipVertex(150, 10, 0xFFFF0000, 0.5f, KVX_OUT_RIGHT),
        ClipVertex(50, 60, 0xFF000000, 1.0f, 0),
    };
    KVXd3dClipMode mode;
    mode.textured = true;
    mode.iterated = true;
    const int n = KVXd3dClip(v, 3, mode, Edges(0, 0, 99, 99));
    ASSERT_EQ(n, 4);
    float maxX = 0;
    for (int i = 0; i < n; ++i) {
        maxX = std::max(maxX, v[i].x);
    }
    // Exact equality is intended: cut vertices must land on the edge itself, not merely near it.
    EXPECT_EQ(maxX, 100.0f);
    // On the top edge the cut is halfway: rhw 0.75, red (0 + 255 x 0.5) / 2 / 0.75 = 85,
    // u (0.5 + 1.5 x 0.5) / 2 / 0.75 = 0.8333.
    const D3DTLVertex2* cut = nullptr;
    // The cut is looked up by position, so the test does not depend on where the clipper puts it
    // in the output. The y test tells it from the other cut at y = 35.
    for (int i = 0; i < n; ++i) {
        if (v[i].x == 100.0f && v[i].y == 10.0f) {
            cut = &v[i];
        }
    }
    ASSERT_NE(cut, nullptr);
    EXPECT_FLOAT_EQ(cut->rhw, 0.75f);
    // Plain linear interpolation would give about 127 here, so 85 shows that colour is divided by
    // rhw as well as the texture coordinates.
    EXPECT_EQ((cut->diffuse >> 16) & 0xFF, 85u);
    EXPECT_EQ(cut->diffuse >> 24, 255u);
    EXPECT_NEAR(cut->u0, 0.8333f, 1e-4f);
    // Both ends have v = 0.25, and (0.25 + 0.25 x 0.5) / 2 / 0.75 is 0.25 again: a constant
    // attribute must survive the perspective division.
    EXPECT_FLOAT_EQ(cut->v0, 0.25f);
    EXPECT_EQ(cut->specular >> 24, 255u); // no fog: the fog byte says "none"
}

// The cut on the edge from (-20, 10) to (20, 10) lies halfway, and rhw is 1 throughout, so
// perspective plays no part and the expected values are simple averages.
TEST(ClipperTest, FlatColourFogAndLines) {
    D3DTLVertex2 v[KVX_CLIP_VERTICES] = {
        ClipVertex(-20, 10, 0xFF102030, 1.0f, KVX_OUT_LEFT),
        ClipVertex(20, 10, 0xFFFFFFFF, 1.0f, 0),
        ClipVertex(20, 30, 0xFFFFFFFF, 1.0f, 0),
    };
    // Both assignments replace the fog byte of 128 that ClipVertex set. The outcode has to be put
    // back for the first vertex; the second keeps 0, which marks it as inside.
    v[0].specular = 0u << 24 | KVX_OUT_LEFT;
    v[1].specular = 200u << 24;
    KVXd3dClipMode mode;
    mode.fog = true;
    // With iterated not set, the clipper must write this colour to each vertex it returns,
    // including the two that came in white.
    mode.flatColor = 0xFF102030;
    const int n = KVXd3dClip(v, 3, mode, Edges(0, 0, 99, 99));
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(v[i].diffuse, 0xFF102030u);
        EXPECT_GE(v[i].x, 0.0f);
    }
    // The first output vertex must be the cut on the edge from vertex 0 to vertex 1. The cut on
    // the closing edge, from fog 128 to fog 0, would give 64 instead.
    EXPECT_EQ(v[0].specular >> 24, 100u); // halfway between 0 and 200

    D3DTLVertex2 line[KVX_CLIP_VERTICES] = {ClipVertex(10, -10, 0, 1, KVX_OUT_TOP),
                                            ClipVertex(10, -5, 0, 1, KVX_OUT_TOP)};
    KVXd3dClipMode lineMode;
    lineMode.line = true;
    // Both ends lie above the top edge, so nothing is left, and a count of 0 tells the caller
    // there is nothing to draw.
    EXPECT_EQ(KVXd3dClip(line, 2, lineMode, Edges(0, 0, 99, 99)), 0);
}

// Each row submits one triangle and states how many device draws result. In a 100 x 100 window the
// clip runs from pixel 0 to 99, so geometry is cut at x = 100. One vertex at depth 1.0001 rejects
// the whole triangle, as depth is not clipped. A triangle with zero area has no winding, so it
// passes the culling test. A clipped triangle goes out as a fan, since it may have more than three
// corners.
TEST_F(PrimitiveTest, SubmissionRejectsCullsAndClips) {
    OpenWindowed(100, 100);
    driver->KVXcolor(KVX_COLOR_ITERATED);
    struct Case {
        const char* what;
        int cull;
        std::vector<Vertex> vertices;
        size_t draws;
        D3DPrimitiveType type;
        size_t count;
    } cases[] = {
        {"inside",
         0,
         {{10, 10, 0.5f, 1}, {50, 10, 0.5f, 1}, {10, 50, 0.5f, 1}},
         1,
         D3DPT_TRIANGLELIST,
         3},
        {"beyond the far plane",
         0,
         {{10, 10, 1.0001f, 1}, {50, 10, 0.5f, 1}, {10, 50, 0.5f, 1}},
         0,
         D3DPT_TRIANGLELIST,
         0},
        {"all left of the clip",
         0,
         {{-9, 10, 0, 1}, {-5, 10, 0, 1}, {-9, 50, 0, 1}},
         0,
         D3DPT_TRIANGLELIST,
         0},
        {"clockwise, culled positive",
         KVX_CULL_POSITIVE,
         {{10, 10, 0.5f, 1}, {50, 10, 0.5f, 1}, {10, 50, 0.5f, 1}},
         0,
         D3DPT_TRIANGLELIST,
         0},
        {"clockwise, culled negative",
         KVX_CULL_NEGATIVE,
         {{10, 10, 0.5f, 1}, {50, 10, 0.5f, 1}, {10, 50, 0.5f, 1}},
         1,
         D3DPT_TRIANGLELIST,
         3},
        {"degenerate",
         KVX_CULL_POSITIVE,
         {{10, 10, 0, 1}, {20, 10, 0, 1}, {30, 10, 0, 1}},
         1,
         D3DPT_TRIANGLELIST,
         3},
        {"crossing the right edge",
         0,
         {{10, 10, 0, 1}, {150, 10, 0, 1}, {10, 50, 0, 1}},
         1,
         D3DPT_TRIANGLEFAN,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Culling is set before the log is cleared, so the log holds what the submission alone
        // causes.
        driver->KVXcull(c.cull);
        ClearLog();
        DrawPrimitive(KVX_PRIM_TRIANGLE, c.vertices);
        ASSERT_EQ(fake.draws.size(), c.draws);
        // Guards the indexing below, because rejected rows leave the draw list empty.
        if (c.draws == 1) {
            EXPECT_EQ(fake.draws[0].type, c.type);
            EXPECT_EQ(fake.draws[0].vertices.size(), c.count);
            for (const D3DTLVertex2& v : fake.draws[0].vertices) {
                EXPECT_LE(v.x, 100.0f);
            }
        }
    }
    ClearLog();
    DrawPrimitive(KVX_PRIM_QUAD, {{10, 10, 0, 1}, {50, 10, 0, 1}, {50, 50, 0, 1}, {10, 50, 0, 1}});
    ASSERT_EQ(fake.draws.size(), 1u);
    EXPECT_EQ(fake.draws[0].type, D3DPT_TRIANGLEFAN);
    ClearLog();
    DrawPrimitive(KVX_PRIM_POINT, {{10, 10, 0, 1}});
    DrawPrimitive(KVX_PRIM_LINE, {{10, 10, 0, 1}, {50, 50, 0, 1}});
    // The log is not cleared between the point and the line, so a single draw of type line list
    // means that the point produced none.
    ASSERT_EQ(fake.draws.size(), 1u);
    EXPECT_EQ(fake.draws[0].type, D3DPT_LINELIST);
}

// The first argument of KVXvertexColor is alpha and the second is red, which lands in bits 16 to
// 23 of the diffuse word. Values are clamped to 0..1 and then rounded: 1.5 gives 255, -0.5 gives
// 0, and 0.5 x 255 = 127.5 gives 128.
TEST_F(PrimitiveTest, VertexColoursAndFlatColour) {
    OpenWindowed(100, 100);
    const std::vector<Vertex> triangle = {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}};
    struct Case {
        float value;
        uint32_t byte;
    } cases[] = {{1.5f, 255}, {1.0f, 255}, {0.0f, 0}, {0.5f, 128}, {-0.5f, 0}};
    for (const Case& c : cases) {
        ClearLog();
        driver->KVXvertexColor(1.0f, c.value, 0.0f, 0.0f);
        DrawPrimitive(KVX_PRIM_TRIANGLE, triangle);
        ASSERT_EQ(fake.draws.size(), 1u);
        EXPECT_EQ((fake.draws[0].vertices[0].diffuse >> 16) & 0xFF, c.byte) << c.value;
    }
    // Flat colour: three different colours, drawn in the first, clipped or not.
    for (float right : {50.0f, 150.0f}) {
        // With right = 50 the triangle is inside; with 150 it is cut at x = 100, where the new
        // vertices must also take the first vertex's colour and not a mixture.
        ClearLog();
        driver->KVXcolor(KVX_COLOR_FLAT);
        driver->KVXbeginScene();
        driver->KVXbeginObject(0);
        driver->KVXbeginPrimitive(KVX_PRIM_TRIANGLE);
        // A colour applies to the vertices that follow it, so it has to be set before each
        // KVXvertex call.
        driver->KVXvertexColor(1, 1, 0, 0);
        driver->KVXvertex(10, 10, 0, 1);
        driver->KVXvertexColor(1, 0, 1, 0);
        driver->KVXvertex(right, 10, 0, 1);
        driver->KVXvertexColor(1, 0, 0, 1);
        driver->KVXvertex(10, 50, 0, 1);
        driver->KVXendPrimitive();
        driver->KVXendObject();
        driver->KVXendScene();
        ASSERT_EQ(fake.draws.size(), 1u);
        for (const D3DTLVertex2& v : fake.draws[0].vertices) {
            EXPECT_EQ(v.diffuse, 0xFFFF0000u);
        }
        // The device always shades Gouraud; flat colour is the driver's copy.
        EXPECT_EQ(fake.draws[0].states[D3DRS_SHADEMODE], D3DSHADE_GOURAUD);
    }
}

// Blending colours over a texture takes two draws of the same triangle. Each recorded draw holds a
// snapshot of the states at that moment, while fake.renderStates shows what is in force now, which
// is how the test can look at each pass and at what remains afterwards.
TEST_F(PrimitiveTest, TwoPassBlendDrawsTheTextureThenTheColoursOverIt) {
    OpenWindowed(100, 100);
    const int texture = MakeTexture("wall", 16, 16);
    driver->KVXbuffer(KVX_BUFFER_BOTH);
    driver->KVXfill(KVX_FILL_TEXTURED);
    driver->KVXcolorCombine(KVX_COLORCOMBINE_BLEND);
    driver->KVXselectTexture(0, texture);
    ClearLog();
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}});
    ASSERT_EQ(fake.draws.size(), 2u);
    EXPECT_EQ(fake.draws[0].texture, "texture 16x16");
    // The first pass leaves depth alone although the buffer mode writes it. Had it stored its
    // depths, the second pass at equal depths would fail under a strict "less" comparison.
    EXPECT_EQ(fake.draws[0].states[D3DRS_ZWRITEENABLE], 0u);
    EXPECT_EQ(fake.draws[0].colorOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(fake.draws[1].texture, "");
    EXPECT_EQ(fake.draws[1].states[D3DRS_ZWRITEENABLE], 1u);
    EXPECT_EQ(fake.draws[1].states[D3DRS_ALPHABLENDENABLE], 1u);
    // The second pass gives colour x alpha + texture x (1 - alpha), using the alpha of the
    // vertices.
    EXPECT_EQ(fake.draws[1].states[D3DRS_SRCBLEND], D3DBLEND_SRCALPHA);
    EXPECT_EQ(fake.draws[1].states[D3DRS_DESTBLEND], D3DBLEND_INVSRCALPHA);
    // The driver's own state has blending off, so the passes must put the device back or the next
    // primitive would be blended.
    EXPECT_EQ(fake.renderStates[D3DRS_ALPHABLENDENABLE], 0u);

    driver->KVXcolorCombine(KVX_COLORCOMBINE_ADD);
    ClearLog();
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}});
    ASSERT_EQ(fake.draws.size(), 2u);
    EXPECT_EQ(fake.draws[1].states[D3DRS_SRCBLEND], D3DBLEND_ONE);
    EXPECT_EQ(fake.draws[1].states[D3DRS_DESTBLEND], D3DBLEND_ONE);

    // Modulate sets the stage once, and a plain primitive afterwards unbinds the texture.
    driver->KVXcolorCombine(KVX_COLORCOMBINE_MODULATE);
    ClearLog();
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}});
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}});
    // Two draws but one stage call: state 1 is the colour operation and 4 is modulate. The driver
    // remembers how the stage is set and skips calls that would change nothing.
    EXPECT_EQ(fake.CountCalls("SetTextureStageState(0,1,4)"), 1);
    driver->KVXfill(KVX_FILL_PLAIN);
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}});
    EXPECT_EQ(fake.draws.back().texture, "");
}

// The numbers are Direct3D render states: 23 depth function, 27 blend enable, 19 source factor, 28
// fog enable, 14 depth write. Going from table to vertex fog gives just one call to state 28,
// because both need fog enabled and differ only in how the driver fills the fog byte.
TEST_F(PrimitiveTest, SettersCallTheDeviceOnlyOnChange) {
    OpenWindowed();
    ClearLog();
    driver->KVXdepth(KVX_DEPTH_LESSEREQUAL);
    driver->KVXdepth(KVX_DEPTH_LESSEREQUAL);
    driver->KVXblendSrc(KVX_FACTOR_SRCALPHA);
    driver->KVXblend(KVX_BLEND_ENABLED);
    driver->KVXblend(KVX_BLEND_ENABLED);
    driver->KVXfog(KVX_FOG_TABLE);
    driver->KVXfog(KVX_FOG_VERTEX);
    driver->KVXbuffer(KVX_BUFFER_DEPTH);
    EXPECT_EQ(fake.CountCalls("SetRenderState(23,4)"), 1);
    EXPECT_EQ(fake.CountCalls("SetRenderState(27,1)"), 1);
    EXPECT_EQ(fake.CountCalls("SetRenderState(19,5)"), 1);
    EXPECT_EQ(fake.CountCalls("SetRenderState(28,1)"), 1);
    EXPECT_EQ(fake.CountCalls("SetRenderState(14,1)"), 1);
    EXPECT_FALSE(fake.Called("SetRenderState(11,"));
    driver->KVXopacity(KVX_OPACITY_COLORKEY);
    // Turning on colour keying has side effects beyond state 41: managed textures are evicted and
    // stage 0 is unbound, so that the next draw has to bind its texture again with its key.
    EXPECT_TRUE(fake.Called("EvictManagedTextures()"));
    EXPECT_TRUE(fake.Called("SetRenderState(41,1)"));
    EXPECT_TRUE(fake.Called("SetTexture(0,null)"));
    driver->KVXcull(KVX_CULL_NEGATIVE);
    // State 22 is the device's cull mode. It stays untouched because the driver culls by itself
    // before it submits.
    EXPECT_FALSE(fake.Called("SetRenderState(22,"));
}

// The three depths lie before, inside and beyond the fog range 0.25 to 0.5, so the fog byte goes
// from 255 (no fog) through a table entry to 0 (full fog).
TEST_F(PrimitiveTest, TableFogTakesTheEntryOfEachDepth) {
    OpenWindowed(100, 100);
    driver->KVXfogRange(0.25f, 0.5f);
    driver->KVXfog(KVX_FOG_TABLE);
    ClearLog();
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0.1f, 1}, {50, 10, 0.375f, 1}, {10, 50, 0.9f, 1}});
    ASSERT_EQ(fake.draws.size(), 1u);
    const uint8_t* table = D3d(driver).FogTable();
    EXPECT_EQ(fake.draws[0].vertices[0].specular >> 24, 255u);
    // 0.375 x 2047 = 767.6, which rounds to entry 768, the middle of the ramp.
    EXPECT_EQ(fake.draws[0].vertices[1].specular >> 24, table[KVXround(0.375f * 2047.0f)]);
    EXPECT_EQ(fake.draws[0].vertices[2].specular >> 24, 0u);
}

// A depth d belongs to entry d x 2047, so near 0.25 falls on entry 512 and the ramp ends at 1023.
// The byte falls as the fog thickens: 254 one entry after the start, 127 in the middle, 0 at the
// end.
TEST(FogTableTest, RampsFromNearToFar) {
    uint8_t table[KVXD3D_FOG_ENTRIES];
    ASSERT_TRUE(KVXd3dBuildFogTable(0.25f, 0.5f, table));
    for (int i = 0; i <= 512; ++i) {
        EXPECT_EQ(table[i], 255) << i;
    }
    EXPECT_EQ(table[513], 254);
    EXPECT_EQ(table[768], 127);
    EXPECT_EQ(table[1023], 0);
    for (int i = 1024; i < KVXD3D_FOG_ENTRIES; ++i) {
        EXPECT_EQ(table[i], 0) << i;
    }
    ASSERT_TRUE(KVXd3dBuildFogTable(0.0f, 1.0f, table));
    EXPECT_EQ(table[0], 255);
    EXPECT_EQ(table[2047], 0);
    // The table runs on past entry 2047, which depth 1 uses, and these spare entries must hold
    // full fog too.
    EXPECT_EQ(table[2051], 0);
    // Refused ranges: near equal to far, near below 0, far above 1, and near beyond far.
    for (auto range : {std::make_pair(0.5f, 0.5f), std::make_pair(-0.1f, 0.5f),
                       std::make_pair(0.2f, 1.5f), std::make_pair(0.6f, 0.4f)}) {
        EXPECT_FALSE(KVXd3dBuildFogTable(range.first, range.second, table));
    }
}

// A refused range must leave both the stored near value and the table as the last good range set
// them, so fog goes on working after a bad call.
TEST_F(PrimitiveTest, AnInvalidFogRangeIsReportedAndKeepsTheTable) {
    OpenWindowed();
    driver->KVXfogRange(0.25f, 0.5f);
    EXPECT_EQ(driver->KVXfogRange(0.5f, 0.5f), 0);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_BOUNDING_VALUES));
    EXPECT_EQ(driver->lastErrorClass, KVX_ERRCLASS_VALUE);
    // KVXgetParam writes through the pointer, so the variable's type has to fit the parameter: a
    // float here, an int for sizes and origins.
    float nearDepth = 0;
    driver->KVXgetParam(KVX_PARAM_FOGNEAR, 0, &nearDepth);
    EXPECT_EQ(nearDepth, 0.25f);
    EXPECT_EQ(D3d(driver).FogTable()[1023], 0);
}

} // namespace
