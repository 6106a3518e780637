// Euler angles to rotation by order code, shared by the two table resolutions.
#include "core/EulerAngles.h"

#include "core/MathTables.h"
#include "core/Matrix34.h"

#include <utility>

namespace {

// Turns three integer angles and an order code into the nine rotation elements of a Matrix34. Both
// entry points hand the same routine their own pair of sine and cosine functions, so the angle
// step is the only difference between them. The routine decodes the axes and flags, rearranges the
// angles to suit, then writes the elements and leaves the translation column alone. The table
// behind the chosen functions must exist before the call.
constexpr int EULER_SAFE[4] = {0, 1, 2, 0};
constexpr int EULER_NEXT[4] = {1, 2, 0, 1};

using AngleFunction = float (*)(int32_t);

void SetRotationFromEuler(Matrix34& out, const EulerAngles& angles, AngleFunction sine,
                          AngleFunction cosine) {
    // Unsigned so that any code, even one no caller writes, picks valid axes.
    uint32_t code = static_cast<uint32_t>(angles.order);
    const bool rotatingFrame = (code & 1) != 0;
    code >>= 1;
    const bool repetition = (code & 1) != 0;
    code >>= 1;
    const int parity = static_cast<int>(code & 1);
    code >>= 1;
    // Axis code 3 falls back to axis 0, so i + parity stays within the four entries of EULER_NEXT.
    // Order 21 gives frame 1, repetition 0, parity 1 and axis 2, hence i = 2, j = EULER_NEXT[3] =
    // 1 and k = EULER_NEXT[2] = 0.
    const int i = EULER_SAFE[code & 3];
    const int j = EULER_NEXT[i + parity];
    const int k = EULER_NEXT[i + 1 - parity];

    int32_t first = angles.first;
    int32_t second = angles.second;
    int32_t third = angles.third;
    // Turns about rotating axes equal the same turns about fixed axes in reverse order, so the
    // outer angles trade places.
    if (rotatingFrame) {
        std::swap(first, third);
    }
    // With odd parity i, j, k run against the cyclic order, which reverses the sense of each turn.
    if (parity) {
        first = NegateAngle(first);
        second = NegateAngle(second);
        third = NegateAngle(third);
    }
    const float ci = cosine(first);
    const float si = sine(first);
    const float cj = cosine(second);
    const float sj = sine(second);
    const float ch = cosine(third);
    const float sh = sine(third);
    const float cc = ci * ch;
    const float cs = ci * sh;
    const float sc = si * ch;
    const float ss = si * sh;

    float(&m)[3][4] = out.m;
    // With repetition the first axis serves again as the last one, so the middle cosine stands
    // alone at m[i][i].
    if (repetition) {
        m[i][i] = cj;
        m[i][j] = sj * si;
        m[i][k] = sj * ci;
        m[j][i] = sj * sh;
        m[j][j] = -cj * ss + cc;
        m[j][k] = -cj * cs - sc;
        m[k][i] = -sj * ch;
        m[k][j] = cj * sc + cs;
        m[k][k] = cj * cc - ss;
    } else {
        m[i][i] = cj * ch;
        m[i][j] = sj * sc - cs;
        m[i][k] = sj * cc + ss;
        m[j][i] = cj * sh;
        m[j][j] = sj * ss + cc;
        m[j][k] = sj * cs - sc;
        m[k][i] = -sj;
        m[k][j] = cj * si;
        m[k][k] = cj * ci;
    }
}

} // namespace

void EulerToMatrix(Matrix34& out, const EulerAngles& angles) {
    SetRotationFromEuler(out, angles, TableSin, TableCos);
}

void Matrix34::SetFromEuler(const EulerAngles& angles) {
    SetRotationFromEuler(*this, angles, LookupSin, LookupCos);
}
