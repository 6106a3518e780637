// The calling-order rules: operation sequences and the code, class and result they give.
#include "RecorderFixture.h"

#include <functional>

namespace {

using Step = std::function<int(KVXdriver&)>;

// These wrappers give each driver call the one signature Step needs, so that the table can list
// calls by name and compare their plain int results.
int Scene(KVXdriver& d) {
    return d.KVXbeginScene();
}
int EndScene(KVXdriver& d) {
    return d.KVXendScene();
}
int Object(KVXdriver& d) {
    return d.KVXbeginObject(0);
}
int EndObject(KVXdriver& d) {
    return d.KVXendObject();
}
// The type is captured by value, so the returned step stays valid after this function has ended.
Step Primitive(int type) {
    return [type](KVXdriver& d) { return d.KVXbeginPrimitive(type); };
}
// Repeating one point is enough for the table, whose cases depend on how many vertices are sent
// and not on where they lie.
int Vertex(KVXdriver& d) {
    return d.KVXvertex(10, 10, 0.5f, 1);
}
int EndPrimitive(KVXdriver& d) {
    return d.KVXendPrimitive();
}
int OpenScreen(KVXdriver& d) {
    return d.KVXopenScreen(320, 200, 16, 0, KVX_SCREEN_WINDOWED);
}
int CreateBitmap(KVXdriver& d) {
    char name[] = "b";
    return d.KVXcreateBitmap(KVX_SOURCE_MEMORY, nullptr, name, KVX_PIXFMT_RGB565, 4, 4);
}
int Flush(KVXdriver& d) {
    return d.KVXflushBitmaps();
}

// One row of the table: the steps in before set up the state, and only the last step has its
// result and report compared. When code is -1, errorClass is not looked at.
struct SequenceCase {
    const char* what;
    std::vector<Step> before; // each must succeed without a report
    Step last;
    int result;
    int code; // -1: no report
    int errorClass;
};

} // namespace

TEST_F(RecorderTest, CallingRuleSequences) {
    answer = 0;
    // The rows fix which rule is reported when several are broken: a primitive begun with neither
    // scene nor object reports the missing scene, and the missing object only once a scene is
    // open. A successful begin returns the number of vertices needed, 3 for type 2 and 4 for type
    // 3. A refused call gives 0, except that creating a bitmap gives -1. Ending a triangle after
    // two vertices is no error: it returns 1 without a report.
    const SequenceCase cases[] = {
        {"second scene", {Scene}, Scene, 0, KVX_ERR_SCENE_NOT_COMPLETED, KVX_ERRCLASS_STATE},
        {"end scene outside", {}, EndScene, 0, KVX_ERR_MUST_BE_IN_SCENE, KVX_ERRCLASS_STATE},
        {"end scene in object",
         {Scene, Object},
         EndScene,
         0,
         KVX_ERR_OBJECT_NOT_COMPLETED,
         KVX_ERRCLASS_STATE},
        {"object outside scene", {}, Object, 0, KVX_ERR_MUST_BE_IN_SCENE, KVX_ERRCLASS_STATE},
        {"second object",
         {Scene, Object},
         Object,
         0,
         KVX_ERR_OBJECT_NOT_COMPLETED,
         KVX_ERRCLASS_STATE},
        {"end object without one",
         {Scene},
         EndObject,
         0,
         KVX_ERR_MUST_BE_IN_OBJECT,
         KVX_ERRCLASS_STATE},
        {"end object in primitive",
         {Scene, Object, Primitive(2)},
         EndObject,
         0,
         KVX_ERR_PRIMITIVE_NOT_COMPLETED,
         KVX_ERRCLASS_STATE},
        {"primitive outside scene",
         {},
         Primitive(2),
         0,
         KVX_ERR_MUST_BE_IN_SCENE,
         KVX_ERRCLASS_STATE},
        {"primitive outside object",
         {Scene},
         Primitive(2),
         0,
         KVX_ERR_MUST_BE_IN_OBJECT,
         KVX_ERRCLASS_STATE},
        {"second primitive",
         {Scene, Object, Primitive(1)},
         Primitive(2),
         0,
         KVX_ERR_PRIMITIVE_NOT_COMPLETED,
         KVX_ERRCLASS_STATE},
        {"primitive type 4",
         {Scene, Object},
         Primitive(4),
         0,
         KVX_ERR_INVALID_PRIMITIVE,
         KVX_ERRCLASS_PRIMITIVE},
        {"primitive type -1",
         {Scene, Object},
         Primitive(-1),
         0,
         KVX_ERR_INVALID_PRIMITIVE,
         KVX_ERRCLASS_PRIMITIVE},
        {"triangle needs 3", {Scene, Object}, Primitive(2), 3, -1, 0},
        {"quad needs 4", {Scene, Object}, Primitive(3), 4, -1, 0},
        {"vertex outside primitive",
         {Scene, Object},
         Vertex,
         0,
         KVX_ERR_MUST_BE_IN_PRIMITIVE,
         KVX_ERRCLASS_STATE},
        {"fourth vertex of a triangle",
         {Scene, Object, Primitive(2), Vertex, Vertex, Vertex},
         Vertex,
         0,
         KVX_ERR_VERTEX_COUNT_OVERFLOW,
         KVX_ERRCLASS_OVERFLOW},
        {"end primitive without one",
         {Scene, Object},
         EndPrimitive,
         0,
         KVX_ERR_MUST_BE_IN_PRIMITIVE,
         KVX_ERRCLASS_STATE},
        {"short triangle dropped quietly",
         {Scene, Object, Primitive(2), Vertex, Vertex},
         EndPrimitive,
         1,
         -1,
         0},
        {"open screen in scene",
         {Scene},
         OpenScreen,
         0,
         KVX_ERR_INVALID_OPERATION_FOR_SCENE,
         KVX_ERRCLASS_STATE},
        {"create in scene",
         {Scene},
         CreateBitmap,
         -1,
         KVX_ERR_INVALID_OPERATION_FOR_SCENE,
         KVX_ERRCLASS_STATE},
        {"flush in scene",
         {Scene},
         Flush,
         0,
         KVX_ERR_INVALID_OPERATION_FOR_SCENE,
         KVX_ERRCLASS_STATE},
        {"empty flush", {}, Flush, 0, -1, 0},
    };
    for (const auto& c : cases) {
        // Names the row in any failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.what);
        // Many rows end with a scene, object or primitive still open, so each row starts from a
        // driver shut down and set up again. Without this the first step of the next row could be
        // refused.
        driver->KVXshutdown();
        // Fatal assertions, because without a working driver and screen the remaining checks would
        // mean nothing.
        ASSERT_EQ(driver->KVXinit(nullptr, nullptr), 1);
        ASSERT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_WINDOWED), 1);
        // Cleared after the set-up, so that only reports from the row's own steps are judged.
        reports.clear();
        for (const Step& step : c.before) {
            // The return value is dropped; a set-up step counts as successful if it makes no
            // report, which is checked once after the loop.
            step(*driver);
        }
        ExpectNoReport();
        // A mismatch here does not stop the test, so the report is still checked and the later
        // rows still run.
        EXPECT_EQ(c.last(*driver), c.result);
        if (c.code < 0) {
            ExpectNoReport();
        } else {
            ExpectReport(c.code, c.errorClass);
        }
    }
}

// Walks a new driver through the two missing conditions in turn. Before KVXinit the scene is
// refused as uninitialised; after it the refusal changes to the video mode, in the state class,
// because no screen has been opened.
TEST_F(RecorderTest, SceneNeedsInitialisationThenAScreen) {
    // A separate driver is needed because the fixture's own is already able to begin scenes, as
    // the tests below rely on.
    KVXdriver* fresh = KVXcreateDrv(&OnLog);
    EXPECT_EQ(fresh->KVXbeginScene(), 0);
    ExpectReport(KVX_ERR_MUST_BE_INITIALIZED, KVX_ERRCLASS_UNINIT);
    ASSERT_EQ(fresh->KVXinit(nullptr, nullptr), 1);
    EXPECT_EQ(fresh->KVXbeginScene(), 0);
    ExpectReport(KVX_ERR_INVALID_VIDEO_MODE, KVX_ERRCLASS_STATE);
    KVXdestroyDrv(fresh);
}

TEST_F(RecorderTest, FourthVertexIsRefusedAndTheTriangleStillDraws) {
    driver->KVXbeginScene();
    driver->KVXbeginObject(0);
    // The begin call returns the vertices required, while each accepted vertex returns the running
    // count, here 1, 2 and 3.
    EXPECT_EQ(driver->KVXbeginPrimitive(KVX_PRIM_TRIANGLE), 3);
    EXPECT_EQ(driver->KVXvertex(10, 10, 0.5f, 1), 1);
    EXPECT_EQ(driver->KVXvertex(20, 10, 0.5f, 1), 2);
    EXPECT_EQ(driver->KVXvertex(10, 20, 0.5f, 1), 3);
    // One vertex too many. It must be reported but must not spoil the three already held.
    driver->KVXvertex(30, 30, 0.5f, 1);
    ExpectReport(KVX_ERR_VERTEX_COUNT_OVERFLOW, KVX_ERRCLASS_OVERFLOW);
    driver->KVXendPrimitive();
    // The logged triangle has the first three points and not (30, 30), which shows that the
    // refused vertex neither replaced one nor was added. The whole log is printed if the line is
    // not found.
    EXPECT_TRUE(LogHas("draw triangle 3 state 0x000080 texture -1 (10, 10) (20, 10) (10, 20)"))
        << KVXrecorderLog();
}

TEST_F(RecorderTest, ShortPrimitiveDrawsNothingAndTheNextIsAccepted) {
    driver->KVXbeginScene();
    driver->KVXbeginObject(0);
    driver->KVXbeginPrimitive(KVX_PRIM_TRIANGLE);
    driver->KVXvertex(10, 10, 0.5f, 1);
    driver->KVXvertex(20, 10, 0.5f, 1);
    // Only two of the three vertices were sent, so ending here must drop the triangle.
    driver->KVXendPrimitive();
    // Looks for the bare word and a space, so a draw line of any shape would fail the test.
    EXPECT_FALSE(LogHas("draw "));
    // Getting 2, the vertex count of a line, proves that the short triangle was closed as well as
    // dropped; had it stayed open, this call would be refused as a second primitive.
    EXPECT_EQ(driver->KVXbeginPrimitive(KVX_PRIM_LINE), 2);
    ExpectNoReport();
}
