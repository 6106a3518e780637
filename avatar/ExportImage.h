// The exported avatar's one texture image: the avatar's textures and its worn elements' own
// textures painted at their atlas places on a magenta ground, written as JPEG through the
// image library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ExportAtlas;
class PlanarImage;
class TextureEngine;

constexpr int EXPORT_IMAGE_SIZE = 512; // the atlas and its image, in texels
constexpr uint8_t EXPORT_GROUND_R = 255; // where no texture lies
constexpr uint8_t EXPORT_GROUND_G = 0;
constexpr uint8_t EXPORT_GROUND_B = 255;
// The driver's texture pixel formats an element's texels are read in.
constexpr int EXPORT_TEXEL_X1R5G5B5 = 4;
constexpr int EXPORT_TEXEL_R5G6B5 = 5;

// Converts 16-bit texels (rows pitch bytes apart) of the given format into the colour planes of
// image, which has the texture's size; alpha is left as it is. Formats other than 4 and 5 leave
// the image as it is; false for 1, 6 and 7, which a 16-bit reader cannot take and the user is
// told about.
bool ConvertElementTexels(const uint8_t* pixels, int32_t pitch, int32_t format, PlanarImage& image);

// Paints every placed atlas entry into target: the texture engine's image for its textures
// that a layer paints (painted[index] set), the material's own (locked) texture for any other.
// NOTE: an editable image no layer painted holds nothing; the avatar shows the material's own
// texture there, and so does the export.
void PaintAtlasImage(PlanarImage& target, const ExportAtlas& atlas, const TextureEngine& engine,
                     const std::vector<uint8_t>& painted);

// Writes the image through the image library; the file type follows the extension. False when
// the library refuses the image or the file cannot be written whole.
bool WriteExportImage(const PlanarImage& image, const std::string& path);
