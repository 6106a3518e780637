// Reading the current joint's pose back into the puppet's handle, the inverse of each mode of
// the pose solver.
#include "anim/KeyFramer.h"

#include "anim/KeyFramerMenu.h"
#include "anim/PoseQuaternion.h"
#include "core/scene/BodyNode.h"

#include <cmath>

namespace {

constexpr float TINY_COMPONENT = 0.0001f;

float SafeRoot(float v) {
    return v > 0.0f ? std::sqrt(v) : 0.0f;
}

// The bone component the twist is read from: the larger of x and y (y on a tie). A bone along
// z has neither, and its twist is read from z, where the same relation holds.
int TwistComponent(const Vector3& bone) {
    if (std::fabs(bone.x) < TINY_COMPONENT && std::fabs(bone.y) < TINY_COMPONENT) {
        return 2;
    }
    return std::fabs(bone.x) > std::fabs(bone.y) ? 0 : 1;
}

float Component(const Vector3& v, int m) {
    return m == 0 ? v.x : m == 1 ? v.y : v.z;
}

float Component(const Quaternion& q, int m) {
    return m == 0 ? q.x : m == 1 ? q.y : q.z;
}

// t_m / b_m for a twist t about bone b.
float TwistRatio(const Quaternion& t, const Vector3& bone) {
    const int m = TwistComponent(bone);
    const float b = Component(bone, m);
    return std::fabs(b) < TINY_COMPONENT ? 0.0f : Component(t, m) / b;
}

// sin 2a for the twist angle a (cos a = w^2 - |v|^2, sin a = 2 w t_m / b_m).
float SinDoubleTwist(const Quaternion& t, const Vector3& bone) {
    const float c = t.w * t.w - t.x * t.x - t.y * t.y - t.z * t.z;
    const float s = 2.0f * t.w * TwistRatio(t, bone);
    return 2.0f * s * c;
}

float CosDoubleTwist(const Quaternion& t, const Vector3& bone) {
    const float c = t.w * t.w - t.x * t.x - t.y * t.y - t.z * t.z;
    const float s = 2.0f * t.w * TwistRatio(t, bone);
    return c * c - s * s;
}

} // namespace

void KeyFramer::ReadBackHandle() {
    BodyNode* node = currentLimb ? LimbNode(*currentLimb) : nullptr;
    if (!node) {
        return;
    }
    SkeletonLimb& limb = *currentLimb;
    float* h = handleDirection;
    float* r = rollerVector;
    const auto setHandle = [h](const Vector3& d) {
        h[0] = d.x;
        h[1] = d.y;
        h[2] = d.z;
    };
    switch (limb.mode) {
    case LIMB_BALL:
        setHandle(limb.frame.InverseRotate(QuaternionApply(node->rotation, limb.bone)));
        r[0] = SinDoubleTwist(limb.twist, limb.bone);
        r[1] = CosDoubleTwist(limb.twist, limb.bone);
        // The solver turns the child by this twist on top of the child's alignment and twist:
        // once those were read from the child's whole turn (a new selection, a new time) the
        // next solve would turn it twice. They are kept to what the twist leaves.
        if (limb.child) {
            if (const BodyNode* childNode = LimbNode(*limb.child)) {
                const Quaternion rest =
                    QuaternionProduct(QuaternionConjugate(limb.twist), childNode->rotation);
                limb.child->twist = NormalizeQuaternion(
                    QuaternionProduct(QuaternionConjugate(limb.child->alignment), rest));
            }
        }
        break;
    case LIMB_HINGE: {
        // node = parent twist x bend x own twist: the bend and the own twist are read from the
        // node's turn less the parent's twist, whatever alignment was recomputed since.
        Quaternion bent = node->rotation;
        if (const SkeletonLimb* parent = ParentLimb(limb)) {
            bent = QuaternionProduct(QuaternionConjugate(parent->twist), bent);
        }
        Quaternion bendPart;
        Quaternion twistPart;
        if (SplitSwingTwist(NormalizeQuaternion(bent), limb.bone, limb.bone, bendPart, twistPart)) {
            limb.alignment = bendPart;
            limb.twist = twistPart;
        }
        const float bend = limb.alignment.w;
        h[1] = (2.0f * bend * bend - 1.0f) / limb.bendFactor;
        if (const SkeletonLimb* parent = ParentLimb(limb)) {
            h[0] = SinDoubleTwist(parent->twist, parent->bone);
        }
        r[0] = 2.0f * TwistRatio(limb.twist, limb.bone);
        r[1] = SafeRoot(1.0f - r[0] * r[0]);
        break;
    }
    case LIMB_PELVIS:
    case LIMB_END: {
        setHandle(limb.frame.InverseRotate(QuaternionApply(node->rotation, limb.bone)));
        r[0] = h[0];
        r[1] = -SafeRoot(1.0f - h[0] * h[0]);
        // The rest rotation is not quite unit (0.707): the twist is read from a unit one.
        const Quaternion q =
            NormalizeQuaternion(QuaternionProduct(QuaternionConjugate(limb.rest), limb.twist));
        const float factor = limb.twistFactor == 0.0f ? 0.0f : 2.0f * q.w / limb.twistFactor;
        h[0] = factor * TwistRatio(q, limb.bone);
        break;
    }
    case LIMB_SPINE_PAIR: {
        SkeletonLimb* parent = ParentLimb(limb);
        BodyNode* parentNode = parent ? LimbNode(*parent) : nullptr;
        if (!parentNode) {
            return;
        }
        // The pair turns by one rotation p = swing x twist: the twist about the parent bone as
        // the solver writes it (its y mirrored), the swing the one that carries the own bone
        // where the parent's turn towards the handle carries it once twisted. Read back so, the
        // handle gives the same pose again.
        const Vector3& pb = parent->bone;
        const Vector3 twistAxis(pb.x, -pb.y, pb.z);
        Quaternion swing;
        Quaternion twist;
        if (!SplitSwingTwist(node->rotation, limb.bone, twistAxis, swing, twist)) {
            twist = parent->twist;
            swing = QuaternionProduct(node->rotation, QuaternionConjugate(twist));
        }
        const Vector3 target = QuaternionApply(swing, limb.bone);
        const Vector3 twisted = QuaternionApply(twist, limb.bone);
        const Quaternion turn = TurnAboutPerpendicular(pb, twisted, target);
        const Vector3 d = parent->frame.InverseRotate(QuaternionApply(turn, pb));
        h[0] = 2.0f * Vector3(twist.x, twist.y, twist.z).Dot(twistAxis);
        h[1] = d.y;
        h[2] = d.z;
        r[0] = -d.x;
        r[1] = SafeRoot(1.0f - d.x * d.x);
        // The next solve starts from this twist, as it would after the solve that made p.
        parent->twist = twist;
        limb.twist = twist;
        if (SkeletonLimb* grandparent = ParentLimb(*parent)) {
            if (BodyNode* grandparentNode = LimbNode(*grandparent)) {
                parent->combined =
                    QuaternionProduct(grandparentNode->rotation, parentNode->rotation);
            }
        }
        break;
    }
    case LIMB_WHOLE_BODY: {
        // node = swing x turn about z by the roller's angle, the swing carrying the bone onto
        // the handle.
        Quaternion swing;
        Quaternion roll;
        if (!SplitSwingTwist(node->rotation, limb.bone, Vector3(0.0f, 0.0f, 1.0f), swing, roll)) {
            roll = NormalizeQuaternion({0.0f, 0.0f, -r[0], r[1] + 1.0f});
            swing = QuaternionProduct(node->rotation, QuaternionConjugate(roll));
        }
        setHandle(QuaternionApply(swing, limb.bone));
        const Vector3 up = QuaternionApply(roll, Vector3(0.0f, 1.0f, 0.0f));
        r[0] = up.x;
        r[1] = up.y;
        r[2] = up.z;
        break;
    }
    default:
        return;
    }
    if (menuLayer && currentPuppetId) {
        menuLayer->SetPuppetHandle(currentPuppetId, handleDirection, rollerVector);
    }
}
