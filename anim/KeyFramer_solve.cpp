// The pose solver: each joint's mode turns the puppet's handle (a unit direction and the
// roller's angle) into rotations of one or more body nodes.
#include "anim/KeyFramer.h"

#include "anim/PoseQuaternion.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"

#include <cmath>

namespace {

// Turns the handle direction and roller vector held by the keyframer into normalised node
// rotations. SolvePose dispatches on the current limb's mode. Apart from the whole-body case, each
// solver splits the pose into an alignment, which swings the bone, and a twist about the bone, and
// keeps both in the limb for later solves. Several solvers also rewrite a neighbouring node and
// mark its limb dirty, so one edit can touch more than the current joint.
constexpr float HINGE_MOST_BENT = -0.999f; // a knee or elbow never folds onto itself
constexpr float ROLLER_EDGE = 0.999f;
constexpr float WHOLE_BODY_MIN_W = 0.1f; // keeps the turn defined for a handle opposite the bone
constexpr float WHOLE_BODY_AXIS_BIAS = 0.01f;

void SetRotation(BodyNode& node, const Quaternion& q) {
    node.rotation = NormalizeQuaternion(q);
    node.local.SetFromQuaternion(node.rotation);
}

// (s bone, w) normalised, then its w raised by 1 and normalised again: half of that twist.
Quaternion HalfTwist(const Vector3& bone, float s, float w) {
    // For a unit bone, s = 1 and w = 1 first give a quarter turn, (0.707, 0.707); raising w to
    // 1.707 and normalising gives (0.383, 0.924), an eighth of a turn.
    Quaternion t = TwistAbout(bone, s, w);
    t.w += 1.0f;
    return NormalizeQuaternion(t);
}

// A direction on the unit sphere from its first two components; outside the disc, on its rim.
Vector3 DirectionFromDisc(float a, float b) {
    const float planar = a * a + b * b;
    // (0.6, 0) gives z = 0.8, while (1, 1) is pulled in to (0.707, 0.707, 0). z is never negative,
    // so directions stay on the front half.
    if (planar < 1.0f) {
        return Vector3(a, b, std::sqrt(1.0f - planar));
    }
    const float length = std::sqrt(planar);
    return Vector3(a / length, b / length, 0.0f);
}

// Callers pass 1 - v * v, which falls below zero when rounding or a limb's factor takes v past 1;
// the result is then 0 instead of NaN.
float SafeRoot(float v) {
    return v > 0.0f ? std::sqrt(v) : 0.0f;
}

} // namespace

void KeyFramer::SolvePose() {
    if (!currentNode || !currentLimb) {
        return;
    }
    SkeletonLimb& limb = *currentLimb;
    const uint32_t dirtyBefore = limb.dirty;
    switch (limb.mode) {
    case LIMB_BALL:
        SolveBall(limb);
        break;
    case LIMB_HINGE:
        SolveHinge(limb);
        break;
    case LIMB_PELVIS:
        SolvePelvis(limb);
        break;
    case LIMB_SPINE_PAIR:
        SolveSpinePair(limb);
        break;
    case LIMB_END:
        SolveEnd(limb);
        break;
    case LIMB_WHOLE_BODY:
        SolveWholeBody(limb);
        break;
    default:
        // An unlisted mode leaves here: no dirty flag, no root position and no ground clamp.
        return;
    }
    limb.dirty |= LIMB_DIRTY_ROTATION;
    // Only a solve that adds a flag to this limb gets here, so a continuing drag does not refresh
    // the markers while the flag stays set.
    if (limb.dirty != dirtyBefore) {
        modified = 1;
        RefreshKeyMarkers();
        SetPuppetTime(currentTime);
    }
    if (BodyNode* root = RootNode()) {
        root->position = Vector3(dragRootPosition[0], dragRootPosition[1], dragRootPosition[2]);
        root->positionW = dragRootPosition[3];
    }
    GroundClamp();
}

void KeyFramer::SolveBall(SkeletonLimb& limb) {
    BodyNode& node = *LimbNode(limb);
    const Vector3 handle(handleDirection[0], handleDirection[1], handleDirection[2]);
    limb.alignment = ShortestArc(limb.bone, limb.frame.Rotate(handle));
    // The roller holds the sine and cosine of its angle, so (sine, cosine + 1) is the half-angle
    // form of that turn. Roller (1, 0), a quarter turn, twists this joint by 45 degrees.
    const Quaternion t = HalfTwist(limb.bone, rollerVector[0], rollerVector[1] + 1.0f);
    if (limb.child) {
        if (BodyNode* childNode = LimbNode(*limb.child)) {
            // The child takes the same half twist in front of its own stored alignment and twist,
            // the same product SolveHinge builds.
            SetRotation(*childNode, QuaternionProduct(QuaternionProduct(t, limb.child->alignment),
                                                      limb.child->twist));
            limb.child->dirty |= LIMB_DIRTY_ROTATION;
        }
    }
    limb.twist = t;
    SetRotation(node, QuaternionProduct(limb.alignment, limb.twist));
    if (SkeletonLimb* parent = ParentLimb(limb)) {
        if (BodyNode* parentNode = LimbNode(*parent)) {
            limb.combined = QuaternionProduct(parentNode->rotation, node.rotation);
        }
    }
}

void KeyFramer::SolveHinge(SkeletonLimb& limb) {
    BodyNode& node = *LimbNode(limb);
    SkeletonLimb* parent = ParentLimb(limb);
    BodyNode* parentNode = parent ? LimbNode(*parent) : nullptr;
    if (!parentNode) {
        return;
    }
    float k = handleDirection[1] * limb.bendFactor;
    k = k > 1.0f ? 1.0f : k <= -1.0f ? HINGE_MOST_BENT : k;
    // k is the cosine of the bend and h the cosine of half of it: k = 0 gives h = side = 0.707, a
    // right angle, and k = 1 a straight limb.
    const float h = std::sqrt((k + 1.0f) * 0.5f);
    const float side = SafeRoot(1.0f - h * h);
    limb.alignment = {side * limb.bendAxis.x, side * limb.bendAxis.y, side * limb.bendAxis.z, h};
    const float x = handleDirection[0];
    // The handle's sideways component turns the parent about its bone by half of asin(x), 45
    // degrees at x = 1. The parent's alignment is kept; only its twist is replaced.
    const Quaternion p = HalfTwist(parent->bone, x, SafeRoot(1.0f - x * x) + 1.0f);
    parent->twist = p;
    SetRotation(*parentNode, QuaternionProduct(parent->alignment, p));
    parent->dirty |= LIMB_DIRTY_ROTATION;
    // Beyond a quarter turn the sine would shrink again and the twist run back, so it is pinned at
    // its end. A sine of exactly 0 here goes to the negative end.
    if (rollerVector[1] < 0.0f) {
        rollerVector[0] = rollerVector[0] <= 0.0f ? -ROLLER_EDGE : ROLLER_EDGE;
    }
    // Half the roller's sine serves as the sine of the half angle: 0.999 gives 0.4995, a twist of
    // about 60 degrees.
    const float g = rollerVector[0] * 0.5f;
    limb.twist = TwistAbout(limb.bone, g, SafeRoot(1.0f - g * g));
    SetRotation(node, QuaternionProduct(QuaternionProduct(p, limb.alignment), limb.twist));
}

void KeyFramer::SolvePelvis(SkeletonLimb& limb) {
    BodyNode& node = *LimbNode(limb);
    const Vector3 d = limb.frame.Rotate(DirectionFromDisc(rollerVector[0], handleDirection[1]));
    limb.alignment = ShortestArc(limb.bone, d);
    // Must be read before the first SetRotation, as CompensatePelvis needs the orientation the
    // legs and spine were attached to.
    const Quaternion before = node.rotation;
    SetRotation(node, QuaternionProduct(limb.alignment, limb.twist));
    const float u = handleDirection[0] * limb.twistFactor;
    limb.twist =
        QuaternionProduct(TwistAbout(limb.bone, u, SafeRoot(1.0f - u * u) + 1.0f), limb.rest);
    const Quaternion turn =
        QuaternionFromVectors(limb.bone, QuaternionApply(node.rotation, limb.bone));
    SetRotation(node, QuaternionProduct(turn, limb.twist));
    limb.alignment = NormalizeQuaternion(
        QuaternionFromVectors(limb.bone, QuaternionApply(node.rotation, limb.bone)));
    CompensatePelvis(before, node.rotation);
}

void KeyFramer::CompensatePelvis(const Quaternion& before, const Quaternion& after) {
    // The legs and the upper body keep their orientation in space while the pelvis turns, the
    // spine taking the change in two equal halves.
    BodyNode* ventre = LimbNode(limbs[JOINT_VENTRE]);
    BodyNode* dos = LimbNode(limbs[JOINT_DOS]);
    if (ventre && dos) {
        // w is the orientation the back had. q is half of what remains once the new pelvis is
        // taken out, so after * q * q gives w again: with a straight spine and a pelvis turned
        // from 0 to 40 degrees, each node takes -20.
        const Quaternion w =
            QuaternionProduct(QuaternionProduct(before, ventre->rotation), dos->rotation);
        const Quaternion q =
            QuaternionHalf(NormalizeQuaternion(QuaternionProduct(QuaternionConjugate(after), w)));
        SetRotation(*ventre, q);
        SetRotation(*dos, q);
        limbs[JOINT_VENTRE].dirty |= LIMB_DIRTY_ROTATION;
        limbs[JOINT_DOS].dirty |= LIMB_DIRTY_ROTATION;
    }
    for (int joint : {JOINT_HANCHE_G, JOINT_HANCHE_D}) {
        SkeletonLimb& hip = limbs[joint];
        if (BodyNode* hipNode = LimbNode(hip)) {
            hip.combined = QuaternionProduct(before, hipNode->rotation);
            SetRotation(*hipNode, QuaternionProduct(QuaternionConjugate(after), hip.combined));
            hip.dirty |= LIMB_DIRTY_ROTATION;
        }
    }
}

void KeyFramer::SolveSpinePair(SkeletonLimb& limb) {
    BodyNode& node = *LimbNode(limb);
    SkeletonLimb* parent = ParentLimb(limb);
    BodyNode* parentNode = parent ? LimbNode(*parent) : nullptr;
    if (!parentNode) {
        return;
    }
    const Vector3 d = parent->frame.Rotate(DirectionFromDisc(-rollerVector[0], handleDirection[1]));
    parent->alignment = ShortestArc(parent->bone, d);
    // The node is scratch space here: this rotation only shows where limb.bone is carried, and p
    // replaces it below.
    SetRotation(node, QuaternionProduct(parent->alignment, parent->twist));
    // Both nodes get this twist, so x = 1 gives g = 0.5, the sine of 30 degrees, and a 60-degree
    // twist.
    const float g = handleDirection[0] * 0.5f;
    const Vector3& b = parent->bone;
    parent->twist = {g * b.x, -g * b.y, g * b.z, SafeRoot(1.0f - g * g)};
    limb.twist = parent->twist;
    const Quaternion a =
        NormalizeQuaternion(ShortestArc(limb.bone, QuaternionApply(node.rotation, limb.bone)));
    const Quaternion p = NormalizeQuaternion(QuaternionProduct(a, limb.twist));
    SetRotation(node, p);
    limb.alignment =
        NormalizeQuaternion(QuaternionFromVectors(limb.bone, QuaternionApply(p, limb.bone)));
    SetRotation(*parentNode, p);
    parent->dirty |= LIMB_DIRTY_ROTATION;
    if (SkeletonLimb* grandparent = ParentLimb(*parent)) {
        if (BodyNode* grandparentNode = LimbNode(*grandparent)) {
            parent->combined = QuaternionProduct(grandparentNode->rotation, parentNode->rotation);
        }
    }
}

void KeyFramer::SolveEnd(SkeletonLimb& limb) {
    BodyNode& node = *LimbNode(limb);
    const Vector3 d = limb.frame.Rotate(DirectionFromDisc(rollerVector[0], handleDirection[1]));
    limb.alignment = NormalizeQuaternion(ShortestArc(limb.bone, d));
    const float u = handleDirection[0] * limb.twistFactor;
    const Quaternion t = TwistAbout(limb.bone, u, SafeRoot(1.0f - u * u) + 1.0f);
    limb.twist = QuaternionProduct(t, limb.rest);
    SetRotation(node, QuaternionProduct(limb.alignment, limb.twist));
}

void KeyFramer::SolveWholeBody(SkeletonLimb& limb) {
    BodyNode& node = *LimbNode(limb);
    const Vector3 handle(handleDirection[0], handleDirection[1], handleDirection[2]);
    Quaternion a = ShortestArc(limb.bone, handle);
    if (a.w < WHOLE_BODY_MIN_W) {
        // The bias is the square of the minimum w, which makes the result unit length, so the two
        // constants must change together. From w = 0 and a unit axis, m is 0.995 and the turn
        // about 169 degrees.
        const float m = 1.0f / std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + WHOLE_BODY_AXIS_BIAS);
        a = {a.x * m, a.y * m, a.z * m, WHOLE_BODY_MIN_W * m};
    }
    const Quaternion r =
        NormalizeQuaternion({0.0f, 0.0f, -rollerVector[0], rollerVector[1] + 1.0f});
    SetRotation(node, QuaternionProduct(a, r));
}
