// Textures of the generated data, written as 32-bit TGA by the editor's own image writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// colourAt (x, y) gives 0xAARRGGBB for each texel, y = 0 the top row. False (with a message on
// stderr) when the file cannot be written.
bool SaveTexture(const std::string& path, int width, int height,
                 const std::function<uint32_t(int x, int y)>& colourAt);

// A two-colour checker of cells x cells squares, for surfaces whose mapping should be visible.
bool SaveCheckerTexture(const std::string& path, int size, int cells, uint32_t colourA,
                        uint32_t colourB);
