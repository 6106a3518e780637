// The deformation grid's files: reading derives zones, faces, zone words, boxes and quads;
// faulty files are refused without touching the grid; writing reads back the same grid.
#include "FaceEditorFiles.h"
#include "avatar/DeformGrid.h"

#include <gtest/gtest.h>

using namespace face_files;

namespace {

// A triangle in zone 3 listed from the highest u down, and a fourth vertex outside any zone.
std::string ZoneGrid(const std::string& zones) {
    // The zones text goes last, so a caller can add good or faulty zone lines without disturbing
    // the rest. An empty string leaves the file without a zones section.
    return std::string(GRID_HEADER) +
           "[Infos]\nnbVertices,4\nnbEdges,3\nnbFaces,1\n"
           "[Vertices]\n90,40,1,2\n50,70,3,4\n20,10,5,6\n200,200,7,8\n"
           "[Edges]\n0,1,1\n1,2,0\n2,0,1\n"
           "[Faces]\n0,1,2,1\n" +
           zones;
}

// Zone number 3, three edges, flag 0, then the edge indices. Edges 0, 1 and 2 start at vertices 0,
// 1 and 2, so vertex 3 stays out of the zone.
const char* const kZone3 = "[Zones]\nZone,3,3,0\n0,1,2\n";

// GoogleTest builds a new fixture for each test, so no test sees the grid another one has read.
class GridTest : public ::testing::Test {
  protected:
    TempFolder folder;
    DeformerGrid grid;
};

TEST_F(GridTest, ZoneOfOneFaceTakesItsFaceVerticesBoxAndQuad) {
    ASSERT_TRUE(grid.Read(WriteText(folder, "g.grd", ZoneGrid(kZone3))));
    ASSERT_EQ(grid.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(grid.vertices[1].targetV, 4.0f);
    EXPECT_EQ(grid.edges[1].flag, 0);
    ASSERT_EQ(grid.zoneFaces[3].Count(), 1u);
    EXPECT_EQ(grid.zoneFaces[3].members[0], &grid.faces[0]);
    EXPECT_EQ(grid.zoneEdges[3].flag, 0);
    // Zone 0 stands for the whole grid here: it counts all three edges and the face although zone
    // 3 lists them too.
    EXPECT_EQ(grid.zoneEdges[0].Count(), 3u);
    EXPECT_EQ(grid.zoneFaces[0].Count(), 1u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grid.vertices[size_t(i)].zone, 3) << i;
    }
    EXPECT_EQ(grid.vertices[3].zone, 0);
    // The limits come from different vertices: vertex 2 gives both lows (20, 10), vertex 0 the
    // high u of 90 and vertex 1 the high v of 70. The high corner (90, 70) is therefore no vertex
    // of the grid.
    const ZoneBox& box = grid.zoneBoxes[3];
    EXPECT_FLOAT_EQ(box.low[0], 20.0f);
    EXPECT_FLOAT_EQ(box.low[1], 10.0f);
    EXPECT_FLOAT_EQ(box.high[0], 90.0f);
    EXPECT_FLOAT_EQ(box.high[1], 70.0f);
    // Quad corners run round the box: low u and low v first, then high u, then both high, then
    // high v alone. Code that addresses a corner by index relies on this order.
    const float expected[4][2] = {{20, 10}, {90, 10}, {90, 70}, {20, 70}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(grid.zoneQuads[3].corner[c][0], expected[c][0]) << c;
        EXPECT_FLOAT_EQ(grid.zoneQuads[3].corner[c][1], expected[c][1]) << c;
    }
    // A zone without vertices keeps the box that any position would widen.
    EXPECT_FLOAT_EQ(grid.zoneBoxes[5].low[0], 257.0f);
    EXPECT_FLOAT_EQ(grid.zoneBoxes[5].high[1], -2.0f);
}

TEST_F(GridTest, RestoringTheReferenceUndoesMovedVertices) {
    ASSERT_TRUE(grid.Read(WriteText(folder, "g.grd", ZoneGrid(kZone3))));
    grid.vertices[0].u = 3.0f;
    // The quad is changed separately from the vertices, so restoring has to bring back both.
    // Corner 2 returns to the high u of the box, 90.
    grid.zoneQuads[3].corner[2][0] = 250.0f;
    grid.RestoreReference();
    EXPECT_FLOAT_EQ(grid.vertices[0].u, 90.0f);
    EXPECT_FLOAT_EQ(grid.zoneQuads[3].corner[2][0], 90.0f);
}

TEST_F(GridTest, FaultyFilesAreRefusedAndTheGridKept) {
    // Each case changes one spot of a readable grid, so that spot alone can cause the refusal. If
    // the searched text were missing, find would give npos and replace would throw, so a changed
    // grid text cannot quietly turn a case into a good file.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no Infos", std::string(GRID_HEADER) + "[Vertices]\n1,2,3,4\n"},
        {"edge to a missing vertex", ZoneGrid("").replace(ZoneGrid("").find("2,0,1"), 5, "9,0,1")},
        {"face of a missing edge",
         ZoneGrid("").replace(ZoneGrid("").find("0,1,2,1"), 7, "0,1,7,1")},
        {"fewer edge lines than counted",
         ZoneGrid("").replace(ZoneGrid("").find("nbEdges,3"), 9, "nbEdges,4")},
        {"zone number above 15", ZoneGrid("[Zones]\nZone,16,1,1\n0\n")},
        {"zone edge outside the table", ZoneGrid("[Zones]\nZone,2,1,1\n0,5\n")},
        {"count beyond any section",
         ZoneGrid("").replace(ZoneGrid("").find("nbVertices,4"), 12, "nbVertices,999999999")},
        {"position not a number", ZoneGrid("").replace(ZoneGrid("").find("200,200"), 7, "nan,200")},
        // Index fields that are no numbers would read as 0, the first vertex or edge.
        {"edge vertex not a number",
         ZoneGrid("").replace(ZoneGrid("").find("1,2,0"), 5, "abc,2,0")},
        {"edge vertex missing", ZoneGrid("").replace(ZoneGrid("").find("1,2,0"), 5, ",2,0")},
        {"face edge not a number",
         ZoneGrid("").replace(ZoneGrid("").find("0,1,2,1"), 7, "0,1x,2,1")},
        {"count not a number",
         ZoneGrid("").replace(ZoneGrid("").find("nbFaces,1"), 9, "nbFaces,one")},
        {"zone number not a number", ZoneGrid("[Zones]\nZone,abc,1,1\n0\n")},
        {"zone edge not a number", ZoneGrid("[Zones]\nZone,2,2,1\n0,abc\n")},
    };
    // The kept grid must differ from the faulty ones. Both have four vertices, but here vertex 1
    // has u = 256 and there are two faces, against u = 50 and one face in the faulty texts; a
    // partly applied read would show in these values.
    ASSERT_TRUE(grid.Read(WriteText(folder, "good.grd", IdentityGrid())));
    for (const auto& c : cases) {
        EXPECT_FALSE(grid.Read(WriteText(folder, "bad.grd", c.text))) << c.what;
        EXPECT_EQ(grid.vertices.size(), 4u) << c.what;
        EXPECT_FLOAT_EQ(grid.vertices[1].u, 256.0f) << c.what;
        EXPECT_EQ(grid.zoneFaces[0].Count(), 2u) << c.what;
    }
    EXPECT_FALSE(grid.Read(EditorPath(folder.File("missing.grd"))));
}

// Blanks around an index and a trailing comma on the zone line are what writers leave.
TEST_F(GridTest, IndicesWithBlanksAndTrailingCommasAreRead) {
    // The zone still has to end up with three edges: the comma after the last index must not count
    // as a fourth, empty one, which would be refused like the other fields without a number.
    std::string text = ZoneGrid("[Zones]\nZone, 3 ,3,0\n0, 1 ,2,\n");
    // The first match is the line of edge 1, which now has blanks round its first index and a plus
    // sign before its second; they must still give vertices 1 and 2.
    text.replace(text.find("1,2,0"), 5, " 1 ,+2,0");
    ASSERT_TRUE(grid.Read(WriteText(folder, "g.grd", text)));
    EXPECT_EQ(grid.edges[1].a, &grid.vertices[1]);
    EXPECT_EQ(grid.edges[1].b, &grid.vertices[2]);
    EXPECT_EQ(grid.zoneFaces[3].Count(), 1u);
}

TEST_F(GridTest, WrittenGridReadsBackTheSame) {
    ASSERT_TRUE(grid.Read(WriteText(folder, "g.grd", ZoneGrid(kZone3))));
    const std::string copy = EditorPath(folder.File("copy.grd"));
    ASSERT_TRUE(grid.Write(copy));
    // The text is checked as well as the second reading, because a mistake made alike in writing
    // and reading would cancel out.
    const std::string text = ReadBytes(folder.File("copy.grd"));
    EXPECT_NE(text.find("Orvi-GridMaker"), std::string::npos);
    EXPECT_NE(text.find("90.000000,40.000000,1.000000,2.000000"), std::string::npos);
    EXPECT_NE(text.find("Zone,3,3,0"), std::string::npos);

    DeformerGrid again;
    ASSERT_TRUE(again.Read(copy));
    ASSERT_EQ(again.vertices.size(), grid.vertices.size());
    for (size_t i = 0; i < grid.vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(again.vertices[i].u, grid.vertices[i].u);
        EXPECT_FLOAT_EQ(again.vertices[i].targetV, grid.vertices[i].targetV);
        EXPECT_EQ(again.vertices[i].zone, grid.vertices[i].zone);
    }
    for (size_t i = 0; i < grid.edges.size(); ++i) {
        // Edges hold pointers into their own grid's vertex array, so the pointers of two grids
        // never match. Subtracting the start of the array gives the vertex index, which can be
        // compared.
        EXPECT_EQ(again.edges[i].a - again.vertices.data(), grid.edges[i].a - grid.vertices.data());
        EXPECT_EQ(again.edges[i].flag, grid.edges[i].flag);
    }
    EXPECT_EQ(again.zoneFaces[3].Count(), 1u);
    EXPECT_EQ(again.zoneEdges[3].flag, 0);
}

// The identity grid names no zones, so only zone 0 is filled, and that one is not written as a
// numbered zone.
TEST_F(GridTest, GridWithoutNumberedZonesWritesNoZonesSection) {
    ASSERT_TRUE(grid.Read(WriteText(folder, "g.grd", IdentityGrid())));
    ASSERT_TRUE(grid.Write(EditorPath(folder.File("copy.grd"))));
    EXPECT_EQ(ReadBytes(folder.File("copy.grd")).find("[Zones]"), std::string::npos);
}

} // namespace
