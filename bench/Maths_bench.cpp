// The per-node costs of posing and drawing: matrix products, Euler-order rotations at both
// table resolutions, the fixed-formula rotation and quaternion slerp.
#include "core/Maths.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Matrix34Multiply(benchmark::State& state) {
    Matrix34 a = Matrix34::Identity;
    a.SetFromQuaternion(Quaternion{0.1f, 0.2f, 0.3f, 0.9f});
    a.m[0][3] = 1.0f;
    Matrix34 r = Matrix34::Identity;
    for (auto _ : state) {
        // The destination is also the left operand, so each product waits for the one before and
        // the loop times a dependent chain, as when transforms are accumulated.
        r.Multiply(r, a);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Matrix34Multiply);

void BM_EulerToMatrix(benchmark::State& state) {
    // The tables are filled before the timed loop, so their setup cost stays out of the result.
    InitMathTables();
    Matrix34 m = Matrix34::Identity;
    EulerAngles angles{0, 0, 0, static_cast<int32_t>(state.range(0))};
    for (auto _ : state) {
        // Three different steps keep the angles from moving together, so one set of table entries
        // is not read over and over.
        angles.first += 7;
        angles.second += 11;
        angles.third += 13;
        EulerToMatrix(m, angles);
        benchmark::DoNotOptimize(m);
    }
}
// Each Arg becomes state.range(0), the order stored in the angles, giving one result per order.
BENCHMARK(BM_EulerToMatrix)->Arg(EULER_ORDER_XYZ_STATIC)->Arg(EULER_ORDER_XYZ_ROTATING);

void BM_SetFromEuler(benchmark::State& state) {
    Matrix34 m = Matrix34::Identity;
    EulerAngles angles{0, 0, 0, EULER_ORDER_XYZ_STATIC};
    for (auto _ : state) {
        angles.first += 57;
        angles.second += 89;
        angles.third += 101;
        m.SetFromEuler(angles);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_SetFromEuler);

void BM_SetFromAngles(benchmark::State& state) {
    InitMathTables();
    Matrix34 m = Matrix34::Identity;
    int32_t a = 0;
    for (auto _ : state) {
        a += 7;
        m.SetFromAngles(a, a * 3, -a);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_SetFromAngles);

void BM_QuaternionSlerp(benchmark::State& state) {
    const Quaternion q1 = Quaternion::FromAxisAngle(Vector3::AxisX, 0.4f);
    const Quaternion q2 = Quaternion::FromAxisAngle(Vector3::AxisY, 1.2f);
    Quaternion out;
    float t = 0.0f;
    for (auto _ : state) {
        // The test comes before the step, so t sweeps from 0 to about 1 in some 1000 calls, may
        // end just past 1, then restarts at 0.
        t = t < 1.0f ? t + 0.001f : 0.0f;
        QuaternionSlerp(out, q1, q2, t);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_QuaternionSlerp);

} // namespace

BENCHMARK_MAIN();
