/*
 * Turns picks into template nodes, track meshes into value axes, and texts into drawn labels.
 * These helpers keep no state and accept a null object, pick, part, track or surface, so widgets
 * can call them when a template lacks a part.
 */
#include "app/gui/WidgetParts.h"

#include "app/gui/TextSurface.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"

BodyNode* PickedPart(const BodyInstance* object, const PickResult* pick) {
    // The index is checked against nodeCount before it is used on nodes.
    if (!pick || !object || pick->object != object || pick->node < 0 ||
        uint32_t(pick->node) >= object->nodeCount) {
        return nullptr;
    }
    return &object->nodes[pick->node];
}

bool IsOnPart(const BodyInstance* object, const PickResult* pick, const BodyNode* part) {
    return part && PickedPart(object, pick) == part;
}

namespace {

TrackAxis AxisOf(const BodyNode* track, bool vertical) {
    TrackAxis axis;
    if (track) {
        BoundingBox box;
        track->GetMeshBounds(box);
        if (!box.IsEmpty()) {
            // A box from x -2 to 3 gives origin 3 and extent -5, so value 0.4 lies at 3 - 2 = 1.
            axis.origin = vertical ? box.maxY : box.maxX;
            axis.extent = vertical ? box.minY - box.maxY : box.minX - box.maxX;
        }
    }
    return axis;
}

} // namespace

TrackAxis TrackAxisX(const BodyNode* track) {
    return AxisOf(track, false);
}

TrackAxis TrackAxisY(const BodyNode* track) {
    return AxisOf(track, true);
}

float ClampUnit(float value) {
    return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

void DrawCleanLabel(TextSurface* surface, const char* text) {
    if (surface) {
        surface->CopyBackground(nullptr);
        surface->DrawCentred(text);
    }
}

void DrawLabelOver(TextSurface* surface, const char* text) {
    if (surface) {
        surface->DrawCentred(text);
    }
}
