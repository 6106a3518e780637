// How each kind of widget looks and sounds: the template object cloned for it, the material its
// label is drawn on, the surface flags and one sound per event. Three sets of looks exist so
// that the menus, the options and the modal dialogs can differ; the current set is the one new
// widgets are built from.
#pragma once

#include "app/gui/TextSurface.h"

#include <array>
#include <cstdint>

class BodyInstance;

// Widget kinds, as numbered by the scene description's keywords.
enum WidgetKind : int {
    WIDGET_NONE = 0,
    WIDGET_BUTTON = 1,
    WIDGET_BOOLEAN = 2,
    WIDGET_PICKER = 3,
    WIDGET_PICKRGB = 4,
    WIDGET_SLIDER = 5,
    WIDGET_TITLE = 6,
    WIDGET_BUTTONLIST = 7,
    WIDGET_USER = 8,
    WIDGET_COMBO = 9,
    WIDGET_BITMAP = 10,
    WIDGET_ICON = 11,
    WIDGET_DIALOG = 12,
    WIDGET_BIBOOL = 13,
    WIDGET_EDIT = 14,
    WIDGET_EXEC = 15,
};
constexpr int WIDGET_KIND_COUNT = 16;
// The scene description's keyword of each kind, by number.
extern const char* const WIDGET_KIND_KEYWORDS[WIDGET_KIND_COUNT];

// Events, indexing a look's sounds.
enum WidgetEvent : int {
    EVENT_NONE = 0,
    EVENT_OPEN = 1,
    EVENT_CLOSE = 2,
    EVENT_CLICK = 3,
    EVENT_CLICK2 = 4,
    EVENT_ERROR = 5,
};
constexpr int WIDGET_EVENT_COUNT = 6;
// The scene description's keyword of each event, by index.
extern const char* const WIDGET_EVENT_KEYWORDS[WIDGET_EVENT_COUNT];

struct WidgetLook {
    BodyInstance* templateObject = nullptr; // cloned for every widget of the kind
    int materialNumber = 0; // the material whose texture carries the label
    int surfaceFlags = SURFACE_DEFAULT_FLAGS;
    std::array<int, WIDGET_EVENT_COUNT> sounds = {-1, -1, -1, -1, -1, -1}; // SoundTable indices
};

using WidgetLookSet = std::array<WidgetLook, WIDGET_KIND_COUNT>;
constexpr int WIDGET_LOOK_SETS = 3;

extern std::array<WidgetLookSet, WIDGET_LOOK_SETS> WidgetLookSets;
// The set widget construction reads; set 0 at start.
extern WidgetLookSet* CurrentLookSet;

// Makes set current for one scope and puts the previous one back (null leaves it as it is).
class LookSetScope {
  public:
    explicit LookSetScope(WidgetLookSet* set) : previous(CurrentLookSet) {
        if (set) {
            CurrentLookSet = set;
        }
    }
    ~LookSetScope() { CurrentLookSet = previous; }
    LookSetScope(const LookSetScope&) = delete;
    LookSetScope& operator=(const LookSetScope&) = delete;

  private:
    WidgetLookSet* previous;
};

// The current set's look of kind, or null for a number outside 0..15.
WidgetLook* CurrentLook(int kind);
