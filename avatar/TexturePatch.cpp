// Placeholder for the texture patches until the texture engine is built.
#include "avatar/TexturePatch.h"

#include "avatar/TextureEngine.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"

#include <cstdlib>
#include <strings.h>

TexturePatch::TexturePatch()
    : images(static_cast<size_t>(TextureEngine::PublishedCount())),
      painted(static_cast<size_t>(TextureEngine::PublishedCount()), 0) {}

bool TexturePatch::Read(QRN_File* file) {
    if (!file || !file->SelectSection("TXQ")) {
        return false;
    }
    const std::string folder = GetPathDirectory(file->Name);
    const int count = static_cast<int>(painted.size());
    for (; !file->EndOfSection && !file->NoSection; file->NextLine()) {
        std::string key;
        file->ReadString(key);
        if (::strcasecmp(key.c_str(), "Path") == 0) {
            continue;
        }
        const int index = std::atoi(key.c_str());
        if (index < 1 || index > count) {
            continue;
        }
        std::string image;
        file->ReadString(image);
        painted[static_cast<size_t>(index) - 1] = 1;
        images[static_cast<size_t>(index) - 1] = folder + image;
    }
    return true;
}
