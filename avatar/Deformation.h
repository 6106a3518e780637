// Placeholder for the deformation presets until they are built: the frame the gizmo shows.
#pragma once

#include "core/Matrix34.h"

#include <cstdint>

struct Deformation {
    Matrix34 frame = Matrix34::Identity; // the preset's axes and origin
    int32_t referenceMember = -1; // node the frame hangs from; -1 or out of range: the root
};
