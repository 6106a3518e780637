// The two humanoid base bodies of the default data: the MODEL ("modele.3ds", a slim mannequin)
// and the AVATAR ("avatar.3ds", stockier with a bigger head), with the same members, materials
// and texture layout. Worn elements are shaped on the body they are made for, so they use the
// same measures.
//
// Members are named as the skeleton and the model assembler look them up; the body stands on
// y = 0 facing +z, units are centimetres. Left members ("-g") lie on -x, where the keyframer's
// shoulder frames put the left arm, their right twins ("-d") on +x.
#pragma once

#include "tools/mkdata/Model3ds.h"

#include <string>

struct BodyShape {
    const char* file; // the 3DS file name
    float height; // on every height
    float width; // on the trunk's widths and the limbs' places
    float limb; // on the limbs' thickness
    float head; // on the head's size
};

const BodyShape& MannequinShape(); // MODEL
const BodyShape& AvatarShape(); // AVATAR

Model3ds BuildBody(const BodyShape& shape);

// Measures worn elements need: the top of the head and its radius to the side; the place of
// the left foot's node (the right one mirrors it).
Vector3 HeadTop(const BodyShape& shape);
float HeadRadius(const BodyShape& shape);
Vector3 LeftAnkle(const BodyShape& shape);

// The shape of a foot (left, or mirrored for the right), grown by the factor, for boots.
void AddFootShape(ModelNode& node, const BodyShape& shape, bool left, float grown,
                  const std::string& material);

// The texture layout the painted layers follow, in image coordinates of a 256 x 256 texture.
// Skin texture "peau": arms in the top left quarter (upper arm over forearm), legs in the top
// right (thigh over shin), hands and feet below them, the neck at the bottom left.
// Torso texture "torse": the chest on top, the belly below it, the pelvis at the bottom; round
// each member from the back (left edge) through the front (middle) to the back again.
// Face texture "visage": the front of the head spread over the whole width (forehead at the
// top, chin at the bottom), the back of the head in the hair band at the top.
namespace body_uv {
constexpr float ARM_U0 = 0.0f, ARM_U1 = 0.5f, UPPER_ARM_V0 = 0.0f, UPPER_ARM_V1 = 0.25f;
constexpr float FOREARM_V0 = 0.25f, FOREARM_V1 = 0.5f, HAND_V0 = 0.5f, HAND_V1 = 0.625f;
constexpr float LEG_U0 = 0.5f, LEG_U1 = 1.0f, THIGH_V0 = 0.0f, THIGH_V1 = 0.25f;
constexpr float SHIN_V0 = 0.25f, SHIN_V1 = 0.5f, FOOT_V0 = 0.5f, FOOT_V1 = 0.625f;
constexpr float NECK_V0 = 0.75f, NECK_V1 = 1.0f;
constexpr float CHEST_V0 = 0.0f, CHEST_V1 = 0.4f, BELLY_V0 = 0.4f, BELLY_V1 = 0.7f;
constexpr float PELVIS_V0 = 0.7f, PELVIS_V1 = 1.0f;
constexpr float HAIR_BAND_V1 = 0.18f; // the back of the head
} // namespace body_uv
