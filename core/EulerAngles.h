// Euler angles with an encoded axis order, and their conversion to a rotation. The order code
// packs inner axis, parity, repetition and frame as Shoemake's Graphics Gems IV codes do:
// code = 8 * axis + 4 * parity + 2 * repetition + frame.
#pragma once

#include <cstdint>

struct Matrix34;

constexpr int32_t EULER_ORDER_XYZ_STATIC = 0; // the widgets' order
constexpr int32_t EULER_ORDER_XYZ_ROTATING = 21; // the body instances' order: inner axis Z,
                                                 // odd parity, no repetition, rotating frame

// Three integer angles in steps of the table in use, and the order code. Four 32-bit words, as
// the records that hold it store them.
struct EulerAngles {
    int32_t first;
    int32_t second;
    int32_t third;
    int32_t order;
};

// out's rotation part from 4096-step angles (TableSin/TableCos); out's translation is kept.
// Matrix34::SetFromEuler is the same conversion on 32768-step angles.
void EulerToMatrix(Matrix34& out, const EulerAngles& angles);
