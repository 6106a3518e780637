// Placeholder for the texture engine until it is built.
#include "avatar/TextureEngine.h"

#include "avatar/TexturePatch.h"
#include "core/SectionFile.h"

#include <cstdlib>

namespace {

constexpr int MAX_TEXTURES = 98;
int publishedCount = 0;

} // namespace

int TextureEngine::PublishedCount() {
    return publishedCount;
}

bool TextureEngine::ReadTexList(QRN_File* scene) {
    if (!scene || !scene->SelectSection("TEX-LIST")) {
        return false;
    }
    int count = 0;
    for (; !scene->EndOfSection && !scene->NoSection; scene->NextLine()) {
        const int index = scene->ReadInt();
        count += index >= 1 && index <= MAX_TEXTURES ? 1 : 0;
    }
    names.assign(static_cast<size_t>(count), std::string());
    scene->SelectSection("TEX-LIST");
    for (; !scene->EndOfSection && !scene->NoSection; scene->NextLine()) {
        const int index = scene->ReadInt();
        if (index >= 1 && index <= count) {
            scene->ReadString(names[static_cast<size_t>(index) - 1]);
        }
    }
    dirty.assign(static_cast<size_t>(count), 0);
    publishedCount = count;
    return true;
}

void TextureEngine::MarkDirty(const TexturePatch* patch) {
    for (size_t i = 0; patch && i < dirty.size(); ++i) {
        dirty[i] |= patch->Paints(static_cast<int>(i)) ? 1 : 0;
    }
}

void TextureEngine::BeginBuild() {
    inBuild = 1;
    passPatches.clear();
}

void TextureEngine::Build(const TexturePatch* patch) {
    if (inBuild) {
        passPatches.push_back(patch);
    }
}

void TextureEngine::EndBuild() {
    dirty.assign(dirty.size(), 0);
    inBuild = 0;
}
