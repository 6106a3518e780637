// Frame pacing of the message loop's idle turns.
#include "app/FramePacer.h"

uint32_t FramePacer::MsUntilDue(uint32_t now) const {
    if (!started) {
        return 0;
    }
    // Signed, so that a due time just passed (or a clock that wrapped) counts as due.
    const int32_t left = static_cast<int32_t>(due - now);
    if (left <= 0) {
        return 0;
    }
    // A clock set back by more than a step must not stall the frames.
    return static_cast<uint32_t>(left) > FRAME_STEP_MS ? FRAME_STEP_MS
                                                       : static_cast<uint32_t>(left);
}

void FramePacer::NoteFrame(uint32_t now) {
    const int32_t late = started ? static_cast<int32_t>(now - due) : 0;
    due = started && late >= 0 && late < static_cast<int32_t>(FRAME_STEP_MS) ? due + FRAME_STEP_MS
                                                                             : now + FRAME_STEP_MS;
    started = true;
}

bool FramePacer::Idle(uint32_t now, bool minimised, const std::function<void()>& frame,
                      const std::function<void(int)>& wait) {
    if (minimised) {
        wait(FRAME_MINIMISED_WAIT_MS);
        return false;
    }
    const uint32_t left = MsUntilDue(now);
    if (left > 0) {
        wait(static_cast<int>(left));
        return false;
    }
    NoteFrame(now);
    frame();
    return true;
}
