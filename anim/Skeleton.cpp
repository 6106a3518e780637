/*
 * Holds the constant table that ties each joint to its puppet marker, body member, parent joint,
 * bone end and way of turning.
 */
#include "anim/Skeleton.h"

// The row index is the joint number, which parent and the JOINT_ constants refer to, so rows
// cannot be reordered alone. Each parent stands before its children: row 12, EPAULE-G, hangs from
// row 9, DOS. A zero boneEnd goes with a named end node.
const SkeletonJointSpec SKELETON_JOINTS[18] = {
    {"CENTER", "center", -1, nullptr, Vector3(0, 1, 0), LIMB_WHOLE_BODY},
    {"BASSIN", "bassin", 0, nullptr, Vector3(0, 0, 1), LIMB_PELVIS},
    {"HANCHE-G", "cuisse-g", 1, "jambe-g", Vector3(0, 0, 0), LIMB_BALL},
    {"ROTULE-G", "jambe-g", 2, "pied-g", Vector3(0, 0, 0), LIMB_HINGE},
    {"CHEVILLE-G", "pied-g", 3, nullptr, Vector3(0, 0, 1), LIMB_END},
    {"HANCHE-D", "cuisse-d", 1, "jambe-d", Vector3(0, 0, 0), LIMB_BALL},
    {"ROTULE-D", "jambe-d", 5, "pied-d", Vector3(0, 0, 0), LIMB_HINGE},
    {"CHEVILLE-D", "pied-d", 6, nullptr, Vector3(0, 0, 1), LIMB_END},
    {"VENTRE", "ventre", 1, "dos", Vector3(0, 0, 0), LIMB_FIXED},
    {"DOS", "dos", 8, nullptr, Vector3(0, 0, 1), LIMB_SPINE_PAIR},
    {"COU", "cou", 9, nullptr, Vector3(0, 1, 0), LIMB_FIXED},
    {"TETE", "dummy-tet", 10, nullptr, Vector3(0, 1, 0), LIMB_SPINE_PAIR},
    {"EPAULE-G", "bras-g", 9, "avbras-g", Vector3(0, 0, 0), LIMB_BALL},
    {"COUDE-G", "avbras-g", 12, "main-g", Vector3(0, 0, 0), LIMB_HINGE},
    {"POIGNET-G", "main-g", 13, nullptr, Vector3(-1, 0, 0), LIMB_END},
    {"EPAULE-D", "bras-d", 9, "avbras-d", Vector3(0, 0, 0), LIMB_BALL},
    {"COUDE-D", "avbras-d", 15, "main-d", Vector3(0, 0, 0), LIMB_HINGE},
    {"POIGNET-D", "main-d", 16, nullptr, Vector3(-1, 0, 0), LIMB_END},
};
