// What a widget hands its listener with every report: six words, the first three common to
// every kind, the others meaning what the kind says. Words hold a pointer on some kinds, so
// each is pointer-sized; receivers read only the words of the kind they expect.
#pragma once

#include <cstdint>

class GuiWindow;

union WidgetWord {
    uint32_t u;
    int32_t i;
    float f;
    uint8_t bytes[4];
    const char* text;
    GuiWindow* window;
    uintptr_t raw;
};

struct WidgetReport {
    WidgetWord words[6];
    uint32_t Id() const { return words[0].u; }
    uint32_t Kind() const { return words[1].u; }
    uint32_t UserValue() const { return words[2].u; }
};
