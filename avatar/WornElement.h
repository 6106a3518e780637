// One element slot of the model assembler: a worn 3DS element (or, in slot 0, the base body)
// with the texture images it brought and the patch and tint they are shown with.
#pragma once

#include "core/PlanarImage.h"

#include <cstdint>
#include <string>

struct EngineObject;

constexpr int WORN_ELEMENT_TEXTURES = 6;
constexpr const char* WORN_ELEMENT_NO_PATCH = "<NONE>";

struct WornElement {
    WornElement() = default;
    ~WornElement(); // frees the mesh
    WornElement(const WornElement&) = delete;
    WornElement& operator=(const WornElement&) = delete;

    EngineObject* mesh = nullptr; // owned
    std::string path; // the slot's key, compared without regard to case
    uint8_t tinted = 0;
    uint8_t tint[3] = {255, 255, 255};
    uint8_t patched = 0;
    std::string patchName = WORN_ELEMENT_NO_PATCH;
    std::string folder; // the directory of path, with its closing '\'
    PlanarImage images[WORN_ELEMENT_TEXTURES]; // as loaded (and patched)
    uint32_t materialIds[WORN_ELEMENT_TEXTURES] = {};
    int32_t textureCount = 0;
    uint8_t hasTextures = 0;
};
