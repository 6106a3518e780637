// The skeleton laid over the bound avatar: its limb records, which joint a picked node belongs
// to, selecting a joint, and the members that follow their neighbours.
#include "anim/KeyFramer.h"

#include "anim/PoseQuaternion.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"

#include <cmath>

namespace {

// Members that are not keyed by hand: UpdateDerivedJoints turns each one from its parent's
// rotation, and a commit to a slot writes tracks of their own for them. A name the body lacks is
// skipped.
constexpr const char* SOFT_MEMBERS[] = {"epaul-d", "epaul-g", "coude-d", "coude-g",
                                        "fesse-d", "fesse-g", "genou-d", "genou-g"};
constexpr float TINY_VECTOR = 0.0001f;
constexpr float NUDGE_STEP = 0.02f; // handle units, and radians of the roller
constexpr unsigned KEY_NUMPAD2 = 98;
constexpr unsigned KEY_NUMPAD4 = 100;
constexpr unsigned KEY_NUMPAD6 = 102;
constexpr unsigned KEY_NUMPAD7 = 103;
constexpr unsigned KEY_NUMPAD8 = 104;
constexpr unsigned KEY_NUMPAD9 = 105;

// The rows set only the 3x3 part; the identity written first leaves the translation column at
// zero.
void SetFrameRows(Matrix34& frame, const Vector3& r0, const Vector3& r1, const Vector3& r2) {
    frame.SetIdentity();
    const Vector3 rows[3] = {r0, r1, r2};
    for (int r = 0; r < 3; ++r) {
        frame.m[r][0] = rows[r].x;
        frame.m[r][1] = rows[r].y;
        frame.m[r][2] = rows[r].z;
    }
}

// A zero vector comes back as it is, so a limb without a bone direction keeps a zero bone and no
// division by zero happens.
Vector3 Normalized(const Vector3& v) {
    const float length = v.Length();
    return length > 0.0f ? Vector3(v.x / length, v.y / length, v.z / length) : v;
}

} // namespace

// The index is tested against the present body's count, so a limb whose node lies outside that
// body gives null. Callers must test the result. The pointer leads into the body's own node array
// and does not outlive it.
BodyNode* KeyFramer::LimbNode(const SkeletonLimb& limb) const {
    return body && limb.node < body->nodeCount ? &body->nodes[limb.node] : nullptr;
}

SkeletonLimb* KeyFramer::ParentLimb(const SkeletonLimb& limb) {
    return limb.parent >= 0 ? &limbs[limb.parent] : nullptr;
}

// An index past the table and a node no limb claims give the same answer, SKELETON_NO_JOINT.
int KeyFramer::JointOfNode(uint32_t nodeIndex) const {
    return nodeIndex < SKELETON_NODE_MAP_SIZE ? nodeToLimb[nodeIndex] : SKELETON_NO_JOINT;
}

// Fills softMembers and softParents as pairs under one index, without gaps. The pointers belong to
// newBody, so this has to run again whenever the body changes.
void KeyFramer::FindSoftMembers(BodyInstance* newBody) {
    softMemberCount = 0;
    for (const char* name : SOFT_MEMBERS) {
        if (BodyNode* node = newBody->FindNode(name)) {
            softMembers[softMemberCount] = node;
            softParents[softMemberCount] = node->parent;
            ++softMemberCount;
        }
    }
    pubis = newBody->FindNode("sex");
    leftThigh = newBody->FindNode("cuisse-g");
    rightThigh = newBody->FindNode("cuisse-d");
}

// Fills one record from its row of SKELETON_JOINTS. Nodes are looked up in newBody, not body,
// because BuildSkeleton sets body only after every limb is filled. Assigning a default limb first
// clears what the previous body left, the child link included.
void KeyFramer::InitLimb(int joint, BodyInstance* newBody) {
    const SkeletonJointSpec& spec = SKELETON_JOINTS[joint];
    SkeletonLimb& limb = limbs[joint];
    limb = SkeletonLimb();
    BodyNode* node = newBody->FindNode(spec.node);
    limb.node = node ? node->index : SKELETON_NO_NODE;
    limb.joint = static_cast<uint32_t>(joint);
    limb.parent = spec.parent;
    Vector3 end = spec.boneEnd;
    if (spec.boneEndNode) {
        const BodyNode* endNode = newBody->FindNode(spec.boneEndNode);
        // With an end node the bone is that node's position, otherwise the fixed vector of the
        // table. A missing end node gives a zero bone, for which RecomputeAlignment has its own
        // case.
        end = endNode ? endNode->position : Vector3(0.0f, 0.0f, 0.0f);
        limb.boneW = endNode ? endNode->positionW : 0.0f;
    }
    limb.bone = Normalized(end);
    // The per-joint settings of the table.
    Vector3 bendPreset(0.0f, 0.0f, 0.0f);
    if (joint == 3 || joint == 6) {
        bendPreset = Vector3(0.0f, 0.0f, -1.0f);
    } else if (joint == 13 || joint == 16) {
        bendPreset = Vector3(0.0f, 0.0f, 1.0f);
    }
    // The axis is perpendicular to the bone and the preset. For a bone (0, -1, 0) and the preset
    // (0, 0, -1) the cross product is (1, 0, 0). Joints without a preset get a zero product and
    // keep the default axis.
    const Vector3 bendAxis = limb.bone.Cross(bendPreset);
    if (bendAxis.Length() > 0.0f) {
        limb.bendAxis = Normalized(bendAxis);
    }
    limb.mode = spec.mode;
    // ReadBackHandle divides the cosine of the bend by this factor, so it must not be zero. A
    // straight hinge reads back as 1 / 1.2, about 0.83, with the factor's sign.
    limb.bendFactor = joint == 3 || joint == 6 || joint == 16 ? -1.2f : 1.2f;
    if (joint == 14 || joint == 17) {
        // A quarter turn about x. Its squared length is 0.9997 rather than 1, which is why
        // ReadBackHandle normalizes the product it takes with it.
        limb.rest = {0.707f, 0.0f, 0.0f, 0.707f};
        SetFrameRows(limb.frame, Vector3(0, 0, -1), Vector3(-1, 0, 0), Vector3(0, 1, 0));
    } else if (joint == 12) {
        // Each frame here only swaps and negates axes and is a proper rotation, so InverseRotate
        // undoes it exactly. Joints 12 and 15 differ in the signs of their x and z rows; joints
        // not listed keep the default frame.
        SetFrameRows(limb.frame, Vector3(0, 0, -1), Vector3(0, 1, 0), Vector3(1, 0, 0));
    } else if (joint == 15) {
        SetFrameRows(limb.frame, Vector3(0, 0, 1), Vector3(0, 1, 0), Vector3(-1, 0, 0));
    } else if (joint == 1 || joint == 2 || joint == 4 || joint == 5 || joint == 7 || joint == 8 ||
               joint == 10) {
        SetFrameRows(limb.frame, Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0));
    }
}

// The limbs come first because the node map compares against their node indices; body is set
// before SelectLimb because LimbNode reads it.
void KeyFramer::BuildSkeleton(BodyInstance* newBody) {
    for (int joint = 0; joint < KEYFRAMER_JOINTS; ++joint) {
        InitLimb(joint, newBody);
    }
    // Linked after the loop, since InitLimb resets each record. ReadBackHandle uses the link to
    // keep the parent's twist from being applied to the child twice.
    limbs[2].child = &limbs[3];
    limbs[5].child = &limbs[6];
    for (int32_t& entry : nodeToLimb) {
        entry = SKELETON_NO_JOINT;
    }
    const uint32_t mapped =
        newBody->nodeCount < SKELETON_NODE_MAP_SIZE ? newBody->nodeCount : SKELETON_NODE_MAP_SIZE;
    for (uint32_t i = 1; i < mapped; ++i) {
        // Each node climbs towards the root until it meets a node that a limb owns, so picking a
        // part without a limb selects the nearest limb above it. The climb ends at node 0, at a
        // node that is its own parent, or after a top-level node has been tested; such a node
        // stays without a joint.
        for (const BodyNode* node = &newBody->nodes[i]; node->index != 0 && node->parent != node;
             node = node->parent) {
            int found = SKELETON_NO_JOINT;
            for (int joint = 0; joint < KEYFRAMER_JOINTS && found < 0; ++joint) {
                found = limbs[joint].node == node->index ? joint : SKELETON_NO_JOINT;
            }
            if (found >= 0) {
                nodeToLimb[i] = found;
                break;
            }
            if (node->IsTopLevel()) {
                break;
            }
        }
    }
    body = newBody;
    // currentLimb points into limbs, so it survives the refill and still names the same joint. The
    // joint is selected again to fetch the new body's node and alignments; the first time,
    // JOINT_DOS is taken.
    SelectLimb(currentLimb ? static_cast<int>(currentLimb->joint) : JOINT_DOS);
}

// Splits the node's rotation into alignment x twist. The alignment is the shortest arc taking the
// bone to where the rotation takes it, and the twist is what remains, a turn about the bone. A
// node turned only about its bone gets an identity alignment and the whole rotation as twist.
void KeyFramer::RecomputeAlignment(SkeletonLimb& limb) {
    const BodyNode* node = LimbNode(limb);
    if (!node) {
        return;
    }
    const Vector3 v = QuaternionApply(node->rotation, limb.bone);
    limb.alignment = v.Length() < TINY_VECTOR ? QUATERNION_IDENTITY
                                              : NormalizeQuaternion(ShortestArc(limb.bone, v));
    limb.twist =
        NormalizeQuaternion(QuaternionProduct(QuaternionConjugate(limb.alignment), node->rotation));
}

void KeyFramer::RecomputeAllAlignments() {
    for (int joint = 0; joint < KEYFRAMER_JOINTS; ++joint) {
        RecomputeAlignment(limbs[joint]);
    }
}

// JOINT_VENTRE and JOINT_COU are never current themselves: they lead to JOINT_DOS and JOINT_TETE.
// Any other joint out of range leaves the selection alone. All limbs are realigned, not just the
// chosen one, because the readback also uses the twists of parents and children.
void KeyFramer::SelectLimb(int joint) {
    joint = joint == JOINT_VENTRE ? JOINT_DOS : joint == JOINT_COU ? JOINT_TETE : joint;
    if (joint < 0 || joint >= KEYFRAMER_JOINTS) {
        return;
    }
    currentLimb = &limbs[joint];
    currentNode = LimbNode(*currentLimb);
    CommitKeys();
    PlaceSelector();
    RefreshKeyMarkers();
    RecomputeAllAlignments();
}

void KeyFramer::RotatePickedJoint(uint32_t nodeIndex, const Vector3&) {
    if (!bound) {
        return;
    }
    // A press starts the drag distance afresh, even on a node without a joint, so DragPickedLimb
    // measures its threshold from this press.
    dragAccumulator[0] = dragAccumulator[1] = dragAccumulator[2] = 0.0f;
    const int joint = JointOfNode(nodeIndex);
    if (joint >= 0 && joint < KEYFRAMER_JOINTS) {
        SelectLimb(joint);
    }
}

void KeyFramer::UpdateDerivedJoints() {
    if (!body) {
        return;
    }
    for (int i = 0; i < softMemberCount; ++i) {
        // Half of the inverse of the parent's turn: the skin between two members bends halfway.
        const Quaternion& p = softParents[i]->rotation;
        // Adding 1 to w and normalizing halves the angle. A parent turned 90 degrees about x,
        // (0.707, 0, 0, 0.707), gives (-0.707, 0, 0, 1.707), which normalizes to (-0.383, 0, 0,
        // 0.924): 45 degrees back.
        softMembers[i]->rotation = NormalizeQuaternion({-p.x, -p.y, -p.z, p.w + 1.0f});
        softMembers[i]->local.SetFromQuaternion(softMembers[i]->rotation);
    }
    if (pubis && leftThigh && rightThigh) {
        const Quaternion& left = leftThigh->rotation;
        // The turn from the left thigh to the right one is halved and put on top of the left. With
        // the left at rest and the right at 90 degrees about x, the member ends at 45 degrees.
        Quaternion half = QuaternionProduct(QuaternionConjugate(left), rightThigh->rotation);
        half.w += 1.0f;
        pubis->rotation = NormalizeQuaternion(QuaternionProduct(left, NormalizeQuaternion(half)));
        pubis->local.SetFromQuaternion(pubis->rotation);
    }
}

void KeyFramer::NudgeHandle(unsigned key) {
    float* h = handleDirection;
    if (key == KEY_NUMPAD7 || key == KEY_NUMPAD9) {
        const float s = rollerVector[1];
        float angle = key == KEY_NUMPAD7 ? -NUDGE_STEP : NUDGE_STEP;
        // The sign follows the roller's side so that a key moves rollerVector[0] the same way on
        // both. With s = 1 key 7 turns by -0.02, with s = -1 by +0.02, and either way c grows by
        // about 0.02.
        angle = s < 0.0f ? -angle : angle;
        const float c = rollerVector[0];
        rollerVector[0] = c * std::cos(angle) - s * std::sin(angle);
        rollerVector[1] = c * std::sin(angle) + s * std::cos(angle);
        SolvePose();
        return;
    }
    h[0] += key == KEY_NUMPAD4 ? NUDGE_STEP : key == KEY_NUMPAD6 ? -NUDGE_STEP : 0.0f;
    h[1] += key == KEY_NUMPAD8 ? NUDGE_STEP : key == KEY_NUMPAD2 ? -NUDGE_STEP : 0.0f;
    // Keeps the handle a unit vector with z zero or positive. From (0.6, 0, 0.8) key 4 gives x =
    // 0.62 and z = sqrt(1 - 0.3844), about 0.785. A step past the rim is pulled back onto it with
    // z = 0.
    const float planar = h[0] * h[0] + h[1] * h[1];
    if (planar >= 1.0f) {
        const float length = std::sqrt(planar);
        h[0] /= length;
        h[1] /= length;
        h[2] = 0.0f;
    } else {
        h[2] = std::sqrt(1.0f - planar);
    }
    SolvePose();
}

void KeyFramer::DragPickedLimb(BodyNode*, const Vector3& delta) {
    if (!currentLimb) {
        return;
    }
    if (currentLimb->joint != JOINT_CENTER) {
        // A small wobble of the pointer on a press keeps the joint the press chose.
        dragAccumulator[0] += delta.x;
        dragAccumulator[1] += delta.y;
        dragAccumulator[2] += delta.z;
        const float squared = dragAccumulator[0] * dragAccumulator[0] +
                              dragAccumulator[1] * dragAccumulator[1] +
                              dragAccumulator[2] * dragAccumulator[2];
        // The summed movement must reach length 1 before the drag takes over the whole body. Two
        // steps of 0.6 along x give 0.36, which is ignored, then 1.44, which passes. Only the step
        // that passes moves the root; the earlier ones are not made up for.
        if (squared < 1.0f) {
            return;
        }
        SelectLimb(JOINT_CENTER);
    }
    if (keyMask == 0) {
        EnsureTracks();
    }
    SkeletonLimb& centre = limbs[JOINT_CENTER];
    // Only the first step of a drag refreshes the markers and the time; later ones find the flag
    // set until a commit to a slot clears it.
    if (!(centre.dirty & LIMB_DIRTY_POSITION)) {
        centre.dirty |= LIMB_DIRTY_POSITION;
        RefreshKeyMarkers();
        SetPuppetTime(currentTime);
    }
    BodyNode* root = LimbNode(centre);
    if (!root) {
        return;
    }
    // The step is turned into the root's axes through its world matrix, so that matrix has to be
    // current first.
    root->UpdateWorldMatrix();
    const Vector3 step = root->world.InverseRotate(delta);
    root->position =
        Vector3(root->position.x + step.x, root->position.y + step.y, root->position.z + step.z);
    // A drag that takes the lowest point below 0 is lifted back at once, so the body cannot be
    // pulled through the ground.
    GroundClamp(0.0f);
    modified = 1;
}
