// Float constants of the maths code, rounded once to 32 bits.
#pragma once

constexpr float MATH_PI = 3.14159265358979f;
constexpr float MATH_TWO_PI = 6.28318530717959f;
