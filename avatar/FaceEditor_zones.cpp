// Fitting the grid's zones over the photo on the display: picking a zone, moving it, scaling
// its box by the corner handles or (edit mode) dragging its quad corners, the overlay that shows
// edges and handles, and the region map that tells which zone lies under each texel.
#include "avatar/FaceEditor.h"

#include "app/gui/Kestrova.h"
#include "core/PixelOps.h"
#include "core/scene/Texture.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The highest texel index on either axis, 255 on the 256 x 256 canvas.
constexpr int kLast = FACE_SIZE - 1;
constexpr int kHandleReach = 8; // a press nearer than this on both axes takes the handle
// dragMode is 0 for nothing held, 1 to 4 for handle k + 1 in quad order, and this value for moving
// the whole zone.
constexpr int kMoveMode = 5;
// The handle points lie 3 texels inside each corner of the box or quad, in quad order.
constexpr int kHandleInset[4][2] = {{3, 3}, {-3, 3}, {-3, -3}, {3, -3}};

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kEdgeColour = {255, 0, 0};
constexpr Rgb kDraggedColour = {0, 0, 255};
constexpr Rgb kHandleColour = {100, 255, 0};

int ClampTexel(int p) { return std::min(kLast, std::max(0, p)); }

// Points outside the image are dropped, so DrawLine and DrawDot need no clipping of their own.
// Alpha is left as it was.
void Plot(PlanarImage& image, int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) {
        return;
    }
    const size_t at = size_t(y) * size_t(image.Width) + size_t(x);
    image.PlaneR[at] = colour.r;
    image.PlaneG[at] = colour.g;
    image.PlaneB[at] = colour.b;
}

// Bresenham's line with both ends drawn. dy is kept negative, so one error term serves both axes
// and all directions. From (0,0) to (2,1) the error starts at 1 and the points are (0,0), (1,1),
// (2,1). Equal ends give a single point.
void DrawLine(PlanarImage& image, int x0, int y0, int x1, int y1, Rgb colour) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    for (int error = dx + dy;;) {
        Plot(image, x0, y0, colour);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void DrawDot(PlanarImage& image, int x, int y, Rgb colour) {
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            Plot(image, x + i, y + j, colour);
        }
    }
}

// The four corners in quad order: the quad itself, or the box's corners.
void CornersOf(const DeformerGrid& grid, int zone, bool quad, int out[4][2]) {
    if (quad) {
        for (int k = 0; k < 4; ++k) {
            out[k][0] = int(grid.zoneQuads[size_t(zone)].corner[k][0]);
            out[k][1] = int(grid.zoneQuads[size_t(zone)].corner[k][1]);
        }
        return;
    }
    const ZoneBox& box = grid.zoneBoxes[size_t(zone)];
    // The box corners follow the same order as the quad's, so index k means the same corner for
    // kHandleInset and dragMode in both modes.
    const float corner[4][2] = {{box.low[0], box.low[1]},
                                {box.high[0], box.low[1]},
                                {box.high[0], box.high[1]},
                                {box.low[0], box.high[1]}};
    for (int k = 0; k < 4; ++k) {
        out[k][0] = int(corner[k][0]);
        out[k][1] = int(corner[k][1]);
    }
}

// A scale factor from a new extent over the old; 1 for a zone of no extent, which has nothing
// to scale (and would give infinities).
float Factor(float extent, float width) {
    return width != 0.0f ? extent / width : 1.0f;
}

} // namespace

// Compares the button with buttonBefore to tell a press, a held drag and a release apart. A press
// chooses what is dragged, holding applies the movement, and a release finishes it.
void FaceEditor::TrackPointer() {
    if (!loaded || !cursor) {
        return;
    }
    const uint8_t button = cursor->held[0];
    // A null displayKey never counts as being on the display, even if the pick has no object
    // either.
    const bool onDisplay = displayKey && cursor->lastPick.object == displayKey;
    if (!onDisplay) {
        // A release anywhere ends the drag. A held button leaves the press state alone: the
        // cursor may pick the display only a frame after the button went down, and that frame
        // must still count as the press.
        if (!button) {
            if (dragging) {
                EndDrag();
            }
            buttonBefore = 0;
        }
        return;
    }
    if (button && !buttonBefore) {
        ReadPointerTexel(cursor->lastPick);
        EditAtPoint();
    } else if (button && buttonBefore) {
        // TakePick has to come first, because the drag reads takenPick, while press and release
        // read lastPick.
        cursor->TakePick();
        ReadPointerTexel(cursor->takenPick);
        if (dragging) {
            // In edit mode a handle moves one quad corner; otherwise it scales the zone's box.
            editMode ? DragPoint() : DragZone();
        }
        DrawOverlay();
    } else if (!button && buttonBefore) {
        ReadPointerTexel(cursor->lastPick);
        EndDrag();
    }
    buttonBefore = button;
}

// Texture coordinates from 0 to 1 map to texels 0 to 255, truncated: 0.5 gives 127. Nothing is
// clamped here, so EditAtPoint checks the range and the drag methods clamp.
void FaceEditor::ReadPointerTexel(const PickResult& pick) {
    float u = 0.0f, v = 0.0f;
    pick.GetTexCoords(&u, &v);
    pointerTexel[0] = int(u * float(kLast));
    pointerTexel[1] = int(v * float(kLast));
}

// The region map is rebuilt once at the end of a drag, not for each movement. Both dragging and
// dragMode are cleared before the redraw, so the edges lose the drag colour and the handles of a
// moved zone appear again.
void FaceEditor::EndDrag() {
    if (dragging) {
        BuildRegionMap();
        TakeSelectedBox();
        dragging = 0;
    }
    dragMode = 0;
    DrawOverlay();
}

// Copies the selected zone's box as whole texels in the order low u, low v, high u, high v.
// EditAtPoint derives the move limits from it.
void FaceEditor::TakeSelectedBox() {
    if (selectedZone < 0 || selectedZone >= GRID_ZONES) {
        return;
    }
    grid.ZoneBounds(selectedZone);
    const ZoneBox& box = grid.zoneBoxes[size_t(selectedZone)];
    zoneBox[0] = int(box.low[0]);
    zoneBox[1] = int(box.low[1]);
    zoneBox[2] = int(box.high[0]);
    zoneBox[3] = int(box.high[1]);
}

// The selected zone's handles are tried before the zone under the pointer, so a handle can be
// grabbed even where it lies over a neighbour.
void FaceEditor::EditAtPoint() {
    const int x = pointerTexel[0], y = pointerTexel[1];
    if (x < 0 || y < 0 || x > kLast || y > kLast) {
        hoveredZone = -1;
    } else {
        const uint8_t zone = regionMap[size_t(y) * FACE_SIZE + size_t(x)];
        // A texel with map value 0 counts as zone 1, so a press anywhere on the canvas finds some
        // zone.
        hoveredZone = zone ? zone : 1;
    }
    dragMode = 0;
    if (selectedZone >= 0 && selectedZone < GRID_ZONES) {
        CornersOf(grid, selectedZone, editMode != 0, handles);
        // Each drag step restores this snapshot before applying the whole offset since the press.
        // Without it, the offsets would add up from step to step.
        grid.Snapshot();
        for (int k = 0; k < 4 && dragMode == 0; ++k) {
            const int hx = handles[k][0] + kHandleInset[k][0];
            const int hy = handles[k][1] + kHandleInset[k][1];
            // A corner at 50 with an inset of 3 has its handle at 53, so presses from 46 to 60 on
            // that axis take it. The first handle that matches wins.
            if (std::abs(x - hx) < kHandleReach && std::abs(y - hy) < kHandleReach) {
                dragMode = k + 1;
                // Keeps the distance from the press to the corner so that the corner does not jump
                // to the pointer. With the corner at 50 and a press at 55 the offset is -5, and
                // dragging to 65 puts the corner at 60.
                grabOffset[0] = float(handles[k][0] - x);
                grabOffset[1] = float(handles[k][1] - y);
            }
        }
        if (dragMode == 0 && hoveredZone != -1) {
            // Pressing another zone selects it and starts moving it with the same press.
            if (hoveredZone != selectedZone) {
                selectedZone = hoveredZone;
                grid.Snapshot();
            }
            dragMode = kMoveMode;
        }
    } else if (hoveredZone != -1) {
        selectedZone = hoveredZone;
        grid.Snapshot();
        dragMode = kMoveMode;
    }
    if (dragMode == kMoveMode) {
        pressTexel[0] = x;
        pressTexel[1] = y;
        TakeSelectedBox();
        // The limits keep the whole box on the canvas. A box from 40 to 100 may move by -40 to
        // 155. Taking the smaller and larger edge makes this hold whichever way round they are.
        moveLimits[0] = -std::min(zoneBox[0], zoneBox[2]);
        moveLimits[1] = kLast - std::max(zoneBox[0], zoneBox[2]);
        moveLimits[2] = -std::min(zoneBox[1], zoneBox[3]);
        moveLimits[3] = kLast - std::max(zoneBox[1], zoneBox[3]);
        dragging = 1;
    } else if (dragMode != 0) {
        dragging = 1;
    }
    DrawOverlay();
}

void FaceEditor::DragPoint() {
    if (dragMode >= 1 && dragMode <= 4) {
        const float u = std::min(float(kLast), std::max(0.0f, float(pointerTexel[0]) + grabOffset[0]));
        const float v = std::min(float(kLast), std::max(0.0f, float(pointerTexel[1]) + grabOffset[1]));
        // Must come before the corner is written, or restoring would undo the new position.
        // RemapZone then fits the zone to the changed quad.
        grid.Restore();
        float(&corner)[2] = grid.zoneQuads[size_t(selectedZone)].corner[dragMode - 1];
        corner[0] = u;
        corner[1] = v;
        grid.RemapZone(selectedZone);
    } else if (dragMode == kMoveMode) {
        move[0] = std::min(moveLimits[1], std::max(moveLimits[0], pointerTexel[0] - pressTexel[0]));
        move[1] = std::min(moveLimits[3], std::max(moveLimits[2], pointerTexel[1] - pressTexel[1]));
        grid.Restore();
        grid.MoveZone(selectedZone, move[0], move[1]);
    } else {
        return;
    }
    MarkModified();
}

// Scales the zone about the corner opposite the held handle, which stays in place. Whole-zone
// moves are handed to DragPoint, so both modes share them.
void FaceEditor::DragZone() {
    if (dragMode == kMoveMode) {
        DragPoint();
        return;
    }
    if (dragMode < 1 || dragMode > 4) {
        return;
    }
    grid.Restore();
    // Read after Restore, so the extents are those at the press. The copy keeps them fixed while
    // ScaleZone works on the grid.
    const ZoneBox box = grid.zoneBoxes[size_t(selectedZone)];
    const float lowU = box.low[0], lowV = box.low[1], highU = box.high[0], highV = box.high[1];
    const float w = highU - lowU, h = highV - lowV;
    const float px = float(ClampTexel(int(float(pointerTexel[0]) + grabOffset[0])));
    const float py = float(ClampTexel(int(float(pointerTexel[1]) + grabOffset[1])));
    switch (dragMode) {
    case 1:
        // Handle 1 is the low corner, so the high corner is the fixed point. For u from 40 to 100
        // and the handle dragged to 70, the factor is 30 / 60 = 0.5. Dragging past the fixed
        // corner makes the factor negative and mirrors the zone.
        grid.ScaleZone(selectedZone, highU, highV, Factor(highU - px, w), Factor(highV - py, h));
        break;
    case 2:
        grid.ScaleZone(selectedZone, lowU, highV, Factor(px - lowU, w), Factor(highV - py, h));
        break;
    case 3:
        grid.ScaleZone(selectedZone, lowU, lowV, Factor(px - lowU, w), Factor(py - lowV, h));
        break;
    default:
        grid.ScaleZone(selectedZone, highU, lowV, Factor(highU - px, w), Factor(py - lowV, h));
        break;
    }
    MarkModified();
}

void FaceEditor::DrawOverlay() {
    // Starting from a new copy of the photo removes the lines of the previous drawing. If the
    // overlay cannot be created or filled, the display keeps its last picture.
    if ((!overlay.SameSize(photo) && !overlay.Create(photo.Width, photo.Height)) ||
        !overlay.CopyFrom(photo)) {
        return;
    }
    // Zone 0 is left out because RebuildFaceTexture gathers the edges of all the other zones in
    // it, and they would be drawn twice.
    for (int zone = 1; zone < GRID_ZONES; ++zone) {
        const Rgb colour = zone == selectedZone && dragging ? kDraggedColour : kEdgeColour;
        for (const GridEdge* edge : grid.zoneEdges[size_t(zone)].members) {
            DrawLine(overlay, int(edge->a->u), int(edge->a->v), int(edge->b->u), int(edge->b->v),
                     colour);
        }
    }
    // Handles are hidden while a whole zone is being moved. They are drawn after the edges, so
    // they lie on top.
    if (selectedZone > 0 && selectedZone < GRID_ZONES && dragMode != kMoveMode) {
        int corners[4][2];
        CornersOf(grid, selectedZone, editMode != 0, corners);
        for (int k = 0; k < 4; ++k) {
            const int* from = corners[k];
            const int* to = corners[(k + 1) % 4];
            DrawLine(overlay, from[0], from[1], to[0], to[1], kHandleColour);
            DrawDot(overlay, from[0] + kHandleInset[k][0], from[1] + kHandleInset[k][1],
                    kHandleColour);
        }
    }
    const FaceEditorGui& gui = GetFaceEditorGui();
    if (TextureObject* texture = gui.displayTexture ? gui.displayTexture(displayWidget) : nullptr) {
        CopyImageToTexture(texture, overlay);
    }
}

// Zones are filled in ascending order and later ones overwrite earlier ones, so zone 0, which
// RebuildFaceTexture collects from the others, must come first. Where zones overlap, the higher
// number is picked.
void FaceEditor::BuildRegionMap() {
    std::fill(std::begin(regionMap), std::end(regionMap), uint8_t{0});
    for (int zone = 0; zone < GRID_ZONES; ++zone) {
        for (const GridFace* face : grid.zoneFaces[size_t(zone)].members) {
            TriangleVertex corners[3];
            for (int k = 0; k < 3; ++k) {
                const GridVertex* vertex = face->edges[k]->a;
                // Uses u and v, the position over the photo, because presses are made there;
                // targetU and targetV belong to the face layout.
                corners[k].x = std::min(float(kLast), std::max(0.0f, vertex->u));
                corners[k].y = std::min(float(kLast), std::max(0.0f, vertex->v));
                corners[k].u = corners[k].v = 0.0f;
            }
            FillFlatTriangle(regionMap, FACE_SIZE, FACE_SIZE, uint8_t(zone), corners);
        }
    }
}
