// The pairs of H-Anim joint names, as VRML97 humanoids carry them, and the body-part node
// names of our own meshes; gesture import reads through it one way, the export the other.
#pragma once

#include <cstddef>
#include <string>

constexpr int JOINT_NAME_PAIRS = 27; // pair 0 holds two empty names

class JointNameMap {
  public:
    JointNameMap();

    // The first pair whose H-Anim name equals hAnimName without regard to case: out becomes
    // its own node name and the pair index is returned. Without one, -1 and out as it was.
    int ToOwnName(std::string& out, const char* hAnimName) const;

    // The first pair whose own name equals ownName without regard to case: its H-Anim name goes
    // into out and the pair index is returned. Without one, ownName goes into out with every
    // '-' made '_', and -1. out may be ownName itself (node names are renamed in place); the
    // text is cut to outSize - 1 characters.
    int ToHAnimName(char* out, size_t outSize, const char* ownName) const;

    const char* HAnimName(int pair) const { return hAnimNames[pair]; }
    const char* OwnName(int pair) const { return ownNames[pair]; }

  private:
    const char* hAnimNames[JOINT_NAME_PAIRS];
    const char* ownNames[JOINT_NAME_PAIRS];
};
