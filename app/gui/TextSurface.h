// The drawing surface of one widget: a clone of the widget's template object with a private copy
// of its label material and texture, a clean copy of the template's picture to restore before
// each redraw, and text, dots and lines drawn straight into the texture's pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class BodyInstance;
struct MaterialRecord;
struct TextureObject;

// Surface flag bits (the look's flags).
constexpr int SURFACE_CLONE = 1 << 0; // draw on a clone of the template
constexpr int SURFACE_COPY_MATERIAL = 1 << 1; // give the clone its own copy of the material
constexpr int SURFACE_PRIVATE_TEXTURE = 1 << 2; // give that copy a texture of its own
constexpr int SURFACE_DRAW = 1 << 3; // draw the label into the material's texture
constexpr int SURFACE_DEFAULT_FLAGS = 15;

class TextSurface {
  public:
    TextSurface(BodyInstance* templateObject, int materialNumber, int flags);
    ~TextSurface();
    TextSurface(const TextSurface&) = delete;
    TextSurface& operator=(const TextSurface&) = delete;

    // Shows texture on the surface's material (a bank image, an icon); with SURFACE_DRAW it also
    // becomes the texture drawn into.
    void SetBackground(TextureObject* texture);
    void SetColour(uint8_t red, uint8_t green, uint8_t blue);
    // Copies texture (null: the clean template picture) into the target over the smaller width
    // and height; false when either is missing or will not lock.
    bool CopyBackground(TextureObject* texture);
    void Clear();
    void DrawCentred(const char* text);
    void DrawFrom(int x, const char* text);
    void PlotDot(int x, int y);
    void DrawLine(int x0, int y0, int x1, int y1);

    BodyInstance* Object() const { return object; }
    TextureObject* Target() const { return target; }
    TextureObject* Background() const { return background; }
    MaterialRecord* Material() const { return material; }
    int MaterialNumber() const { return materialNumber; }
    int Columns() const { return columns; }
    int Rows() const { return rows; }
    uint32_t TextColour() const { return textColour; }
    uint32_t RampEntry(int i) const { return ramp[size_t(i & 0xFF)]; }
    int Flags() const { return flags; }

    // Set once the clone's mesh has been handed to a world's mesh table: that world then frees
    // the mesh, with the clone or when the world itself goes.
    bool meshHandedToWorld = false;
    uint32_t backgroundColour = 0; // under transparent glyph pixels while opaque
    int opaque = 1;

  private:
    void SetTarget(TextureObject* texture);
    void BuildRamp();
    void DrawText(int x0, const char* text);
    void WritePixel(int x, int y, uint32_t value);
    void ReleaseClone();

    TextureObject* target = nullptr;
    TextureObject* background = nullptr;
    bool ownsBackground = false; // a duplicate made for this surface, outside the texture list
    int glyphWidth = 16;
    int glyphHeight = 32;
    int columns = 0;
    int rows = 0;
    uint32_t textColour = 255;
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    std::array<uint32_t, 256> ramp{};
    int rampFormat = -1;
    MaterialRecord* material = nullptr;
    bool ownsMaterial = false;
    int materialNumber = 0;
    BodyInstance* object = nullptr;
    bool ownsObject = false;
    int flags = 0;
};
