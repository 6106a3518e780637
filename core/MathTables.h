// Integer angles and the sine tables they are looked up in. The engine measures angles in 4096
// steps per turn, the widgets and the file browser in 32768; every 32-bit integer is a valid
// angle at either resolution (negative ones included), the masks wrap it into the table.
#pragma once

#include <cstdint>

constexpr int TABLE_ANGLE_STEPS = 4096; // steps per turn of the engine's table
constexpr int TABLE_ANGLE_MASK = TABLE_ANGLE_STEPS - 1;
constexpr int TABLE_ANGLE_QUARTER = TABLE_ANGLE_STEPS / 4;

constexpr int SINE_TABLE_EXPONENT = 15; // the widgets' table: 2^15 steps per turn
constexpr int ANGLE_FULL_TURN = 1 << SINE_TABLE_EXPONENT;
constexpr int ANGLE_HALF_TURN = ANGLE_FULL_TURN / 2;
constexpr int ANGLE_QUARTER_TURN = ANGLE_FULL_TURN / 4;
constexpr int ANGLE_ZERO = 0;

// Builds the 4096-step table once (later calls return true at once while it exists); false when
// its memory cannot be had. NOTE: the floating-point precision setting that goes with it (x87
// reset, 24-bit precision) does nothing on x86-64: SSE arithmetic on float is already 32-bit.
bool InitMathTables();
void FreeMathTables();

// Sine and cosine of a 4096-step angle. InitMathTables must have run.
float TableSin(int32_t angle);
float TableCos(int32_t angle);

// The 32768-step table is built before main runs and freed at exit; these are the reference-
// counted calls behind that, a second initialisation only counts. false when memory is short.
bool InitSineTable(int exponent);
void FreeSineTable();

// Sine and cosine of a 32768-step angle.
float LookupSin(int32_t angle);
float LookupCos(int32_t angle);

// -angle; the most negative angle is its own negation, which wraps to the same table entry.
int32_t NegateAngle(int32_t angle);
