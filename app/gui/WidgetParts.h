// What the widget kinds share about their template's parts: which part a pick landed on, the
// axis along which a track maps a value 0..1 to a position, and the label drawn over a clean
// copy of the template's picture.
#pragma once

class BodyInstance;
class TextSurface;
struct BodyNode;
struct PickResult;

// The node of object the pick hit; null when the pick is elsewhere or names no node of it.
BodyNode* PickedPart(const BodyInstance* object, const PickResult* pick);
// Whether the pick hit that part (never for a missing part).
bool IsOnPart(const BodyInstance* object, const PickResult* pick, const BodyNode* part);

// Value 0 lies at the greatest coordinate of the track's box and value 1 at the smallest, so
// the extent is negative. A missing or empty track gives a zero axis, which maps nothing.
struct TrackAxis {
    float origin = 0.0f;
    float extent = 0.0f;

    float PositionOf(float value) const { return value * extent + origin; }
    // A displacement along the axis in values; nothing on a zero axis.
    float ValueOf(float displacement) const {
        return extent != 0.0f ? displacement / extent : 0.0f;
    }
};
TrackAxis TrackAxisX(const BodyNode* track);
TrackAxis TrackAxisY(const BodyNode* track);

float ClampUnit(float value);

// The text centred over a fresh copy of the template's picture; nothing without a surface.
void DrawCleanLabel(TextSurface* surface, const char* text);
// The text centred over whatever the texture holds now.
void DrawLabelOver(TextSurface* surface, const char* text);
