// Mesh import: the packed cache first, else the 3DS file in numbered steps.
#include "core/scene/Import3ds.h"

#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/scene/Import3dsError.h"
#include "core/scene/Material.h"
#include "core/scene/PackedObjectCache.h"
#include "core/scene/SceneImporter.h"

namespace {

// Vertices numbered by their place, without moving them off the absolute coordinates.
void NumberVertices(EngineObject* object) {
    EngineVertex* vertex = object->Vertices();
    for (uint32_t i = 0; i < object->vertexCount; ++i) {
        vertex[i].index = i;
    }
}

// Takes the mesh from the packed cache when that loads, and opens the 3DS file only otherwise.
// Failures on the file route are shown where they occur, so a null result needs no further box.
EngineObject* ImportMesh(const std::string& path, bool weld, bool recentre) {
    GlobalMaterials.textureFolder = GetPathDirectory(path);
    if (EngineObject* cached = PackedObjectCache::Load(ReplacePathExtension(path, "ORQ"))) {
        // The pointer returned by welding replaces cached, and the later steps and the caller must
        // use that one.
        if (weld) {
            cached = SceneImporter::TieSharedVertices(cached);
        }
        if (recentre) {
            EngineObject::RenumberVertices(cached);
        } else {
            // Without recentring the vertices still get their index, each one its own place in the
            // array.
            NumberVertices(cached);
        }
        return cached;
    }
    Import3dsFile file;
    const Import3dsStep step = file.Open(path);
    if (step != IMPORT3DS_OK) {
        ShowImport3dsError(path, step);
        return nullptr;
    }
    return Import3dsOpenedObject(file, path, weld, recentre);
}

} // namespace

// Nodes are read before meshes are converted, and the first step that fails is returned, so the
// caller can name it in the error box.
Import3dsStep ReadImport3dsMeshes(Import3dsFile& file, SceneImporter& importer) {
    if (!importer.ReadNodes(file.Database(), file.MeshNamesInFileOrder())) {
        return IMPORT3DS_READ_NODES;
    }
    MaterialNameMap materials;
    if (!materials.Alloc()) {
        return IMPORT3DS_ALLOC_MATERIALS;
    }
    const bool converted = importer.ConvertMeshes(file.Database(), materials);
    // The result is held in converted so that the map is freed on failure as well as on success.
    materials.Free();
    return converted ? IMPORT3DS_OK : IMPORT3DS_CONVERT_MESHES;
}

EngineObject* Import3dsOpenedObject(Import3dsFile& file, const std::string& path, bool weld,
                                    bool recentre) {
    SceneImporter importer;
    const Import3dsStep step = ReadImport3dsMeshes(file, importer);
    if (step != IMPORT3DS_OK) {
        ShowImport3dsError(path, step);
        return nullptr;
    }
    if (weld) {
        importer.WeldAcrossMeshes();
    } else {
        for (const ImportNode& node : importer.nodes) {
            importer.WeldMesh(node.index);
        }
    }
    // BuildEngineObject reports its reason through result, which starts as OK and is read only
    // when no object comes back.
    EngineObjectResult result = ENGINE_OBJECT_OK;
    EngineObject* object = importer.BuildEngineObject(&result);
    if (!object) {
        ShowWarningMessage(2, path, EngineObjectResultText(result));
        return nullptr;
    }
    if (recentre) {
        EngineObject::RenumberVertices(object);
    }
    return object;
}

EngineObject* Import3dsObject(const std::string& path, bool weld) {
    return ImportMesh(path, weld, true);
}

EngineObject* Import3dsAccessory(const std::string& path) {
    return ImportMesh(path, false, false);
}
