// The 18 joints the keyframer poses the avatar through, laid over named member nodes, and how
// each joint turns the puppet's handle into node rotations.
#pragma once

#include "core/Matrix34.h"
#include "core/Quaternion.h"
#include "core/Vector3.h"

#include <cstdint>

constexpr int SKELETON_LIMB_RECORDS = 20; // 18 used
constexpr int SKELETON_NODE_MAP_SIZE = 256; // bodies of more nodes are not mapped past it
constexpr int SKELETON_MAX_SOFT_MEMBERS = 10;
constexpr int SKELETON_NO_JOINT = -1;
constexpr uint32_t SKELETON_NO_NODE = 0xFFFFFFFF; // the body lacks the joint's member
constexpr uint32_t LIMB_DIRTY_ROTATION = 1; // the rotation must be keyed
constexpr uint32_t LIMB_DIRTY_POSITION = 2; // the position must be keyed (joint 0 only)

// How a joint turns the handle into rotations.
enum LimbMode : uint32_t {
    LIMB_FIXED = 0, // moved with the joint above (VENTRE, COU)
    LIMB_BALL = 1,
    LIMB_HINGE = 2,
    LIMB_PELVIS = 4,
    LIMB_SPINE_PAIR = 5,
    LIMB_END = 6, // ankles and wrists
    LIMB_WHOLE_BODY = 7,
};

struct SkeletonLimb {
    uint32_t node = SKELETON_NO_NODE;
    uint32_t joint = 0;
    uint32_t mode = LIMB_FIXED;
    int32_t parent = SKELETON_NO_JOINT;
    SkeletonLimb* child = nullptr;
    Quaternion rest = {0.0f, 0.0f, 0.0f, 1.0f};
    float twistFactor = -1.0f;
    float bendFactor = 1.2f;
    Vector3 bone = Vector3(0.0f, 0.0f, 1.0f);
    float boneW = 0.0f;
    Quaternion combined = {0.0f, 0.0f, 0.0f, 1.0f};
    Quaternion alignment = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector3 bendAxis = Vector3(0.0f, 0.0f, 0.0f);
    Quaternion twist = {0.0f, 0.0f, 0.0f, 1.0f};
    Matrix34 frame = Matrix34::Identity;
    uint32_t dirty = 0;
};

// One row of the skeleton table.
struct SkeletonJointSpec {
    const char* marker; // the puppet's marker
    const char* node; // the body's member
    int32_t parent;
    const char* boneEndNode; // the bone ends at this node's position; null: boneEnd
    Vector3 boneEnd;
    uint32_t mode;
};

extern const SkeletonJointSpec SKELETON_JOINTS[18];

constexpr int JOINT_CENTER = 0;
constexpr int JOINT_BASSIN = 1;
constexpr int JOINT_HANCHE_G = 2;
constexpr int JOINT_HANCHE_D = 5;
constexpr int JOINT_VENTRE = 8;
constexpr int JOINT_DOS = 9;
constexpr int JOINT_COU = 10;
constexpr int JOINT_TETE = 11;
