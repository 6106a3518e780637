// Fitting the grid's zones over the photo: the grid's edits (snapshot, move, scale, remap), the
// presses and drags on the display with their handle distances and limits, and the region map.
#include "FaceEditorFiles.h"
#include "app/gui/Kestrova.h"
#include "avatar/DeformGrid.h"
#include "avatar/FaceEditor.h"
#include "core/ErrorLog.h"
#include "core/ImageModule.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/World.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace face_files;

namespace {

// Two squares of two faces each: zone 2 from (10, 10) to (50, 50), zone 3 from (100, 100) to
// (140, 140). Each face's corners are the first vertices of its edges.
std::string TwoZoneGrid() {
    // Zone 2 owns edges 0 to 5 and vertices 0 to 3, zone 3 edges 6 to 11 and vertices 4 to 7. In
    // both, the vertices follow the order of the quad corners, so vertex 6 sits on corner 2 of
    // zone 3. No vertex is shared, so an edit that leaks into the other zone shows at once.
    return std::string(GRID_HEADER) +
           "[Infos]\nnbVertices,8\nnbEdges,12\nnbFaces,4\n"
           "[Vertices]\n10,10,10,10\n50,10,50,10\n50,50,50,50\n10,50,10,50\n"
           "100,100,100,100\n140,100,140,100\n140,140,140,140\n100,140,100,140\n"
           "[Edges]\n0,1,1\n1,2,1\n2,0,1\n2,3,1\n3,0,1\n0,2,1\n"
           "4,5,1\n5,6,1\n6,4,1\n6,7,1\n7,4,1\n4,6,1\n"
           "[Faces]\n0,1,2,1\n3,4,5,1\n6,7,8,1\n9,10,11,1\n"
           "[Zones]\nZone,2,6,1\n0,1,2,3,4,5\nZone,3,6,1\n6,7,8,9,10,11\n";
}

// Remapped positions pass through divisions and blends, so a small tolerance replaces the exact
// comparison; the index names the vertex in the message.
void ExpectNear(float actual, float expected, const char* what, int i) {
    EXPECT_NEAR(actual, expected, 1e-4f) << what << " " << i;
}

class GridEditTest : public ::testing::Test {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may index the
    // vertices without checking the read again.
    void SetUp() override { ASSERT_TRUE(grid.Read(WriteText(folder, "g.grd", TwoZoneGrid()))); }
    TempFolder folder;
    DeformerGrid grid;
};

TEST_F(GridEditTest, AMoveClampsTheVerticesWhileTheQuadMovesFully) {
    grid.MoveZone(2, 0, 0);
    // Only the vertex is changed, not the quad. The next move takes it to 4 - 10 = -6, which is
    // held at 0, while vertex 1 goes from 50 to 40 as usual.
    grid.vertices[0].u = 4.0f; // the zone's lowest u
    grid.MoveZone(2, -10, 0);
    EXPECT_FLOAT_EQ(grid.vertices[0].u, 0.0f);
    EXPECT_FLOAT_EQ(grid.vertices[1].u, 40.0f);
    EXPECT_FLOAT_EQ(grid.zoneQuads[2].corner[0][0], 0.0f); // 10 - 10
    EXPECT_FLOAT_EQ(grid.vertices[4].u, 100.0f); // another zone stays
    // Scaling about (0, 0) by 10 takes vertex 2 from 40 to 400, which is held at 255. The quad
    // keeps the full 400.
    grid.ScaleZone(2, 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(grid.vertices[2].u, 255.0f);
    EXPECT_FLOAT_EQ(grid.zoneQuads[2].corner[2][0], 400.0f); // 40 x 10, unclamped
}

TEST_F(GridEditTest, ATrapeziumRemapKeepsBilinearPlaces) {
    // A reference to the grid's own array: writing q changes the quad that RemapZone reads. Only
    // the two upper corners move, which makes the square a trapezium.
    float(&q)[4][2] = grid.zoneQuads[3].corner;
    q[0][0] = 90.0f;  // (100, 100) -> (90, 100)
    q[1][0] = 150.0f; // (140, 100) -> (150, 100)
    grid.RemapZone(3);
    // Each vertex lies on a corner of the old square, so its bilinear place is that corner and it
    // must land exactly on the moved one.
    ExpectNear(grid.vertices[4].u, 90.0f, "u", 4);
    ExpectNear(grid.vertices[5].u, 150.0f, "u", 5);
    ExpectNear(grid.vertices[6].u, 140.0f, "u", 6); // the lower corners stay
    ExpectNear(grid.vertices[7].u, 100.0f, "u", 7);
    ExpectNear(grid.vertices[4].v, 100.0f, "v", 4);
    EXPECT_FLOAT_EQ(grid.vertices[0].u, 10.0f); // zone 2 untouched
}

TEST_F(GridEditTest, RestoreUndoesAnEditOnlyAfterASnapshot) {
    grid.vertices[0].u = 30.0f;
    grid.Restore(); // no snapshot: only the boxes follow the vertices
    EXPECT_FLOAT_EQ(grid.vertices[0].u, 30.0f);
    EXPECT_FLOAT_EQ(grid.zoneBoxes[2].low[0], 10.0f); // vertex 3 is still at 10
    grid.Snapshot();
    // Both the vertices and the quad are changed after the snapshot. Restoring gives vertex 0 its
    // u of 30 from the time of the snapshot, not the 10 of the file, and the quad's upper right
    // corner goes back to 50, the highest u of the vertices.
    grid.MoveZone(2, 5, 5);
    grid.zoneQuads[2].corner[1][0] = 77.0f;
    grid.Restore();
    EXPECT_FLOAT_EQ(grid.vertices[0].u, 30.0f);
    EXPECT_FLOAT_EQ(grid.vertices[1].v, 10.0f);
    EXPECT_FLOAT_EQ(grid.zoneQuads[2].corner[1][0], 50.0f);
}

TEST_F(GridEditTest, AZoneWithoutWidthRemapsAndScalesWithoutNaN) {
    for (int i = 4; i < 8; ++i) {
        // The reference gets the same u, so the zone has no width there either. A place worked out
        // as distance over width would be 0 / 0, which is NaN.
        grid.vertices[size_t(i)].u = grid.reference[size_t(i)].u = 120.0f; // a vertical line
    }
    grid.AllZoneBounds();
    // Pulling one corner out gives the target quad a width that the source box lacks.
    grid.zoneQuads[3].corner[1][0] = 160.0f;
    grid.RemapZone(3);
    for (int i = 4; i < 8; ++i) {
        EXPECT_TRUE(std::isfinite(grid.vertices[size_t(i)].u)) << i;
        EXPECT_TRUE(std::isfinite(grid.vertices[size_t(i)].v)) << i;
    }
}

TEST(GridWrite, CoincidingVerticesReadBackAsTheyWere) {
    TempFolder folder;
    DeformerGrid grid;
    // Vertices 0 and 3 have the same four values; edge 2 ends at vertex 3, in zone 4.
    ASSERT_TRUE(grid.Read(WriteText(folder, "g.grd",
                                    std::string(GRID_HEADER) +
                                        "[Infos]\nnbVertices,4\nnbEdges,3\nnbFaces,1\n"
                                        "[Vertices]\n5,5,5,5\n60,5,60,5\n60,60,60,60\n5,5,5,5\n"
                                        "[Edges]\n0,1,1\n1,2,1\n2,3,1\n"
                                        "[Faces]\n0,1,2,1\n"
                                        "[Zones]\nZone,4,1,1\n2\n")));
    // Finding a vertex by its values when writing would give index 0 for vertex 3. Edge 2 would
    // then end at vertex 0 and zone 4 would mark the wrong vertex, so the checks below compare the
    // index and the zone of both twins.
    const std::string copy = EditorPath(folder.File("copy.grd"));
    ASSERT_TRUE(grid.Write(copy));
    DeformerGrid back;
    ASSERT_TRUE(back.Read(copy));
    ASSERT_EQ(back.edges.size(), 3u);
    EXPECT_EQ(back.edges[2].b, &back.vertices[3]);
    EXPECT_EQ(back.vertices[3].zone, 4);
    EXPECT_EQ(back.vertices[0].zone, 0);
}

// The editor on the two-zone grid with a photo loaded.
class MenuStub : public SceneController {
  public:
    MenuStub(SceneRoot* root, const char* menuTitle) : SceneController(root) { title = menuTitle; }
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
};

class FaceZonesTest : public ::testing::Test {
  protected:
    // The steps build on each other: the grid file is on disk before the scene that names it is
    // opened, and the GUI functions are set before the editor is created. The photo can only be
    // sent once the editor exists.
    void SetUp() override {
        ASSERT_TRUE(InitMathTables());
        ASSERT_TRUE(InitImageModule());
        world = std::make_unique<World>();
        world->dataFolder = EditorPath(folder.File(""));
        new MenuStub(&root, "Menu Custom");
        cursor = new Kestrova(&root);
        FaceEditorGui gui;
        gui.addGroup = [this](SceneController*, int32_t, const FaceWidgetSpec&) { return Next(); };
        gui.addControl = [this](FaceWidget, const FaceWidgetSpec&) { return Next(); };
        SetFaceEditorGui(gui);
        WriteText(folder, "face.grd", TwoZoneGrid());
        const std::string text = "[TYPE]\nScene\n[VERSION]\n1.0\n[CREATOR]\nTest\n"
                                 "[PhotoEdit]\nTITLE,Visage\nGRID,face.grd\nEDIT,On,Off\n";
        scene.reset(new QRN_File(&log));
        ASSERT_TRUE(scene->Open(WriteText(folder, "scene.txt", text)));
        editor = FaceEditor::Create(&root, world.get(), scene.get());
        ASSERT_NE(editor, nullptr);
        // Grey 90 in every channel differs from the overlay's edge and handle colours, so a test
        // can tell photo from drawing.
        const uint8_t grey[3] = {90, 90, 90};
        const std::string photo = WritePicture(folder, "photo.tga", 256, 256, grey, grey);
        editor->OnMessage(FACE_MSG_PHOTO_CHOSEN, reinterpret_cast<MsgParam>(photo.c_str()), 0);
        ASSERT_EQ(editor->loaded, 1);
        editor->BuildRegionMap();
    }
    // Runs before the members are destroyed, so the world and the scene file still exist while the
    // root is emptied.
    void TearDown() override {
        root.DeleteAll();
        // The GUI functions captured this fixture. Setting empty ones keeps a later test from
        // calling into a destroyed object.
        SetFaceEditorGui(FaceEditorGui());
        FreeImageModule();
    }
    // Counting first makes the first handle 1, so handles are distinct and not null. They are
    // numbers, not addresses, and must not be dereferenced.
    FaceWidget Next() { return reinterpret_cast<FaceWidget>(++widgetCount); }

    // Sets the texel directly and skips the cursor and Update, so a test can press at an exact
    // place, even outside the canvas.
    void Press(int x, int y) {
        editor->pointerTexel[0] = x;
        editor->pointerTexel[1] = y;
        editor->EditAtPoint();
    }
    void DragTo(int x, int y) {
        editor->pointerTexel[0] = x;
        editor->pointerTexel[1] = y;
        // Edit mode 1 drags a single quad corner, mode 0 scales the zone's box. A press that took
        // no handle moves the whole zone in either mode.
        editor->editMode ? editor->DragPoint() : editor->DragZone();
    }
    // The release as an update sees it, with the pointer off the display.
    void ReleaseAnywhere() {
        editor->closed = 0;
        cursor->held[0] = 0;
        cursor->lastPick.object = nullptr;
        // Button down before and up now is what makes this update a release; without the earlier
        // state there would be no change to react to.
        editor->buttonBefore = 1;
        editor->Update(0);
    }
    const GridVertex& Vertex(int i) const { return editor->grid.vertices[size_t(i)]; }

    TempFolder folder;
    // Members are destroyed in reverse order, so the log declared here outlives the scene file
    // that was given its address.
    ErrorLog log;
    SceneRoot root;
    std::unique_ptr<World> world;
    std::unique_ptr<QRN_File> scene;
    Kestrova* cursor = nullptr;
    FaceEditor* editor = nullptr;
    size_t widgetCount = 0;
};

TEST_F(FaceZonesTest, APressOutsideEveryZoneSelectsZoneOneAndAZonePressSelectsIt) {
    Press(200, 20);
    EXPECT_EQ(editor->hoveredZone, 1);
    EXPECT_EQ(editor->selectedZone, 1);
    // More than 8 texels from all four handles of zone 3, so the press starts a move, mode 5, and
    // no corner drag.
    Press(120, 130);
    EXPECT_EQ(editor->selectedZone, 3);
    EXPECT_EQ(editor->dragMode, 5);
    EXPECT_EQ(editor->dragging, 1);
    // Column 300 is beyond the 256 texels of the canvas, where no zone can be looked up: the
    // hovered zone is -1, unlike the 1 of an empty place on the canvas.
    Press(300, 20);
    EXPECT_EQ(editor->hoveredZone, -1);
}

TEST_F(FaceZonesTest, HandlesAreTakenNearerThanEightTexelsOnBothAxes) {
    editor->editMode = 0;
    Press(30, 30); // selects zone 2: box (10, 10) .. (50, 50)
    ASSERT_EQ(editor->selectedZone, 2);
    // Handle points lie 3 texels inside the corners: (13, 13), (47, 13), (47, 47), (13, 47).
    const struct {
        int x, y;
        int mode;
    } cases[] = {
        {13 + 7, 13, 1}, {13 + 8, 13, 5}, {47, 13 - 7, 2}, {47 - 7, 47 + 7, 3},
        {47, 47 - 8, 5}, {13 - 7, 47, 4},
    };
    for (const auto& c : cases) {
        editor->dragging = 0;
        Press(c.x, c.y);
        EXPECT_EQ(editor->dragMode, c.mode) << c.x << "," << c.y;
    }
}

TEST_F(FaceZonesTest, ABoxHandleDraggedWithoutMovingChangesNothing) {
    editor->editMode = 0;
    Press(30, 30);
    const std::vector<GridVertex> before = editor->grid.vertices;
    // The handles lie 3 texels inside the corners. A drag that put the corner at the pointer
    // itself would shrink the zone by 3 texels at once, so the offset has to be added back.
    const int handle[4][2] = {{13, 13}, {47, 13}, {47, 47}, {13, 47}};
    for (int k = 0; k < 4; ++k) {
        Press(handle[k][0], handle[k][1]);
        ASSERT_EQ(editor->dragMode, k + 1);
        DragTo(handle[k][0], handle[k][1]);
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_FLOAT_EQ(editor->grid.vertices[i].u, before[i].u) << k << " " << i;
            EXPECT_FLOAT_EQ(editor->grid.vertices[i].v, before[i].v) << k << " " << i;
        }
    }
    // A real drag of the lower right handle scales about the upper left corner.
    Press(47, 47);
    // The handle goes 20 right and 10 down, so the corner goes from (50, 50) to (70, 60). The
    // factors are 60 / 40 = 1.5 and 50 / 40 = 1.25 about (10, 10), which leaves vertex 0 in place.
    DragTo(67, 57);
    EXPECT_FLOAT_EQ(Vertex(2).u, 70.0f);
    EXPECT_FLOAT_EQ(Vertex(2).v, 60.0f);
    EXPECT_FLOAT_EQ(Vertex(0).u, 10.0f);
}

TEST_F(FaceZonesTest, AMoveStaysInsideTheDisplay) {
    Press(30, 30);
    // The limits are how far the zone may go: its low u of 10 allows 10 to the left, its high u of
    // 50 allows 205 to the right.
    EXPECT_EQ(editor->moveLimits[0], -10);
    EXPECT_EQ(editor->moveLimits[1], 255 - 50);
    // The pointer asks for -40. Holding the step at -10 for the whole zone keeps its width of 40;
    // clamping each vertex by itself would squash it to 10. The v step of 10 is within its limits
    // and is taken in full.
    DragTo(30 - 40, 30 + 10);
    EXPECT_FLOAT_EQ(Vertex(0).u, 0.0f); // du held at -10
    EXPECT_FLOAT_EQ(Vertex(1).u, 40.0f);
    EXPECT_FLOAT_EQ(Vertex(0).v, 20.0f);
    EXPECT_EQ(editor->modified, 1);
}

TEST_F(FaceZonesTest, AnEditDragMovesOneQuadCornerAndRemapsOnlyItsZone) {
    ASSERT_EQ(editor->editMode, 1);
    // The first press selects the zone, so that the second can take one of its handles.
    Press(120, 120);
    ASSERT_EQ(editor->selectedZone, 3);
    Press(137, 137); // the quad's third handle
    ASSERT_EQ(editor->dragMode, 3);
    // The step of (20, 10) is added to corner 2, from (140, 140) to (160, 150), and vertex 6,
    // which lies on that corner, follows it.
    DragTo(157, 147);
    const float(&q)[4][2] = editor->grid.zoneQuads[3].corner;
    EXPECT_FLOAT_EQ(q[2][0], 160.0f);
    EXPECT_FLOAT_EQ(q[2][1], 150.0f);
    EXPECT_FLOAT_EQ(q[1][0], 140.0f); // the other corners stay
    EXPECT_FLOAT_EQ(q[0][0], 100.0f);
    EXPECT_FLOAT_EQ(Vertex(6).u, 160.0f);
    EXPECT_FLOAT_EQ(Vertex(4).u, 100.0f);
    EXPECT_FLOAT_EQ(Vertex(2).u, 50.0f); // zone 2 untouched
}

TEST_F(FaceZonesTest, AReleaseAnywhereEndsTheDragAndTheMapFollows) {
    Press(30, 30);
    DragTo(130, 30); // zone 2 now spans u 110 .. 150
    ReleaseAnywhere();
    EXPECT_EQ(editor->dragging, 0);
    EXPECT_EQ(editor->dragMode, 0);
    // The map is stored row by row, v * FACE_SIZE + u. The release must rebuild it, or the press
    // below would still find the zone at its old place. The place left behind holds 0, no zone.
    EXPECT_EQ(editor->regionMap[30 * FACE_SIZE + 130], 2);
    EXPECT_EQ(editor->regionMap[30 * FACE_SIZE + 30], 0);
    Press(130, 30);
    EXPECT_EQ(editor->selectedZone, 2);
}

// The cursor may pick the display a frame after the button went down: that frame is still the
// press, and a drag off the display keeps going until the button is up.
TEST_F(FaceZonesTest, APressPickedAFrameLateStillStartsTheDrag) {
    // The address of a plain int serves as display key and as picked object, so it may only be
    // compared, never read through.
    int display = 0;
    editor->displayKey = &display;
    editor->closed = 0;
    cursor->held[0] = 1;
    cursor->lastPick.object = nullptr;
    editor->Update(0);
    EXPECT_EQ(editor->dragging, 0);
    cursor->lastPick.object = reinterpret_cast<BodyInstance*>(&display);
    editor->Update(0);
    EXPECT_EQ(editor->dragging, 1);
    EXPECT_EQ(editor->selectedZone, 1);
    cursor->lastPick.object = nullptr;
    editor->Update(0);
    EXPECT_EQ(editor->dragging, 1);
    // The pick is still empty here, so the button alone ends the drag.
    cursor->held[0] = 0;
    editor->Update(0);
    EXPECT_EQ(editor->dragging, 0);
    EXPECT_EQ(editor->buttonBefore, 0);
}

TEST_F(FaceZonesTest, TheOverlayShowsEdgesAndTheSelectedZonesHandles) {
    editor->DrawOverlay();
    const PlanarImage& shown = editor->OverlayImage();
    ASSERT_EQ(shown.Width, FACE_SIZE);
    const auto at = [&shown](int x, int y) { return size_t(y) * FACE_SIZE + size_t(x); };
    EXPECT_EQ(shown.PlaneR[at(30, 10)], 255); // the top edge of zone 2
    EXPECT_EQ(shown.PlaneG[at(30, 10)], 0);
    // Off the diagonal from (10, 10) to (50, 50), which is an edge too and would colour texels
    // such as (30, 30).
    EXPECT_EQ(shown.PlaneR[at(40, 20)], 90); // photo inside
    editor->editMode = 0;
    Press(200, 20);
    Press(30, 30); // zone 2 selected, then a move
    ReleaseAnywhere();
    // No DrawOverlay call comes before this: the presses and the release have to bring the overlay
    // up to date themselves.
    const PlanarImage& handles = editor->OverlayImage();
    // The diagonal edge runs through (13, 13) as well, so the dot has to lie on top of the edge
    // colour.
    EXPECT_EQ(handles.PlaneR[at(13, 13)], 100); // a handle dot
    EXPECT_EQ(handles.PlaneG[at(13, 13)], 255);
}

TEST_F(FaceZonesTest, TheBrowserResultIsReadThroughItsPointer) {
    BodyInstance* visage = BodyInstance::Create(mesh_fixture::BuildMesh(
        {{"visage", -1, Vector3(0, 0, 0), {Vector3(0, 0, 0)}, 1}}));
    ASSERT_NE(visage, nullptr);
    visage->SetName("visage");
    ASSERT_GE(world->AddInstance(visage), 0);
    const auto listed = [this, visage] {
        // Searches the list at its full fixed size; std::find returns the end when the instance is
        // not in it.
        const BodyInstance* const* list = world->DisplayList();
        return std::find(list, list + WORLD_DISPLAY_LIST_SIZE, visage) != list + WORLD_DISPLAY_LIST_SIZE;
    };
    // The broadcast's p1 points at {window id, kind}.
    const int32_t face[2] = {7, FACE_BROWSER_KIND_FACE};
    // The face kind sits in the window id's place here, so reading the wrong field would wrongly
    // show the face. A null p1 must be accepted too and leaves the face hidden.
    const int32_t other[2] = {FACE_BROWSER_KIND_FACE, 3};
    editor->OnMessage(FACE_MSG_BROWSER_RESULT, reinterpret_cast<MsgParam>(face), 0);
    EXPECT_TRUE(listed());
    editor->OnMessage(FACE_MSG_BROWSER_RESULT, reinterpret_cast<MsgParam>(other), 0);
    EXPECT_FALSE(listed());
    editor->OnMessage(FACE_MSG_BROWSER_RESULT, 0, 0);
    EXPECT_FALSE(listed());
}

TEST_F(FaceZonesTest, APhotoWithASide256LongKeepsItsSize) {
    const uint8_t left[3] = {255, 0, 0};
    const uint8_t right[3] = {0, 0, 255};
    const std::string wide = WritePicture(folder, "wide.tga", 400, 256, left, right);
    ASSERT_TRUE(editor->ImportImage(wide));
    // Cut evenly: columns 72 .. 327 of the picture; its halves meet at canvas column 128.
    const PlanarImage& photo = editor->photo;
    // The colours change at picture column 200, which is 200 - 72 = 128 on the canvas. Full values
    // on both sides of the seam show that nothing was blended by resizing.
    EXPECT_EQ(photo.PlaneR[100 * FACE_SIZE + 127], 255);
    EXPECT_EQ(photo.PlaneB[100 * FACE_SIZE + 128], 255);
    EXPECT_EQ(photo.PlaneR[100 * FACE_SIZE + 0], 255);
}

} // namespace
