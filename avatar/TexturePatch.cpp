// Reading a patch from its layer file and choosing its overlay.
#include "avatar/TexturePatch.h"

#include "avatar/TextureEngine.h"
#include "core/PathHelpers.h"
#include "core/PlanarImage.h"
#include "core/SectionFile.h"

#include <cstdlib>
#include <strings.h>

// Fills a patch's per-texture tables from its layer section and loads or clears its overlay image.
// The tables are sized once, at construction, and Read drops lines numbered beyond that size, so
// the texture count has to be published before a patch is built.
TexturePatch::TexturePatch()
    : images(static_cast<size_t>(TextureEngine::PublishedCount())),
      painted(static_cast<size_t>(TextureEngine::PublishedCount()), 0) {}

TexturePatch::~TexturePatch() = default;

bool TexturePatch::Read(QRN_File* file) {
    if (!file || !file->SelectSection("TXQ")) {
        return false;
    }
    const std::string folder = GetPathDirectory(file->Name);
    const int count = TextureCount();
    for (; !file->EndOfSection && !file->NoSection; file->NextLine()) {
        std::string key;
        file->ReadString(key);
        if (::strcasecmp(key.c_str(), "Path") == 0) {
            continue;
        }
        const int index = std::atoi(key.c_str());
        // atoi gives 0 for a word that is not a number, so such lines are dropped here too.
        if (index < 1 || index > count) {
            continue;
        }
        std::string image;
        file->ReadString(image);
        // The file counts from 1 and the tables from 0: a line for texture 3 fills entry 2.
        painted[size_t(index) - 1] = 1;
        images[size_t(index) - 1] = folder + image;
    }
    return true;
}

void TexturePatch::SetImage(const std::string& name) {
    overlay.reset();
    if (name == TEXTURE_PATCH_NO_OVERLAY) {
        overlayName.clear();
        hasOverlay = 0;
        return;
    }
    overlayName = name;
    hasOverlay = 1;
    overlay = std::make_unique<PlanarImage>();
    if (!overlay->Load(name)) {
        overlay.reset();
        overlayName.clear();
        hasOverlay = 0;
    }
}
