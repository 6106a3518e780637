// The puppet's parts and what a press, a drag and a release on each of them tell the keyframer.
#include "anim/Keyer.h"

#include "anim/PoseQuaternion.h"
#include "app/gui/TextSurface.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/EngineObject.h"
#include "platform/os/Clock.h"

#include <cmath>
#include <cstdio>

// Runs a puppet-shaped control whose parts are nodes of one cloned model, looked up by name.
// OnPress decides which part was hit, sends its message and records the part to drag in
// capturePart; Drag and EndCapture then branch on that pointer, and EndCapture clears it. Messages
// reach the listener through Send, which passes a single shared record, so its words must be
// filled in just before each call. The setters at the end move parts to show a given state and
// send nothing, which lets the listener call them while it handles a message.
const char* const KEYER_JOINT_NAMES[KEYER_JOINT_MARKERS] = {
    "CENTER",   "BASSIN",     "HANCHE-G",  "ROTULE-G", "CHEVILLE-G", "HANCHE-D",
    "ROTULE-D", "CHEVILLE-D", "VENTRE",    "DOS",      "COU",        "TETE",
    "EPAULE-G", "COUDE-G",    "POIGNET-G", "EPAULE-D", "COUDE-D",    "POIGNET-D"};

namespace {

constexpr float BUTTON_ON_ANGLE = 2048.0f; // half a turn in 4096 steps
constexpr float GHOST_LIFT = 5.0f; // a dragged key comes this much towards the viewer
constexpr float DROP_LIMIT_SHARE = 0.75f; // of the bar's height: beyond it a dropped key goes
constexpr int KEY_MASK_BITS = 32;

// A part without a mesh node yields an empty string, so callers can test the first letter without
// a null check.
const char* PartName(const BodyNode* part) {
    return part && part->meshNode ? part->meshNode->name : "";
}

float Extent(const BodyNode* part, bool alongX) {
    BoundingBox box;
    part->GetMeshBounds(box);
    if (box.IsEmpty()) {
        return 0.0f;
    }
    return alongX ? box.maxX - box.minX : box.maxY - box.minY;
}

} // namespace

Keyer::Keyer(BodyInstance* keyMesh) : GuiWidget(WIDGET_USER) {
    // The look has to be applied first, because Part searches the object and returns null for
    // every name without one.
    ApplyLook(keyMesh, -1, SURFACE_CLONE);
    if (keyMesh && keyMesh->mesh) {
        trackballRadius = keyMesh->mesh->scaleFactor * KEYER_BALL_SIZE;
    }
    ball = Part("TrakBal");
    knob = Part("Button");
    rollerPart = Part("Roller");
    bar = Part("KEYER");
    slider = Part("KSLIDE");
    selector = Part("Selector");
    ghost = Part("copyK");
    // The index in the name table is the joint number that JointOf returns and KEYER_MSG_JOINT
    // carries, so the table's order matters.
    for (int j = 0; j < KEYER_JOINT_MARKERS; ++j) {
        joints[j] = Part(KEYER_JOINT_NAMES[j]);
    }
    // Key markers must be named K00, K01 and so on without a gap: the first missing name ends the
    // search, and keyMarkerCount then bounds the loops over the markers.
    for (; keyMarkerCount < KEYER_MAX_KEY_MARKERS; ++keyMarkerCount) {
        char markerName[16];
        std::snprintf(markerName, sizeof markerName, "K%02d", keyMarkerCount);
        BodyNode* marker = Part(markerName);
        if (!marker) {
            break;
        }
        keyMarkers[keyMarkerCount] = marker;
        SetVisible(marker, false);
    }
    SetVisible(rollerPart, true);
    SetVisible(ghost, false);
    if (bar) {
        SetSliderRange(8.0f);
        dropLimit = DROP_LIMIT_SHARE * Extent(bar, false);
    }
    SetSliderValue(0.0f);
    lastPicked = -1;
}

BodyNode* Keyer::Part(const char* partName) const {
    return object ? object->FindNode(partName) : nullptr;
}

BodyNode* Keyer::KeyMarker(int position) const {
    return position >= 0 && position < keyMarkerCount ? keyMarkers[position] : nullptr;
}

void Keyer::SetVisible(BodyNode* part, bool visible) {
    if (part) {
        part->flags = visible ? part->flags & ~BODY_NODE_HIDDEN : part->flags | BODY_NODE_HIDDEN;
    }
}

BodyNode* Keyer::PickedPart(const PickResult* pick) const {
    // Node 0 is refused along with negative indices, so a pick on the first node counts as no
    // part.
    if (!pick || !object || pick->object != object || pick->node <= 0 ||
        static_cast<uint32_t>(pick->node) >= object->nodeCount) {
        return nullptr;
    }
    return &object->nodes[pick->node];
}

int Keyer::JointOf(const BodyNode* part) const {
    for (int j = 0; part && j < KEYER_JOINT_MARKERS; ++j) {
        if (joints[j] == part) {
            return j;
        }
    }
    return -1;
}

Vector3 Keyer::PointerIn(BodyNode* part) const {
    const Vector3 point =
        WidgetPointerWorldPoint ? WidgetPointerWorldPoint() : Vector3(0.0f, 0.0f, 0.0f);
    if (!part) {
        return point;
    }
    // The part may have moved since its world matrix was last built, so the matrix is refreshed
    // before it is inverted.
    part->UpdateWorldMatrix();
    Matrix34 inverse;
    InvertAffine(inverse, part->world);
    return inverse.Transform(point);
}

int Keyer::SnapToKey(float x) const {
    // The scale runs against x, with key 0 at the positive end. With 8 steps of width 1, x = 4
    // gives 0, x = 1.3 gives 3.2 and so 3, and x = -4 gives 8. Points beyond the bar are clamped
    // to the end keys.
    int k = static_cast<int>(keySteps * 0.5f - x / keyStepWidth + 0.5f);
    const int last = static_cast<int>(keySteps);
    return k < 0 ? 0 : k > last ? last : k;
}

// Treats x and y as a point seen from in front of the ball: inside the radius, z is the height of
// the surface there; outside, the direction lies on the rim with z = 0.
void Keyer::BallDirection(float x, float y, float out[4]) const {
    const float r = trackballRadius;
    if (x * x + y * y < r * r) {
        out[0] = x / r;
        out[1] = y / r;
        out[2] = std::sqrt(r * r - x * x - y * y) / r;
    } else {
        const float length = std::sqrt(x * x + y * y);
        out[0] = x / length;
        out[1] = y / length;
        out[2] = 0.0f;
    }
    out[3] = 0.0f;
}

void Keyer::PlaceSlider(float x) {
    sliderPosition = x;
    if (slider) {
        slider->position.x = x;
    }
}

// The listener gets a pointer to the member record, and words 2 and 3 keep what an earlier message
// left unless the caller sets them. Without a listener the result is 0, which OnPress takes as a
// button not accepted.
int Keyer::Send(uint32_t message) {
    record.words[0].u = id;
    record.words[1].u = userValue;
    return listener ? listener->OnMessage(message, reinterpret_cast<MsgParam>(&record),
                                          reinterpret_cast<MsgParam>(this))
                    : 0;
}

bool Keyer::Notify() {
    Send(cookie);
    return true;
}

// Returns false whichever part was pressed; the outcome of a press goes out only as messages.
bool Keyer::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (button == CAPTURE_FIRST) {
        return OnPress(pick);
    }
    if (button == CAPTURE_SECOND) {
        return OnSecondButton(pick);
    }
    return false;
}

bool Keyer::OnPress(const PickResult* pick) {
    BodyNode* p = IsEnabled() ? PickedPart(pick) : nullptr;
    if (!p) {
        return false;
    }
    const int32_t previous = lastPicked;
    lastPicked = static_cast<int32_t>(p->index);
    const uint32_t now = OsGetTickCount();
    // Unsigned subtraction keeps the interval right when the tick counter wraps round to 0.
    const uint32_t sincePrevious = now - lastPress;
    const bool twice = sincePrevious < KEYER_DOUBLE_PRESS_MS;
    lastPress = now;
    const char* partName = PartName(p);
    const int joint = JointOf(p);
    // The tests by pointer have to come before the tests by first letter: Button and BASSIN also
    // begin with B, and KSLIDE with K.
    if (p == ball || p == knob) {
        // A press anywhere on the ball drags the knob, and pressDirection is the starting point
        // for the first turn in Drag.
        capturePart = knob;
        BeginCapture(CAPTURE_FIRST);
        const Vector3 point = PointerIn(ball);
        BallDirection(point.x, point.y, pressDirection);
        Send(KEYER_MSG_BALL_PRESS);
    } else if (p == rollerPart) {
        capturePart = rollerPart;
        BeginCapture(CAPTURE_FIRST);
    } else if (p == slider) {
        capturePart = slider;
        BeginCapture(CAPTURE_FIRST);
    } else if (joint >= 0) {
        SelectJointMarker(joint);
        record.words[2].raw = 0;
        record.words[3].i = joint;
        Send(KEYER_MSG_JOINT);
        // A repeat on a joint needs the same part and has its own time limit, while twice looks
        // only at the time since the last press on any part.
        if (previous == lastPicked && sincePrevious < KEYER_MARKER_REPEAT_MS) {
            Send(KEYER_MSG_SET_KEY);
        }
    } else if (partName[0] == 'B') {
        record.words[3].i = partName[1] - '0';
        // The button flips by half a turn only if the listener returns non-zero. B3, for example,
        // sends 3 in word 3.
        if (Send(KEYER_MSG_BUTTON)) {
            p->angles.y += BUTTON_ON_ANGLE;
            p->UpdateLocalMatrix();
        }
    } else if (partName[0] == 'K' && bar) {
        const int k = SnapToKey(PointerIn(bar).x);
        const float before = sliderPosition;
        record.words[3].f = static_cast<float>(k);
        sliderPosition = KeyX(static_cast<float>(k));
        Send(KEYER_MSG_TIME);
        // sliderPosition is read again after Send, so a position the listener set through
        // SetSliderValue during the message is the one that stays.
        PlaceSlider(sliderPosition);
        if (p == bar) {
            // The first press has already moved the slider to this key, so a second one on the
            // same key leaves it equal; both values come from KeyX with the same k, which makes
            // the exact comparison work.
            if (twice && sliderPosition == before) {
                Send(KEYER_MSG_SET_KEY);
            }
        } else {
            // With a ghost, the real marker stays in place and a copy follows the pointer; without
            // one, the marker itself is moved.
            if (ghost) {
                SetVisible(ghost, true);
                ghost->position = p->position;
                dragged = ghost;
            } else {
                dragged = p;
            }
            draggedMarker = p;
            // Saved before the lift, so restoring it on release also undoes the lift.
            savedPosition = dragged->position;
            dragged->position.z += GHOST_LIFT;
            capturePart = dragged;
            BeginCapture(CAPTURE_FIRST);
        }
    } else if (p == selector && twice) {
        Send(KEYER_MSG_SET_KEY);
    }
    return false;
}

bool Keyer::OnSecondButton(const PickResult* pick) {
    BodyNode* p = IsEnabled() ? PickedPart(pick) : nullptr;
    if (!p || PartName(p)[0] != 'K' || !bar) {
        return false;
    }
    PlaceSlider(PointerIn(bar).x);
    // Posing as a released slider reuses the snapping in EndCapture, and its time message goes out
    // before the toggle, so the listener knows which key is meant.
    capturePart = slider;
    EndCapture();
    Send(KEYER_MSG_TOGGLE_KEY);
    return false;
}

bool Keyer::Drag(const Vector3& delta) {
    if (!capturePart) {
        return false;
    }
    if (capturePart == knob) {
        const Vector3 point = PointerIn(ball);
        float direction[4];
        BallDirection(point.x, point.y, direction);
        const Vector3 now(direction[0], direction[1], direction[2]);
        const Vector3 before(pressDirection[0], pressDirection[1], pressDirection[2]);
        // The turn that carries the press direction onto the new one, applied to the handle.
        const Quaternion q = NormalizeQuaternion(QuaternionFromVectors(now, before));
        // The press direction moves along with the pointer, so each call applies only the turn
        // since the last one. The handle can thus pass behind the ball, which a single projection
        // could not reach.
        for (int i = 0; i < 4; ++i) {
            pressDirection[i] = direction[i];
        }
        const Vector3 turned =
            QuaternionApply(QuaternionConjugate(q), Vector3(handle[0], handle[1], handle[2]));
        const float v[4] = {turned.x, turned.y, turned.z, 0.0f};
        SetHandleDirection(v, false);
        // The address of the member itself is sent, not a copy, so the listener sees later changes
        // if it keeps the pointer.
        record.words[2].raw = reinterpret_cast<uintptr_t>(handle);
        record.words[3].u = 0;
        Send(KEYER_MSG_HANDLE);
    } else if (capturePart == slider) {
        float x = sliderPosition + delta.x;
        // The time stays fractional during the drag and is snapped only in EndCapture. With 8
        // steps of width 1, x = 5 gives t = -1, which is held at t = 0 and x = 4.
        float t = keySteps * 0.5f - x / keyStepWidth;
        if (t < 0.0f) {
            t = 0.0f;
            x = keySteps * keyStepWidth * 0.5f;
        } else if (t > keySteps) {
            t = keySteps;
            x = -0.5f * keySteps * keyStepWidth;
        }
        PlaceSlider(x);
        record.words[3].f = t;
        Send(KEYER_MSG_TIME);
    } else if (capturePart == rollerPart) {
        // Measured in the parent's frame, because the roller's own frame moves with each call to
        // SetRollerAngle.
        const Vector3 point = PointerIn(rollerPart->parent);
        const float v[4] = {point.x, point.y, 0.0f, 0.0f};
        SetRollerAngle(v);
        record.words[2].raw = reinterpret_cast<uintptr_t>(roller);
        Send(KEYER_MSG_ROLLER);
    } else if (capturePart == dragged && dragged) {
        // In the dragged part's own frame the pointer's position is its offset from that part, so
        // adding it brings the part under the pointer.
        const Vector3 point = PointerIn(dragged);
        dragged->position.x += point.x;
        dragged->position.y += point.y;
        if (ghost && draggedMarker) {
            // floor, unlike a cast to int, keeps a point past the end negative: with 8 steps of
            // width 1, x = 5.2 gives -0.7 and so -1, not key 0. The real marker disappears while a
            // drop here would not keep the key.
            const float k = std::floor(keySteps * 0.5f - dragged->position.x / keyStepWidth + 0.5f);
            const bool kept =
                k >= 0.0f && k <= keySteps && std::fabs(dragged->position.y) <= dropLimit;
            SetVisible(draggedMarker, kept);
        }
    }
    return false;
}

bool Keyer::EndCapture() {
    if (capturePart && capturePart == slider) {
        const int k = SnapToKey(sliderPosition);
        record.words[3].f = static_cast<float>(k);
        sliderPosition = KeyX(static_cast<float>(k));
        Send(KEYER_MSG_TIME);
        PlaceSlider(sliderPosition);
    } else if (capturePart && capturePart == dragged && dragged) {
        SetVisible(ghost, false);
        if (std::fabs(dragged->position.y) > dropLimit) {
            dragged->position = savedPosition;
            Send(KEYER_MSG_TOGGLE_KEY);
        } else {
            const float k = std::floor(keySteps * 0.5f - dragged->position.x / keyStepWidth + 0.5f);
            // The position is put back before the message, so the listener finds the part at its
            // old place. The record carries only the target key; the source was sent as the time
            // when the drag began.
            dragged->position = savedPosition;
            if (k >= 0.0f && k <= std::floor(keySteps)) {
                record.words[3].i = static_cast<int32_t>(k);
                Send(KEYER_MSG_COPY_KEY);
            } else {
                Send(KEYER_MSG_TOGGLE_KEY);
            }
        }
        SetVisible(draggedMarker, true);
        dragged = nullptr;
        draggedMarker = nullptr;
    }
    capturePart = nullptr;
    GuiWidget::EndCapture();
    return false;
}

void Keyer::SetHandleDirection(const float v[4], bool fromXY) {
    float x = v[0];
    float y = v[1];
    float z = 0.0f;
    if (fromXY) {
        const float planar = x * x + y * y;
        if (planar < 1.0f) {
            z = std::sqrt(1.0f - planar);
        } else {
            const float length = std::sqrt(planar);
            x /= length;
            y /= length;
        }
    } else {
        z = v[2];
        const float length = std::sqrt(x * x + y * y + z * z);
        // A zero vector is left as it is instead of being divided by 0.
        if (length > 0.0f) {
            x /= length;
            y /= length;
            z /= length;
        }
    }
    handle[0] = x;
    handle[1] = y;
    handle[2] = z;
    handle[3] = 0.0f;
    if (!knob) {
        return;
    }
    const float r = trackballRadius;
    // The knob sits on the front half of the ball: a handle behind it shows mirrored.
    const Quaternion q = z >= 0.0f ? NormalizeQuaternion({-y, x, 0.0f, 1.0f + z})
                                   : NormalizeQuaternion({y, -x, 0.0f, 1.0f - z});
    knob->position.x = z >= 0.0f ? x * r : -x * r;
    knob->position.y = z >= 0.0f ? y * r : -y * r;
    knob->rotation = q;
    knob->local.SetFromQuaternion(q);
}

void Keyer::SetRollerAngle(const float v[4]) {
    float x = v[0];
    float y = v[1];
    const float length = std::sqrt(x * x + y * y);
    if (length > 0.0f) {
        x /= length;
        y /= length;
    } else {
        // A point at the centre has no angle, so the roller goes to the positive x axis.
        x = 1.0f;
        y = 0.0f;
    }
    roller[0] = x;
    roller[1] = y;
    roller[2] = 0.0f;
    roller[3] = 0.0f;
    if (!rollerPart) {
        return;
    }
    rollerPart->position.x = x * trackballRadius;
    rollerPart->position.y = y * trackballRadius;
    Matrix34& m = rollerPart->local;
    // Turns the roller to follow its place on the circle: at (0, -1) the matrix is the identity,
    // and at (1, 0) a quarter turn.
    m.m[0][0] = -y;
    m.m[0][1] = -x;
    m.m[0][2] = 0.0f;
    m.m[1][0] = x;
    m.m[1][1] = -y;
    m.m[1][2] = 0.0f;
    m.m[2][0] = 0.0f;
    m.m[2][1] = 0.0f;
    m.m[2][2] = 1.0f;
}

void Keyer::SelectJointMarker(int joint) {
    if (joint >= 0 && joint < KEYER_JOINT_MARKERS && selector && joints[joint]) {
        selector->position = joints[joint]->position;
    }
}

void Keyer::SetButtonState(int n, bool on) {
    char buttonName[8];
    std::snprintf(buttonName, sizeof buttonName, "B%d", n);
    if (BodyNode* button = Part(buttonName)) {
        // Sets the angle outright, unlike the press, which adds half a turn, so repeating a call
        // changes nothing.
        button->angles.y = on ? BUTTON_ON_ANGLE : 0.0f;
        button->UpdateLocalMatrix();
    }
}

void Keyer::SetKeyMarkers(uint32_t mask) {
    for (int k = 0; k < keyMarkerCount; ++k) {
        // Bit k shows marker k, so a mask of 5 shows K00 and K02. The bound is tested first
        // because shifting a 32-bit value by 32 or more is undefined; markers from 32 on stay
        // hidden.
        SetVisible(keyMarkers[k], k < KEY_MASK_BITS && (mask & (1u << k)) != 0);
    }
}

void Keyer::SetSliderValue(float time) {
    PlaceSlider(KeyX(time));
}

void Keyer::SetSliderRange(float steps) {
    keySteps = steps;
    // There is one more key than steps, and each key gets an equal slot: an extent of 18 with 8
    // steps gives slots of 2, with keys from x = 8 to -8 and half a slot spare at each end.
    const float width = bar ? Extent(bar, true) / (steps + 1.0f) : 0.0f;
    keyStepWidth = width > 0.0f ? width : 1.0f; // a bar without extent is one unit a step
    for (int k = 0; k < keyMarkerCount; ++k) {
        // Every marker is hidden here and the slider is not moved, so after a change of range the
        // caller has to set the key mask and the slider value again.
        SetVisible(keyMarkers[k], false);
        keyMarkers[k]->position.x = KeyX(static_cast<float>(k));
    }
}
