// Paces the editor's frames by the scene root's fixed 16 ms steps. The scene root counts every
// started 16 ms of the time between two ticks as a whole step, so a tick must come once per
// step: drawing faster would run the steps too fast, and spinning between frames would keep a
// core busy for nothing. Between due frames the message loop sleeps; any event wakes it at once
// and is handled before the next frame.
#pragma once

#include <cstdint>
#include <functional>

constexpr uint32_t FRAME_STEP_MS = 16; // the scene root's fixed step
// How long one wait lasts while the window is minimised and nothing is drawn (events still
// wake it at once; DDE conversations are served between waits).
constexpr int FRAME_MINIMISED_WAIT_MS = 100;

class FramePacer {
  public:
    // Milliseconds until the next frame is due at now (the system tick count); 0 when it is due.
    // The first frame is due at once.
    uint32_t MsUntilDue(uint32_t now) const;
    // A frame was drawn at now: the next is due one step after the one that was due, or one
    // step from now when the loop fell more than a step behind (no catching up in a burst).
    void NoteFrame(uint32_t now);

    // One idle turn of the message loop: draws a frame (frame) when one is due and the window
    // is not minimised, otherwise waits (wait, with a timeout in milliseconds) until the next
    // frame is due or an event arrives. Returns true when a frame was drawn.
    bool Idle(uint32_t now, bool minimised, const std::function<void()>& frame,
              const std::function<void(int)>& wait);

  private:
    bool started = false;
    uint32_t due = 0;
};
