// One profile of a deformation preset: a few control points sampled once into a table of 258
// values, so that deforming a vertex costs one lookup and one interpolation. Left and Right
// (Front and Back) may be twins, the second mirroring the first. The preset's weight picks the
// curve's gain between two stored values.
#pragma once

#include <cstdint>
#include <vector>

class QRN_File;

constexpr int DEFORM_CURVE_MAX_POINTS = 34;
constexpr int DEFORM_CURVE_SAMPLES = 258;
// One entry more than the samples: interpolating at the last sample reads its neighbour.
constexpr int DEFORM_CURVE_TABLE_SIZE = DEFORM_CURVE_SAMPLES + 1;

struct DeformPoint {
    float x, y; // position along the deformed length (0 to 1), value
};

class DeformCurve {
  public:
    DeformCurve();
    DeformCurve(const DeformCurve&) = delete;
    DeformCurve& operator=(const DeformCurve&) = delete;

    // Five zero points from 0 to 1, scale 0, tables zero, dirty; the twin follows.
    void Reset();
    // Null unlinks. A new twin becomes a dirty copy of this curve.
    void LinkTwin(DeformCurve* curve);
    // Points, flags, scale and gains into the twin; its tables and own link stay.
    void CopyToTwin();

    void SampleLinear();
    void SampleSpline();
    // Fills slopes with the not-a-knot spline's slope at every point.
    void SplineSlopes();
    // Thomas elimination without pivoting; rhs holds the solution afterwards.
    static void SolveTridiagonal(const float* sub, const float* diagonal, const float* super,
                                 float* rhs, int size);

    // Reads the named curve section; nothing changes when the file has none.
    void Read(QRN_File& file, const char* section);

    // The gain the preset's weight gives (1.0 when the gain does not follow the weight).
    float GainAt(float weight) const;

    // Why the curve cannot be used (a value that is not a finite number, two points of a
    // spline at the same x, samples that are not finite), or null. It samples the curve, as
    // the preset would, to see the samples.
    const char* Problem();

    uint8_t dirty = 1;
    uint8_t spline = 0;
    int32_t pointCount = 0;
    DeformPoint points[DEFORM_CURVE_MAX_POINTS] = {};
    float scale = 0.0f;
    uint8_t gainFollowsWeight = 1;
    float gain = 1.0f;
    float gainAtWeight0 = 0.0f;
    float gainAtWeight1 = 1.0f;
    float scaledTable[DEFORM_CURVE_TABLE_SIZE] = {};
    float valueTable[DEFORM_CURVE_TABLE_SIZE] = {};
    DeformCurve* twin = nullptr;
    std::vector<float> slopes; // only during a spline sampling
    int32_t sampleCount = DEFORM_CURVE_SAMPLES;

  private:
    void WriteSample(int index, float value);
    // Entries from index to the last sample get value; then the guard entry repeats the last.
    void FinishTables(int index, float value);
};
