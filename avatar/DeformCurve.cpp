// Construction, twins, linear sampling and the curve sections of a preset file.
#include "avatar/DeformCurve.h"

#include "avatar/SameWord.h"
#include "core/TruncateFloat.h"
#include "core/SectionFile.h"

#include <algorithm>
#include <cmath>
#include <string>

DeformCurve::DeformCurve() {
    Reset();
}

void DeformCurve::Reset() {
    pointCount = 5;
    for (int k = 0; k < pointCount; ++k) {
        points[k] = DeformPoint{0.25f * static_cast<float>(k), 0.0f};
    }
    dirty = 1;
    sampleCount = DEFORM_CURVE_SAMPLES;
    scale = 0.0f;
    std::fill(std::begin(scaledTable), std::end(scaledTable), 0.0f);
    std::fill(std::begin(valueTable), std::end(valueTable), 0.0f);
    CopyToTwin();
}

void DeformCurve::LinkTwin(DeformCurve* curve) {
    if (curve == this) {
        return;
    }
    twin = curve;
    if (twin) {
        CopyToTwin();
        // CopyToTwin hands over this curve's dirty flag, which may be 0, but not its tables, so
        // the twin is marked afterwards.
        twin->dirty = 1;
    }
}

void DeformCurve::CopyToTwin() {
    if (!twin) {
        return;
    }
    twin->dirty = dirty;
    twin->spline = spline;
    twin->scale = scale;
    twin->sampleCount = sampleCount;
    twin->pointCount = pointCount;
    twin->gainFollowsWeight = gainFollowsWeight;
    twin->gain = gain;
    twin->gainAtWeight0 = gainAtWeight0;
    twin->gainAtWeight1 = gainAtWeight1;
    std::copy(std::begin(points), std::end(points), std::begin(twin->points));
}

float DeformCurve::GainAt(float weight) const {
    if (!gainFollowsWeight) {
        return 1.0f;
    }
    // Linear and not clamped: with gains 0.5 and 1.5, a weight of 0.25 gives 0.75 and a weight of
    // 2 gives 2.5.
    return gainAtWeight0 + (gainAtWeight1 - gainAtWeight0) * weight;
}

// The stored values are tested before the curve is sampled, so the samplers do not start from bad
// points. The call rewrites both tables but leaves dirty as it was.
const char* DeformCurve::Problem() {
    bool finite =
        std::isfinite(scale) && std::isfinite(gainAtWeight0) && std::isfinite(gainAtWeight1);
    for (int k = 0; k < pointCount; ++k) {
        finite = finite && std::isfinite(points[k].x) && std::isfinite(points[k].y);
    }
    if (!finite) {
        return "a curve value is not a finite number";
    }
    // A spline divides by the distance between neighbouring points.
    if (spline && pointCount >= 3) {
        // Shorter curves skip this test because SampleSpline hands them to SampleLinear, which
        // divides by a count of samples instead.
        for (int k = 0; k + 1 < pointCount; ++k) {
            if (points[k + 1].x == points[k].x) {
                return "two points of a spline curve at the same x";
            }
        }
    }
    if (spline) {
        SampleSpline();
    } else {
        SampleLinear();
    }
    for (int i = 0; i < DEFORM_CURVE_TABLE_SIZE; ++i) {
        if (!std::isfinite(scaledTable[i]) || !std::isfinite(valueTable[i])) {
            return "a curve samples to values that are not finite";
        }
    }
    return nullptr;
}

void DeformCurve::WriteSample(int index, float value) {
    valueTable[index] = value;
    // The scale is baked in here, so a later change of scale shows in scaledTable only after a new
    // sampling.
    scaledTable[index] = value * scale;
}

void DeformCurve::FinishTables(int index, float value) {
    const int n = std::min<int>(sampleCount, DEFORM_CURVE_SAMPLES);
    for (int i = std::max(index, 0); i < n; ++i) {
        WriteSample(i, value);
    }
    if (n > 0) {
        // n is at most 258 and the tables hold 259 entries, so the guard entry fits.
        valueTable[n] = valueTable[n - 1];
        scaledTable[n] = scaledTable[n - 1];
    }
}

void DeformCurve::SampleLinear() {
    spline = 0;
    const int n = std::min<int>(sampleCount, DEFORM_CURVE_SAMPLES);
    const float samples = static_cast<float>(n);
    int j = 0;
    for (int k = 0; k + 1 < pointCount; ++k) {
        // Clamped so that points past x = 1 cannot run off the table.
        const int end = TruncateFloat(samples * points[k + 1].x, INT32_MIN, n);
        // A segment that ends at or before the samples already written is skipped, as when two
        // points share an x. This also keeps span at 1 or more for the division below.
        if (j >= end) {
            continue;
        }
        const float y0 = points[k].y;
        const float dy = points[k + 1].y - y0;
        const float span = static_cast<float>(end - j);
        for (int i = j; i < end; ++i) {
            // Over a span of 64 samples, the one 32 past the start gets y0 + dy / 2. The segment's
            // end value itself is left to the first sample of the next segment.
            WriteSample(i, y0 + dy * static_cast<float>(i - j) / span);
        }
        j = end;
    }
    // A curve whose last point stops short of x = 1 holds its last value to the end rather
    // than keeping samples of an earlier shape.
    FinishTables(j, pointCount > 0 ? points[pointCount - 1].y : 0.0f);
}

// Reads keyword lines up to the scale line, then takes every later line as an x, y pair, so Tulka
// and Linear count only before scale. The twin is not updated here; CopyToTwin does that.
void DeformCurve::Read(QRN_File& file, const char* section) {
    if (!file.SelectSection(section)) {
        return;
    }
    dirty = 1;
    // Spline is the default shape of a section; a Linear line turns it off.
    spline = 1;
    std::string word;
    bool scaleFound = false;
    for (; !file.EndOfSection; file.NextLine()) {
        file.ReadString(word);
        if (SameWord(word, "Tulka")) {
            std::string state;
            file.ReadString(state);
            gainFollowsWeight = SameWord(state, "ON") ? 1 : 0;
            gainAtWeight0 = file.ReadFloat();
            gainAtWeight1 = file.ReadFloat();
        } else if (SameWord(word, "Linear")) {
            spline = 0;
        } else if (SameWord(word, "scale")) {
            scale = file.ReadFloat();
            scaleFound = true;
            // Steps past the scale line so that the next loop starts on the first point.
            file.NextLine();
            break;
        }
    }
    // Without a scale line there is no point list: the previous points stay.
    if (!scaleFound) {
        return;
    }
    int count = 0;
    for (; !file.EndOfSection; file.NextLine()) {
        const float x = file.ReadFloat();
        const float y = file.ReadFloat();
        // Points beyond the 34 that fit are read and dropped.
        if (count < DEFORM_CURVE_MAX_POINTS) {
            points[count++] = DeformPoint{x, y};
        }
    }
    // A scale line with no points after it leaves the count at 0, which both samplers turn into
    // tables of zeros.
    pointCount = count;
}
