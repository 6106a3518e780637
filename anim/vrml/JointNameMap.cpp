// The fixed pairs of H-Anim and own joint names, and the look-ups in both directions.
#include "anim/vrml/JointNameMap.h"

#include <strings.h>

#include <cstring>

namespace {

struct NamePair {
    const char* hAnim;
    const char* own;
};

// A row's position is the pair index the look-ups return, and both search from the top, so the
// order matters. The row count has to match JOINT_NAME_PAIRS: with fewer rows the rest would be
// null pointers handed to strcasecmp.
const NamePair PAIRS[JOINT_NAME_PAIRS] = {
    {"", ""},
    {"sacroiliac", "bassin"},
    {"l_hip", "cuisse-g"},
    {"l_knee", "jambe-g"},
    {"l_ankle", "pied-g"},
    {"r_hip", "cuisse-d"},
    {"r_knee", "jambe-d"},
    {"r_ankle", "pied-d"},
    {"vl5", "ventre"},
    {"vc7", "dos"},
    {"neck", "cou"},
    {"skull", "dummy-tet"},
    {"l_shoulder", "bras-g"},
    {"l_elbow", "avbras-g"},
    {"l_wrist", "main-g"},
    {"r_shoulder", "bras-d"},
    {"r_elbow", "avbras-d"},
    {"r_wrist", "main-d"},
    {"pubis", "sex"},
    {"l_buttok", "fesse-g"},
    {"r_buttok", "fesse-d"},
    {"l_elbow2", "coude-g"},
    {"r_elbow2", "coude-d"},
    {"l_knee2", "genou-g"},
    {"r_knee2", "genou-d"},
    {"l_shoulder2", "epaul-g"},
    {"r_shoulder2", "epaul-d"},
};

} // namespace

JointNameMap::JointNameMap() {
    for (int i = 0; i < JOINT_NAME_PAIRS; i++) {
        // Only pointers are kept; the string literals live as long as the program.
        hAnimNames[i] = PAIRS[i].hAnim;
        ownNames[i] = PAIRS[i].own;
    }
}

int JointNameMap::ToOwnName(std::string& out, const char* hAnimName) const {
    for (int i = 0; i < JOINT_NAME_PAIRS; i++) {
        // ASCII case is ignored, so "L_Hip" finds pair 2 and gives "cuisse-g".
        if (::strcasecmp(hAnimNames[i], hAnimName) == 0) {
            out = ownNames[i];
            return i;
        }
    }
    return -1;
}

int JointNameMap::ToHAnimName(char* out, size_t outSize, const char* ownName) const {
    // Leaves no room even for the terminator, and outSize - 1 would wrap to a huge count.
    if (outSize == 0) {
        return -1;
    }
    for (int i = 0; i < JOINT_NAME_PAIRS; i++) {
        if (::strcasecmp(ownNames[i], ownName) == 0) {
            // strncpy adds no terminator when the name fills the count, hence the next line. With
            // outSize 4, "sacroiliac" becomes "sac".
            std::strncpy(out, hAnimNames[i], outSize - 1);
            out[outSize - 1] = '\0';
            return i;
        }
    }
    // NOTE: out may be ownName, so the copy goes forward one character at a time.
    size_t n = 0;
    // The n + 1 reserves the terminator's place: "doigt-g" becomes "doigt_g", or "doig" with
    // outSize 5.
    for (; n + 1 < outSize && ownName[n] != '\0'; n++) {
        out[n] = ownName[n] == '-' ? '_' : ownName[n];
    }
    out[n] = '\0';
    return -1;
}
