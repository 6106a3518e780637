// Building the export atlas: the mesh's materials in order of first use, one entry per texture
// name, larger textures first, each placed column by column at the first free spot.
#include "anim/vrml/ExportAtlas.h"

#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"

#include <utility>

namespace {

float PlacedSide(float side) {
    return side == ATLAS_HALVED_SIDE ? ATLAS_HALVED_SIDE / 2.0f : side;
}

// Whether the w x h rectangle at (x, y) lies inside the grid and covers only free cells.
bool Fits(const std::vector<uint8_t>& taken, int32_t width, int32_t height, int32_t x, int32_t y,
          int32_t w, int32_t h) {
    for (int32_t c = x; c < x + w; ++c) {
        if (c >= width) {
            return false;
        }
        for (int32_t r = y; r < y + h; ++r) {
            if (r >= height || taken[size_t(c) * size_t(height) + size_t(r)]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void ExportAtlas::Build(EngineObject* mesh, int32_t width, int32_t height) {
    std::vector<uint32_t> ids;
    if (mesh) {
        const EngineFace* faces = mesh->Faces();
        for (uint32_t f = 0; f < mesh->faceCount && ids.size() < ATLAS_MAX_MATERIALS; ++f) {
            const uint32_t id = faces[f].material;
            bool known = false;
            for (uint32_t seen : ids) {
                known = known || seen == id;
            }
            if (!known) {
                ids.push_back(id);
            }
        }
    }
    // Textured materials fill the entries from the front; untextured ones leave new entries
    // at the end.
    std::vector<AtlasEntry> built(ids.size());
    size_t filled = 0;
    for (uint32_t id : ids) {
        const MaterialRecord* material = GlobalMaterials.Get(static_cast<int>(id));
        if (!material || !material->texture) {
            continue;
        }
        AtlasEntry& entry = built[filled++];
        entry.name = material->name;
        entry.materialId = id;
        entry.textureSize[0] = static_cast<float>(material->texture->width);
        entry.textureSize[1] = static_cast<float>(material->texture->height);
    }
    entries.clear();
    for (AtlasEntry& entry : built) {
        bool duplicate = false;
        for (const AtlasEntry& kept : entries) {
            duplicate = duplicate || kept.name == entry.name;
        }
        if (!duplicate) {
            entries.push_back(std::move(entry));
        }
    }
    for (size_t a = 0; a < entries.size(); ++a) {
        for (size_t b = a + 1; b < entries.size(); ++b) {
            if (entries[a].textureSize[0] < entries[b].textureSize[0] &&
                entries[a].textureSize[1] < entries[b].textureSize[1]) {
                std::swap(entries[a], entries[b]);
            }
        }
    }
    Place(width, height);
}

void ExportAtlas::Place(int32_t width, int32_t height) {
    count = 0;
    if (width <= 0 || height <= 0) {
        entries.clear();
        return;
    }
    std::vector<uint8_t> taken(size_t(width) * size_t(height), 0); // column by column
    for (size_t e = 0; e < entries.size(); ++e) {
        AtlasEntry& entry = entries[e];
        entry.placedSize[0] = PlacedSide(entry.textureSize[0]);
        entry.placedSize[1] = PlacedSide(entry.textureSize[1]);
        const int32_t w = static_cast<int32_t>(entry.placedSize[0]);
        const int32_t h = static_cast<int32_t>(entry.placedSize[1]);
        bool found = false;
        // NOTE: a rectangle wider or higher than the atlas fits nowhere; asking every cell
        // would only take long to say so.
        for (int32_t x = 0; x < width && !found && w <= width && h <= height; ++x) {
            for (int32_t y = 0; y < height; ++y) {
                if (taken[size_t(x) * size_t(height) + size_t(y)] ||
                    !Fits(taken, width, height, x, y, w, h)) {
                    continue;
                }
                for (int32_t c = x; c < x + w; ++c) {
                    for (int32_t r = y; r < y + h; ++r) {
                        taken[size_t(c) * size_t(height) + size_t(r)] = 1;
                    }
                }
                entry.place[0] = static_cast<float>(x);
                entry.place[1] = static_cast<float>(y);
                entry.offset[0] = entry.place[0] / static_cast<float>(width);
                entry.offset[1] = entry.place[1] / static_cast<float>(height);
                entry.scale[0] = entry.placedSize[0] / static_cast<float>(width);
                entry.scale[1] = entry.placedSize[1] / static_cast<float>(height);
                found = true;
                break;
            }
        }
        if (!found) {
            // The entries kept are those placed; the first one without room and the rest go.
            // NOTE: a first entry without room is kept unplaced, so the faces still have a
            // mapping (every corner to (0, 1)).
            entries.resize(e == 0 ? 1 : e);
            count = static_cast<uint32_t>(e);
            return;
        }
    }
    count = static_cast<uint32_t>(entries.size());
}

void ExportAtlas::RemapUVs(EngineObject* mesh) const {
    if (!mesh || entries.empty()) {
        return;
    }
    EngineFace* faces = mesh->Faces();
    for (uint32_t f = 0; f < mesh->faceCount; ++f) {
        const AtlasEntry* entry = &entries[0];
        for (uint32_t e = 0; e < count; ++e) {
            if (entries[e].materialId == faces[f].material) {
                entry = &entries[e];
                break;
            }
        }
        for (int c = 0; c < 3; ++c) {
            float& u = faces[f].uv[2 * c];
            float& v = faces[f].uv[2 * c + 1];
            u = u * entry->scale[0] + entry->offset[0];
            v = 1.0f - (v * entry->scale[1] + entry->offset[1]);
        }
    }
}
