// Rotations built independently in double precision from single-axis turns, and the checks that
// compare an engine matrix's rotation part against them.
#pragma once

#include "core/Matrix34.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rotation_check {

// Builds reference rotations as 3x3 double arrays and checks the first three columns of a
// Matrix34's rows against them. Angles come from step counts, single-axis turns from angles, and
// longer rotations from products of those turns. The properness check needs no reference, since it
// only compares the matrix's rows with one another. Both checks return a gtest result that names
// the failing element, row pair or determinant.
struct Rotation {
    double m[3][3];
};

constexpr double PI = 3.14159265358979323846;

// Multiplying by 2.0 before dividing keeps the arithmetic in double, so 1 step of 4 gives PI / 2
// and not 0. perTurn must not be zero.
inline double StepsToRadians(int steps, int perTurn) {
    return steps * 2.0 * PI / perTurn;
}

// The right-handed turn by angle (radians) about axis 0 (X), 1 (Y) or 2 (Z).
inline Rotation AxisTurn(int axis, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    Rotation r = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // a and b follow the axis in cyclic order, which keeps the turn right-handed: axis 1 gives a =
    // 2 and b = 0, so m[2][0] is -s and m[0][2] is s.
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    r.m[a][a] = c;
    r.m[a][b] = -s;
    r.m[b][a] = s;
    r.m[b][b] = c;
    return r;
}

inline Rotation operator*(const Rotation& x, const Rotation& y) {
    Rotation r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                r.m[i][j] += x.m[i][k] * y.m[k][j];
            }
        }
    }
    return r;
}

inline ::testing::AssertionResult SameRotation(const Matrix34& actual, const Rotation& expected,
                                               double tolerance) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (std::fabs(actual.m[i][j] - expected.m[i][j]) > tolerance) {
                return ::testing::AssertionFailure()
                       << "element [" << i << "][" << j << "] is " << actual.m[i][j]
                       << ", expected " << expected.m[i][j];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Rows of unit length, mutually perpendicular, determinant +1 (no reflection).
inline ::testing::AssertionResult IsProperRotation(const Matrix34& r, double tolerance) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double dot = 0.0;
            for (int k = 0; k < 3; ++k) {
                dot += double(r.m[i][k]) * r.m[j][k];
            }
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > tolerance) {
                return ::testing::AssertionFailure() << "rows " << i << ", " << j << " dot " << dot;
            }
        }
    }
    // A reflection passes the row test as well; only its determinant, -1, tells it apart.
    const double det =
        double(r.m[0][0]) * (double(r.m[1][1]) * r.m[2][2] - double(r.m[1][2]) * r.m[2][1]) -
        double(r.m[0][1]) * (double(r.m[1][0]) * r.m[2][2] - double(r.m[1][2]) * r.m[2][0]) +
        double(r.m[0][2]) * (double(r.m[1][0]) * r.m[2][1] - double(r.m[1][1]) * r.m[2][0]);
    if (std::fabs(det - 1.0) > tolerance) {
        return ::testing::AssertionFailure() << "determinant " << det;
    }
    return ::testing::AssertionSuccess();
}

} // namespace rotation_check
