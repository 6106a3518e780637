// Spline sampling: the cubic spline with not-a-knot ends through the control points.
#include "avatar/DeformCurve.h"

#include <cstddef>
#include <vector>

void DeformCurve::SolveTridiagonal(const float* sub, const float* diagonal, const float* super,
                                   float* rhs, int size) {
    if (size <= 0) {
        return;
    }
    std::vector<float> ratio(static_cast<std::size_t>(size));
    float pivot = diagonal[0];
    ratio[0] = super[0] / pivot;
    rhs[0] = rhs[0] / pivot;
    for (int i = 1; i < size; ++i) {
        pivot = diagonal[i] - sub[i] * ratio[i - 1];
        ratio[i] = super[i] / pivot;
        rhs[i] = (rhs[i] - sub[i] * rhs[i - 1]) / pivot;
    }
    for (int i = size - 2; i >= 0; --i) {
        rhs[i] -= ratio[i] * rhs[i + 1];
    }
}

void DeformCurve::SplineSlopes() {
    const int n = pointCount;
    slopes.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    if (n < 3) {
        return;
    }
    std::vector<float> h(static_cast<std::size_t>(n - 1));
    std::vector<float> s(static_cast<std::size_t>(n - 1));
    for (int k = 0; k + 1 < n; ++k) {
        h[k] = points[k + 1].x - points[k].x;
        s[k] = (points[k + 1].y - points[k].y) / h[k];
    }
    if (n == 3) {
        // With one inner point both not-a-knot rows state the same condition and the system
        // is singular; the spline they describe is the parabola through the three points.
        const float curvature = (s[1] - s[0]) / (h[0] + h[1]);
        slopes[0] = s[0] - curvature * h[0];
        slopes[1] = s[0] + curvature * h[0];
        slopes[2] = s[0] + curvature * (h[0] + 2.0f * h[1]);
        return;
    }
    std::vector<float> sub(static_cast<std::size_t>(n), 0.0f);
    std::vector<float> diagonal(static_cast<std::size_t>(n), 0.0f);
    std::vector<float> super(static_cast<std::size_t>(n), 0.0f);
    const float first = h[0] + h[1];
    diagonal[0] = h[1] * first;
    super[0] = first * first;
    slopes[0] = (3.0f * h[0] + 2.0f * h[1]) * h[1] * s[0] + h[0] * h[0] * s[1];
    for (int i = 1; i <= n - 2; ++i) {
        sub[i] = h[i];
        diagonal[i] = 2.0f * (h[i - 1] + h[i]);
        super[i] = h[i - 1];
        slopes[i] = 3.0f * (h[i] * s[i - 1] + h[i - 1] * s[i]);
    }
    const float a = h[n - 3];
    const float b = h[n - 2];
    sub[n - 1] = (a + b) * (a + b);
    diagonal[n - 1] = a * (a + b);
    slopes[n - 1] = (3.0f * b + 2.0f * a) * a * s[n - 2] + b * b * s[n - 3];
    SolveTridiagonal(sub.data(), diagonal.data(), super.data(), slopes.data(), n);
}

void DeformCurve::SampleSpline() {
    spline = 1;
    const int n = pointCount;
    if (n < 3) {
        // Too few points for a spline: the straight line between them is the sound shape.
        SampleLinear();
        spline = 1;
        return;
    }
    SplineSlopes();
    const int samples = sampleCount < DEFORM_CURVE_SAMPLES ? sampleCount : DEFORM_CURVE_SAMPLES;
    const float step = (points[n - 1].x - points[0].x) / static_cast<float>(samples);
    float x = points[0].x;
    int j = 0;
    for (int k = 0; k + 1 < n && j < samples; ++k) {
        const float h = points[k + 1].x - points[k].x;
        const float s = (points[k + 1].y - points[k].y) / h;
        const float d0 = slopes[k];
        const float d1 = slopes[k + 1];
        const float c2 = (3.0f * s - 2.0f * d0 - d1) / h;
        const float c3 = (d0 + d1 - 2.0f * s) / (h * h);
        while (x < points[k + 1].x && j < samples) {
            const float u = x - points[k].x;
            WriteSample(j, ((c3 * u + c2) * u + d0) * u + points[k].y);
            ++j;
            x += step;
        }
    }
    slopes.clear();
    slopes.shrink_to_fit();
    // Rounding of the running x can leave the last sample unwritten: it takes the end value.
    FinishTables(j, points[n - 1].y);
}
