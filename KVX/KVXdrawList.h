// The per-frame queue of bitmap draws and grabs, with the rectangle clipping that decides
// what is queued and the order in which a flush performs the entries.
#pragma once

#include "KVX/KVXtypes.h"

#include <array>

constexpr int KVX_DRAWLIST_ENTRIES = 1024; // draws and grabs together; one more reports 53
constexpr int KVX_DRAW_PRIORITIES = 8; // priorities 0..7, flushed in that order
constexpr int KVX_DRAW_BUFFERS = 2; // front, then back

struct KVXdrawEntry {
    int handle;
    KVXrect bitmapRect; // clipped; right and bottom exclusive
    KVXrect bufferRect; // clipped; right and bottom exclusive
    int buffer;
    KVXrenderState state; // at queue time: its opacity bit decides colour keying
    bool grab;
    int priority;
};

// Cuts `cut` to `bounds` (as KVXintersectRect does) and moves the edges of `follow` by the same
// proportion of its own spans. False, leaving both unchanged, when nothing of `cut` is left.
bool KVXcutAndFollow(KVXrect* cut, KVXrect* follow, const KVXrect& bounds);

// Steps 4 to 6 of queuing: the bitmap rectangle is cut to the bitmap (0, 0, width - 1,
// height - 1), the buffer rectangle to the clip rectangle, each cut moving the other
// rectangle's edges in proportion; then right and bottom become exclusive. False when either
// cut leaves nothing.
bool KVXclipBitmapRects(KVXrect* bitmapRect, KVXrect* bufferRect, int bitmapWidth, int bitmapHeight,
                        const KVXrect& clip);

class KVXdrawList {
  public:
    int Count() const { return count; }
    bool Full() const { return count >= KVX_DRAWLIST_ENTRIES; }
    // Appends (the caller checks Full first); returns the new count.
    int Append(const KVXdrawEntry& entry);
    void Clear() { count = 0; }
    // Drops the entries of a bitmap that is going away.
    void RemoveHandle(int handle);

    // Calls visit(entry) in flush order: front buffer first, priorities 0 to 7, then the order
    // of queuing.
    template <typename Visit> void ForEachInOrder(Visit visit) const {
        for (int buffer = 0; buffer < KVX_DRAW_BUFFERS; ++buffer) {
            for (int priority = 0; priority < KVX_DRAW_PRIORITIES; ++priority) {
                for (int i = 0; i < count; ++i) {
                    if (entries[i].buffer == buffer && entries[i].priority == priority) {
                        visit(entries[i]);
                    }
                }
            }
        }
    }
    const KVXdrawEntry& Entry(int index) const { return entries[index]; }

  private:
    std::array<KVXdrawEntry, KVX_DRAWLIST_ENTRIES> entries;
    int count = 0;
};
