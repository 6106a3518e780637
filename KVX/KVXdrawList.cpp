// Clipping and ordering of the bitmap queue.
#include "KVX/KVXdrawList.h"

#include "KVX/KVXclip.h"

#include <cassert>
#include <climits>
#include <cstdint>

namespace {

// Fits a bitmap draw or grab to the visible area and keeps the queue's live entries packed at the
// front. KVXclipBitmapRects calls KVXcutAndFollow twice with the two rectangles swapped, so a cut
// to either one also trims the other. Each changed edge goes through MoveEdge, which ends in
// Saturate so that the result fits an int.
int Saturate(int64_t v) {
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// new edge = old edge + round((shift / span) x other span), in single precision; the spans are
// those of the rectangles before the cut. Wide spans are taken in 64 bits so that no
// subtraction overflows.
int MoveEdge(int edge, int64_t shift, int64_t span, int64_t otherSpan) {
    const float quotient = static_cast<float>(shift) / static_cast<float>(span);
    return Saturate(static_cast<int64_t>(edge) +
                    KVXround(quotient * static_cast<float>(otherSpan)));
}

} // namespace

bool KVXcutAndFollow(KVXrect* cut, KVXrect* follow, const KVXrect& bounds) {
    const KVXrect before = *cut;
    KVXrect after;
    if (!KVXintersectRect(&after, before, bounds)) {
        return false;
    }
    // An intersection that is not empty comes from a rectangle with positive spans.
    const int64_t spanX = static_cast<int64_t>(before.right) - before.left;
    const int64_t spanY = static_cast<int64_t>(before.bottom) - before.top;
    const int64_t otherX = static_cast<int64_t>(follow->right) - follow->left;
    const int64_t otherY = static_cast<int64_t>(follow->bottom) - follow->top;
    KVXrect moved = *follow;
    if (after.left != before.left) {
        moved.left = MoveEdge(follow->left, after.left - int64_t{before.left}, spanX, otherX);
    }
    if (after.right != before.right) {
        // If right goes from 127 to 63 while follow spans 0 to 254, the shift is -64, the move is
        // round(-64 / 127 x 254) = -128, and right becomes 126.
        moved.right = MoveEdge(follow->right, after.right - int64_t{before.right}, spanX, otherX);
    }
    if (after.top != before.top) {
        moved.top = MoveEdge(follow->top, after.top - int64_t{before.top}, spanY, otherY);
    }
    if (after.bottom != before.bottom) {
        moved.bottom =
            MoveEdge(follow->bottom, after.bottom - int64_t{before.bottom}, spanY, otherY);
    }
    *cut = after;
    *follow = moved;
    return true;
}

namespace {

// INT_MAX stays as it is, since adding 1 would overflow a signed int.
int Exclusive(int edge) {
    return edge == INT_MAX ? edge : edge + 1;
}

} // namespace

bool KVXclipBitmapRects(KVXrect* bitmapRect, KVXrect* bufferRect, int bitmapWidth, int bitmapHeight,
                        const KVXrect& clip) {
    const KVXrect whole = {0, 0, bitmapWidth - 1, bitmapHeight - 1};
    if (!KVXcutAndFollow(bitmapRect, bufferRect, whole)) {
        return false;
    }
    // Starts from the buffer rectangle the first cut left. If this cut fails, both rectangles may
    // already be changed, so they mean nothing after false.
    if (!KVXcutAndFollow(bufferRect, bitmapRect, clip)) {
        return false;
    }
    bitmapRect->right = Exclusive(bitmapRect->right);
    bitmapRect->bottom = Exclusive(bitmapRect->bottom);
    bufferRect->right = Exclusive(bufferRect->right);
    bufferRect->bottom = Exclusive(bufferRect->bottom);
    return true;
}

int KVXdrawList::Append(const KVXdrawEntry& entry) {
    assert(!Full());
    entries[count++] = entry;
    return count;
}

// Packs in place and keeps the order of queuing, which ForEachInOrder relies on: handles 5, 7, 5,
// 9 without 5 become 7, 9. Kept never passes i, so no unread entry is overwritten.
void KVXdrawList::RemoveHandle(int handle) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (entries[i].handle != handle) {
            entries[kept++] = entries[i];
        }
    }
    count = kept;
}
