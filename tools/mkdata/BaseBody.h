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

// The texture layout the painted layers follow: six 256 x 256 textures, in the order of the
// scene's texture list, each member round its texture from the back (left edge) through the
// front (middle) to the back again, from its top downward.
// 1 "peau": the upper arms over the forearms, the neck at the bottom; 2 "torse": the chest on
// top, the belly below it, the pelvis at the bottom; 3 "mains": the hands; 4 "jambes": the
// thighs over the shins; 5 "pieds": the feet from heel to toe; 6 "visage": the front of the
// head spread over the whole width (forehead at the top, chin at the bottom), the back of the
// head in the hair band at the top. The face layer the face editor writes paints texture 6.
namespace body_uv {
constexpr float UPPER_ARM_V0 = 0.0f, UPPER_ARM_V1 = 0.4f, FOREARM_V0 = 0.4f, FOREARM_V1 = 0.8f;
constexpr float NECK_V0 = 0.8f, NECK_V1 = 1.0f;
constexpr float CHEST_V0 = 0.0f, CHEST_V1 = 0.4f, BELLY_V0 = 0.4f, BELLY_V1 = 0.7f;
constexpr float PELVIS_V0 = 0.7f, PELVIS_V1 = 1.0f;
constexpr float THIGH_V0 = 0.0f, THIGH_V1 = 0.5f, SHIN_V0 = 0.5f, SHIN_V1 = 1.0f;
constexpr float HAIR_BAND_V1 = 0.18f; // the back of the head
} // namespace body_uv
