// Object-list sections of the scene description ("GUI-Dummies", "GUI-Gadgets", "GUI-Objects",
// "Intro-Objects"): 3DS meshes placed, turned, scaled and hung under the camera or another
// object, and the two small vector readers the GUI build and the browser share with them.
#pragma once

#include "core/Vector3.h"

class QRN_File;
class World;

constexpr float OBJECT_LIST_DEGREES_PER_RADIAN = 57.295776f;
constexpr float OBJECT_LIST_STEPS_PER_DEGREE = 11.377778f; // 4096 steps per turn
constexpr const char* OBJECT_LIST_CAMERA_TARGET = "<camera>";

// Three floats, then the next field of the line: with "cyl" (any case) they are an angle in
// degrees, a radius and a height, and out becomes (r cos a, h, r sin a); else out is as read.
void ReadPosition(QRN_File& file, Vector3& out);
// Three floats; the next field of the line is read and ignored ("cyl" changes nothing).
void ReadPlainVector(QRN_File& file, Vector3& out);

// Builds every object of the section in the world; false when the section does not exist.
// With asTemplates the objects are loaded for cloning: not welded across meshes and hidden;
// otherwise welded and shown unless the block says "hidden".
bool ReadObjectList(World* world, QRN_File* file, const char* sectionName, bool asTemplates);
