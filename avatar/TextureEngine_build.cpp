// The build transaction that repaints the dirty textures from the shown layers in Level order
// and uploads them, and the full repaint of the export.
#include "avatar/TextureEngine.h"

#include "avatar/TexturePatch.h"
#include "core/MessageBoxes.h"
#include "core/scene/Material.h"

void TextureEngine::BeginBuild() {
    if (inBuild) {
        ShowWarningMessage(1, "TextureEngine::Allready in Build mode");
        return;
    }
    inBuild = 1;
}

void TextureEngine::Build(const TexturePatch* patch) {
    if (!inBuild) {
        ShowWarningMessage(1, "TextureEngine::Trying to Build when not in build mode");
        return;
    }
    for (int i = 0; patch && i < Count(); ++i) {
        if (dirty[size_t(i)] && patch->Paints(i)) {
            patch->Paint(*images[size_t(i)], i);
        }
    }
}

void TextureEngine::EndBuild() {
    if (!inBuild) {
        ShowWarningMessage(1, "TextureEngine::EndBuild called when not in build mode");
        return;
    }
    for (size_t i = 0; i < dirty.size(); ++i) {
        if (dirty[i]) {
            CopyImageToMaterialTexture(materials[i], *images[i]);
            dirty[i] = 0;
        }
    }
    inBuild = 0;
}

void TextureEngine::RepaintAll(const TexturePatch* patch) {
    for (int i = 0; patch && i < Count(); ++i) {
        if (patch->Paints(i)) {
            patch->Paint(*images[size_t(i)], i);
            dirty[size_t(i)] = 1;
        }
    }
}
