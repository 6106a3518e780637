// The colour pickers' record and its HSV/RGB conversions. The hue is a ratio, not a linear
// position, inside each pair of 60-degree sectors; the two conversions are exact inverses of
// each other, which the pickers rely on when they switch between the two forms.
#pragma once

struct Colour {
    float first; // the picker's own word; never touched by the conversions
    // Red, green, blue (0..1) after HsvToRgb; hue (degrees 0..360), saturation and value (0..1)
    // after RgbToHsv.
    float channel[3];

    void HsvToRgb(float hue, float saturation, float value);
    // NOTE: a grey (max = min) sets saturation 0 and keeps whatever hue channel[0] held.
    void RgbToHsv(float red, float green, float blue);
};
