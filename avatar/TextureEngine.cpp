// The texture list: the editable copy of each avatar texture, its material and the private
// material the drag preview draws it with.
#include "avatar/TextureEngine.h"

#include "KVX/KVXdriver.h"
#include "avatar/TexturePatch.h"
#include "core/SectionFile.h"
#include "core/engine/ActiveDriver.h"
#include "core/scene/Material.h"

PlanarImage PatchScratchImage;

namespace {

int publishedCount = 0;

bool IsListIndex(int index) {
    return index >= 1 && index <= TEXTURE_ENGINE_MAX_INDEX;
}

} // namespace

TextureEngine::TextureEngine() = default;

TextureEngine::~TextureEngine() {
    FreePreviewMaterials();
}

int TextureEngine::PublishedCount() {
    return publishedCount;
}

void TextureEngine::FreePreviewMaterials() {
    for (int id : previewMaterials) {
        GlobalMaterials.Free(id);
    }
    previewMaterials.clear();
}

bool TextureEngine::ReadTexList(QRN_File* scene) {
    if (!scene || !scene->SelectSection("TEX-LIST")) {
        return false;
    }
    int count = 0;
    for (; !scene->EndOfSection && !scene->NoSection; scene->NextLine()) {
        count += IsListIndex(scene->ReadInt()) ? 1 : 0;
    }
    // NOTE: indices are expected to run from 1 to the count; the face texture's own line
    // ("VisageTextureIdx",k) reads as index 0 and so names nothing.
    std::vector<std::string> listed(static_cast<size_t>(count));
    scene->SelectSection("TEX-LIST");
    for (; !scene->EndOfSection && !scene->NoSection; scene->NextLine()) {
        const int index = scene->ReadInt();
        if (index >= 1 && index <= count) {
            scene->ReadString(listed[size_t(index) - 1]);
        }
    }

    FreePreviewMaterials();
    names = std::move(listed);
    publishedCount = count;
    dirty.assign(size_t(count), 0);
    paintedByPreview.assign(size_t(count), 0);
    images.clear();
    materials.assign(size_t(count), -1);
    previewMaterials.assign(size_t(count), -1);
    previewImage = std::make_unique<PlanarImage>(TEXTURE_PREVIEW_SIZE, TEXTURE_PREVIEW_SIZE);
    for (int i = 0; i < count; ++i) {
        images.push_back(std::make_unique<PlanarImage>());
        MakeTexture(i);
    }
    return true;
}

void TextureEngine::MakeTexture(int index) {
    const size_t i = size_t(index);
    materials[i] = GlobalMaterials.Find(names[i].c_str());
    MaterialRecord* avatar = GlobalMaterials.Get(materials[i]);
    if (!avatar) {
        return;
    }
    if (avatar->texture) {
        images[i]->Create(avatar->texture->width, avatar->texture->height);
    }
    MaterialRecord* preview = GlobalMaterials.AddDefault();
    if (!preview) {
        return;
    }
    preview->CopyFrom(*avatar);
    // NOTE: a material that is not textured keeps sharing its texture through the copy; the
    // preview would then paint the avatar's own texture, so it goes without one.
    if (!preview->MakeTextureUnique() || preview->texture == avatar->texture) {
        preview->SetTexture(nullptr);
    }
    preview->flags |= TEXTURE_PREVIEW_FLAGS;
    if (preview->texture && ActiveDriver) {
        ActiveDriver->KVXtexColorKey(preview->texture->deviceHandle, MATERIAL_KEY_COLOUR);
    }
    CopyImageToTexture(preview->texture, *previewImage);
    previewMaterials[i] = GlobalMaterials.IndexOf(preview);
}

int TextureEngine::FindTexture(int materialId) const {
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i] != -1 && materials[i] == materialId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TextureEngine::MarkDirty(const TexturePatch* patch) {
    for (size_t i = 0; patch && i < dirty.size(); ++i) {
        if (patch->Paints(static_cast<int>(i))) {
            dirty[i] = 1;
        }
    }
}
