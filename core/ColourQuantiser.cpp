// Wu's colour quantiser: a 33 x 33 x 33 grid of cumulative moments (index 0 of every axis stays
// empty), boxes cut greedily where the variance is largest, each box one palette colour.
#include "core/ColourQuantiser.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int QUANT_SIDE = 33; // 32 cells of 8 levels per axis, and the empty index 0
constexpr int QUANT_CELLS = QUANT_SIDE * QUANT_SIDE * QUANT_SIDE;

enum Axis { AXIS_RED, AXIS_GREEN, AXIS_BLUE };

// NOTE: the sums are kept in 64 bits so that images beyond 8 million pixels do not overflow;
// for every smaller image they equal the 32-bit sums of the published method.
struct Moments {
    int64_t weight[QUANT_CELLS];
    int64_t red[QUANT_CELLS];
    int64_t green[QUANT_CELLS];
    int64_t blue[QUANT_CELLS];
    float squares[QUANT_CELLS];
};

Moments moments;

struct Box {
    int r0, r1, g0, g1, b0, b1; // cells above the lower bound up to the upper one
    int volume;
};

inline int Cell(int r, int g, int b) {
    return (r * QUANT_SIDE + g) * QUANT_SIDE + b;
}

int CellOf(uint8_t r, uint8_t g, uint8_t b) {
    return Cell((r >> 3) + 1, (g >> 3) + 1, (b >> 3) + 1);
}

void Histogram(const uint8_t* red, const uint8_t* green, const uint8_t* blue, int count) {
    std::memset(&moments, 0, sizeof moments);
    for (int k = 0; k < count; ++k) {
        const int r = red[k], g = green[k], b = blue[k];
        const int cell = CellOf(red[k], green[k], blue[k]);
        moments.weight[cell] += 1;
        moments.red[cell] += r;
        moments.green[cell] += g;
        moments.blue[cell] += b;
        moments.squares[cell] += float(r * r + g * g + b * b);
    }
}

// Entry (r, g, b) becomes the sum over every cell with indices up to r, g, b.
void Accumulate() {
    for (int r = 1; r < QUANT_SIDE; ++r) {
        int64_t area[QUANT_SIDE] = {}, areaR[QUANT_SIDE] = {}, areaG[QUANT_SIDE] = {},
                areaB[QUANT_SIDE] = {};
        float area2[QUANT_SIDE] = {};
        for (int g = 1; g < QUANT_SIDE; ++g) {
            int64_t line = 0, lineR = 0, lineG = 0, lineB = 0;
            float line2 = 0.0f;
            for (int b = 1; b < QUANT_SIDE; ++b) {
                const int here = Cell(r, g, b);
                line += moments.weight[here];
                lineR += moments.red[here];
                lineG += moments.green[here];
                lineB += moments.blue[here];
                line2 += moments.squares[here];
                area[b] += line;
                areaR[b] += lineR;
                areaG[b] += lineG;
                areaB[b] += lineB;
                area2[b] += line2;
                const int below = here - QUANT_SIDE * QUANT_SIDE;
                moments.weight[here] = moments.weight[below] + area[b];
                moments.red[here] = moments.red[below] + areaR[b];
                moments.green[here] = moments.green[below] + areaG[b];
                moments.blue[here] = moments.blue[below] + areaB[b];
                moments.squares[here] = moments.squares[below] + area2[b];
            }
        }
    }
}

template <typename T> T Volume(const Box& c, const T* m) {
    return m[Cell(c.r1, c.g1, c.b1)] - m[Cell(c.r1, c.g1, c.b0)] - m[Cell(c.r1, c.g0, c.b1)] +
           m[Cell(c.r1, c.g0, c.b0)] - m[Cell(c.r0, c.g1, c.b1)] + m[Cell(c.r0, c.g1, c.b0)] +
           m[Cell(c.r0, c.g0, c.b1)] - m[Cell(c.r0, c.g0, c.b0)];
}

// The part of Volume that does not depend on the cut position along axis.
int64_t Bottom(const Box& c, Axis axis, const int64_t* m) {
    switch (axis) {
    case AXIS_RED:
        return -m[Cell(c.r0, c.g1, c.b1)] + m[Cell(c.r0, c.g1, c.b0)] + m[Cell(c.r0, c.g0, c.b1)] -
               m[Cell(c.r0, c.g0, c.b0)];
    case AXIS_GREEN:
        return -m[Cell(c.r1, c.g0, c.b1)] + m[Cell(c.r1, c.g0, c.b0)] + m[Cell(c.r0, c.g0, c.b1)] -
               m[Cell(c.r0, c.g0, c.b0)];
    default:
        return -m[Cell(c.r1, c.g1, c.b0)] + m[Cell(c.r1, c.g0, c.b0)] + m[Cell(c.r0, c.g1, c.b0)] -
               m[Cell(c.r0, c.g0, c.b0)];
    }
}

// The rest of Volume for the box cut at position along axis.
int64_t Top(const Box& c, Axis axis, int position, const int64_t* m) {
    switch (axis) {
    case AXIS_RED:
        return m[Cell(position, c.g1, c.b1)] - m[Cell(position, c.g1, c.b0)] -
               m[Cell(position, c.g0, c.b1)] + m[Cell(position, c.g0, c.b0)];
    case AXIS_GREEN:
        return m[Cell(c.r1, position, c.b1)] - m[Cell(c.r1, position, c.b0)] -
               m[Cell(c.r0, position, c.b1)] + m[Cell(c.r0, position, c.b0)];
    default:
        return m[Cell(c.r1, c.g1, position)] - m[Cell(c.r1, c.g0, position)] -
               m[Cell(c.r0, c.g1, position)] + m[Cell(c.r0, c.g0, position)];
    }
}

float Variance(const Box& c) {
    const float dr = float(Volume(c, moments.red));
    const float dg = float(Volume(c, moments.green));
    const float db = float(Volume(c, moments.blue));
    const float xx = Volume(c, moments.squares);
    return xx - (dr * dr + dg * dg + db * db) / float(Volume(c, moments.weight));
}

struct Sums {
    float r, g, b, w;
};

// The best cut of the box along axis among positions first..last-1 (both parts non-empty, the
// highest score, the first on ties): its score, and its position in cut (-1 when none).
float Maximize(const Box& c, Axis axis, int first, int last, int& cut, const Sums& whole) {
    const int64_t baseR = Bottom(c, axis, moments.red);
    const int64_t baseG = Bottom(c, axis, moments.green);
    const int64_t baseB = Bottom(c, axis, moments.blue);
    const int64_t baseW = Bottom(c, axis, moments.weight);
    float best = 0.0f;
    cut = -1;
    for (int i = first; i < last; ++i) {
        float halfR = float(baseR + Top(c, axis, i, moments.red));
        float halfG = float(baseG + Top(c, axis, i, moments.green));
        float halfB = float(baseB + Top(c, axis, i, moments.blue));
        float halfW = float(baseW + Top(c, axis, i, moments.weight));
        if (halfW == 0.0f) {
            continue;
        }
        float score = (halfR * halfR + halfG * halfG + halfB * halfB) / halfW;
        halfR = whole.r - halfR;
        halfG = whole.g - halfG;
        halfB = whole.b - halfB;
        halfW = whole.w - halfW;
        if (halfW == 0.0f) {
            continue;
        }
        score += (halfR * halfR + halfG * halfG + halfB * halfB) / halfW;
        if (score > best) {
            best = score;
            cut = i;
        }
    }
    return best;
}

int BoxVolume(const Box& c) {
    return (c.r1 - c.r0) * (c.g1 - c.g0) * (c.b1 - c.b0);
}

// Cuts set1 into itself (the cells up to the cut) and set2 (those above); false when set1
// cannot be cut.
bool Cut(Box& set1, Box& set2) {
    const Sums whole = {float(Volume(set1, moments.red)), float(Volume(set1, moments.green)),
                        float(Volume(set1, moments.blue)), float(Volume(set1, moments.weight))};
    int cutR, cutG, cutB;
    const float maxR = Maximize(set1, AXIS_RED, set1.r0 + 1, set1.r1, cutR, whole);
    const float maxG = Maximize(set1, AXIS_GREEN, set1.g0 + 1, set1.g1, cutG, whole);
    const float maxB = Maximize(set1, AXIS_BLUE, set1.b0 + 1, set1.b1, cutB, whole);
    Axis axis;
    if (maxR >= maxG && maxR >= maxB) {
        axis = AXIS_RED;
        if (cutR < 0) {
            return false;
        }
    } else if (maxG >= maxR && maxG >= maxB) {
        axis = AXIS_GREEN;
    } else {
        axis = AXIS_BLUE;
    }
    set2 = set1;
    switch (axis) {
    case AXIS_RED:
        set2.r0 = set1.r1 = cutR;
        break;
    case AXIS_GREEN:
        set2.g0 = set1.g1 = cutG;
        break;
    default:
        set2.b0 = set1.b1 = cutB;
        break;
    }
    set1.volume = BoxVolume(set1);
    set2.volume = BoxVolume(set2);
    return true;
}

void Mark(const Box& c, uint8_t label, uint8_t* tags) {
    for (int r = c.r0 + 1; r <= c.r1; ++r) {
        for (int g = c.g0 + 1; g <= c.g1; ++g) {
            for (int b = c.b0 + 1; b <= c.b1; ++b) {
                tags[Cell(r, g, b)] = label;
            }
        }
    }
}

} // namespace

bool ColourQuantiser::Quantise(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                               int count, uint8_t* indices, uint32_t* palette, int maxColours) {
    std::unique_ptr<uint8_t[]> tags(new (std::nothrow) uint8_t[QUANT_CELLS]());
    if (!tags) {
        return false;
    }
    // The box array holds QUANTISER_MAX_COLOURS boxes; a request outside 1..that is held to it.
    int colours = maxColours < 1
                      ? 1
                      : (maxColours > QUANTISER_MAX_COLOURS ? QUANTISER_MAX_COLOURS : maxColours);
    Histogram(red, green, blue, count > 0 ? count : 0);
    Accumulate();

    Box boxes[QUANTISER_MAX_COLOURS];
    float variance[QUANTISER_MAX_COLOURS] = {};
    boxes[0] = {0, QUANT_SIDE - 1, 0, QUANT_SIDE - 1, 0, QUANT_SIDE - 1, 0};
    boxes[0].volume = BoxVolume(boxes[0]);
    int next = 0;
    for (int i = 1; i < colours; ++i) {
        if (Cut(boxes[next], boxes[i])) {
            variance[next] = boxes[next].volume > 1 ? Variance(boxes[next]) : 0.0f;
            variance[i] = boxes[i].volume > 1 ? Variance(boxes[i]) : 0.0f;
        } else {
            variance[next] = 0.0f;
            --i;
        }
        next = 0;
        float largest = variance[0];
        for (int k = 1; k <= i; ++k) {
            if (variance[k] > largest) {
                largest = variance[k];
                next = k;
            }
        }
        if (largest <= 0.0f) {
            colours = i + 1;
            break;
        }
    }

    for (int k = 0; k < colours; ++k) {
        Mark(boxes[k], uint8_t(k), tags.get());
        const int64_t weight = Volume(boxes[k], moments.weight);
        if (weight == 0) {
            return false;
        }
        const uint32_t r = uint32_t(Volume(boxes[k], moments.red) / weight);
        const uint32_t g = uint32_t(Volume(boxes[k], moments.green) / weight);
        const uint32_t b = uint32_t(Volume(boxes[k], moments.blue) / weight);
        palette[k] = r << 16 | g << 8 | b;
    }
    for (int k = 0; k < count; ++k) {
        indices[k] = tags[CellOf(red[k], green[k], blue[k])];
    }
    return true;
}
