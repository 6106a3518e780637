// Pointer shapes on SDL's system cursors, made once each and kept for the process.
#include "platform/window/SystemCursor.h"

#include "platform/window/VideoSystem.h"

#include <SDL.h>

namespace {

OsCursor current = 0;

SDL_Cursor* NativeShape(OsCursor cursor) {
    static SDL_Cursor* arrow = nullptr;
    static SDL_Cursor* wait = nullptr;
    SDL_Cursor*& slot = cursor == IDC_WAIT ? wait : arrow;
    if (!slot) {
        slot = SDL_CreateSystemCursor(cursor == IDC_WAIT ? SDL_SYSTEM_CURSOR_WAIT
                                                         : SDL_SYSTEM_CURSOR_ARROW);
    }
    return slot;
}

} // namespace

OsCursor OsLoadCursor(int id) {
    return (id == IDC_ARROW || id == IDC_WAIT) ? id : 0;
}

OsCursor OsSetCursor(OsCursor cursor) {
    const OsCursor previous = current;
    current = cursor;
    // NOTE: without a started video system there is no pointer to shape; the shape is only
    // recorded.
    if (cursor != 0 && OsVideoStarted()) {
        if (SDL_Cursor* shape = NativeShape(cursor)) {
            SDL_SetCursor(shape);
        }
    }
    return previous;
}

OsCursor OsGetCursor() {
    return current;
}
