// The world's material hooks, on the global material table.
#include "core/engine/WorldMaterials.h"

#include "core/scene/Material.h"

#include <cstring>

namespace {

// Makes textured grey materials for the world by filling in a byte description and adding it to
// the global material table. The install function puts that maker, and a setter for the table's
// texture folder, into the world's service hooks.
constexpr size_t DESCRIPTION_COLOUR_1 = 4; // byte offsets in a material description
constexpr size_t DESCRIPTION_FLAGS = 68;
constexpr int DESCRIPTION_COLOURS = 3;
constexpr size_t DESCRIPTION_COLOUR_BYTES = 16;

// Stores the float's bits lowest byte first on any host: 1.0f, 0x3F800000, becomes 00 00 80 3F.
void WriteFloat(uint8_t* at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

void WriteU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

MaterialId AddGreyTexturedMaterial(const std::string& name, int grey, const std::string& texture) {
    uint8_t description[MATERIAL_DESCRIPTION_BYTES] = {};
    const float level = static_cast<float>(grey) / 255.0f;
    for (int c = 0; c < DESCRIPTION_COLOURS; ++c) {
        // The three colours start at bytes 4, 20 and 36 and end before the flags at 68.
        uint8_t* colour = description + DESCRIPTION_COLOUR_1 + c * DESCRIPTION_COLOUR_BYTES;
        WriteFloat(colour, 1.0f); // a, then r, g, b
        WriteFloat(colour + 4, level);
        WriteFloat(colour + 8, level);
        WriteFloat(colour + 12, level);
    }
    WriteU32(description + DESCRIPTION_FLAGS, MATERIAL_TEXTURED);
    return GlobalMaterials.AddFromDescription(name.c_str(), description, texture.c_str());
}

void InstallWorldMaterialServices() {
    // Starts from the current hooks, because SetWorldServices receives the whole set.
    WorldServices services = GetWorldServices();
    services.setTextureFolder = [](const std::string& folder) {
        GlobalMaterials.textureFolder = folder;
    };
    services.addTexturedMaterial = AddGreyTexturedMaterial;
    SetWorldServices(services);
}
