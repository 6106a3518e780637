// The two sine tables. Entries are computed in double and rounded once to float, so that the
// quarter turns are exactly 1 and the two tables agree wherever their steps coincide.
#include "core/MathTables.h"

#include <cassert>
#include <cmath>
#include <memory>
#include <new>

namespace {

std::unique_ptr<float[]> g_table4096;

struct SineTable {
    std::unique_ptr<float[]> entries;
    uint32_t mask = 0;
    int references = 0;
};
SineTable g_sineTable;

// entry i = sin(i * 2 pi / steps).
std::unique_ptr<float[]> BuildSineTable(uint32_t steps) {
    std::unique_ptr<float[]> table(new (std::nothrow) float[steps]);
    if (table) {
        const double pi = 3.14159265358979323846;
        for (uint32_t i = 0; i < steps; ++i) {
            table[i] = static_cast<float>(std::sin(i * pi / (steps / 2)));
        }
    }
    return table;
}

// Built before main and freed after it, as the widgets expect the table from their first use.
struct SineTableLifetime {
    SineTableLifetime() { InitSineTable(SINE_TABLE_EXPONENT); }
    ~SineTableLifetime() { FreeSineTable(); }
};
SineTableLifetime g_sineTableLifetime;

} // namespace

bool InitMathTables() {
    if (g_table4096) {
        return true;
    }
    g_table4096 = BuildSineTable(TABLE_ANGLE_STEPS);
    return g_table4096 != nullptr;
}

void FreeMathTables() {
    g_table4096.reset();
}

// Unsigned arithmetic: the masks then wrap every angle, and no sum can overflow.
float TableSin(int32_t angle) {
    assert(g_table4096);
    return g_table4096[static_cast<uint32_t>(angle) & TABLE_ANGLE_MASK];
}

float TableCos(int32_t angle) {
    assert(g_table4096);
    return g_table4096[(static_cast<uint32_t>(angle) + TABLE_ANGLE_QUARTER) & TABLE_ANGLE_MASK];
}

bool InitSineTable(int exponent) {
    assert(exponent > 1 && exponent < 31);
    if (g_sineTable.references > 0) {
        ++g_sineTable.references;
        return true;
    }
    const uint32_t steps = 1u << exponent;
    g_sineTable.entries = BuildSineTable(steps);
    if (!g_sineTable.entries) {
        return false;
    }
    g_sineTable.mask = steps - 1;
    g_sineTable.references = 1;
    return true;
}

void FreeSineTable() {
    if (g_sineTable.references == 0) {
        return;
    }
    if (--g_sineTable.references == 0) {
        g_sineTable.entries.reset();
        g_sineTable.mask = 0;
    }
}

float LookupSin(int32_t angle) {
    assert(g_sineTable.entries);
    const uint32_t steps = g_sineTable.mask + 1;
    return g_sineTable.entries[(static_cast<uint32_t>(angle) + steps) & g_sineTable.mask];
}

float LookupCos(int32_t angle) {
    assert(g_sineTable.entries);
    const uint32_t steps = g_sineTable.mask + 1;
    return g_sineTable
        .entries[(static_cast<uint32_t>(angle) + steps + steps / 4) & g_sineTable.mask];
}

int32_t NegateAngle(int32_t angle) {
    return static_cast<int32_t>(0u - static_cast<uint32_t>(angle));
}
