// The export's steps: the scaled, absolute clone, the atlas material, and one 3DS mesh per node
// with faces.
#include "core/scene/SceneExporter.h"

#include "anim/vrml/ExportAtlas.h"
#include "core/PathHelpers.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/SceneExporter_local.h"

#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <cstring>

// Writes a body's mesh as a 3DS file by way of a scaled clone, leaving the source mesh's scale and
// names alone. Export runs Build and then WriteFile; Build prepares the clone, the single atlas
// material and the meshes, then the keyframer nodes. PutMesh gathers one node's faces and welded
// vertices in faceBuffer and vertexBuffer and copies them into a lib3ds mesh. A failing step
// records its reason through Fail and returns false, which stops the steps after it.
SceneExporter::~SceneExporter() { Release(); }

void SceneExporter::Release() {
    if (database) {
        lib3ds_file_free(database);
        database = nullptr;
    }
    FreeEngineObject(clone);
    clone = nullptr;
    materials.clear();
    faceBuffer.clear();
    vertexBuffer.clear();
    nodeIds.clear();
    nextNodeId = 0;
}

bool SceneExporter::Fail(const std::string& reason) {
    errors.push_back(reason);
    return false;
}

bool SceneExporter::Export(const BodyInstance* body, const std::string& path,
                           const std::string& texturePath, int32_t atlasWidth,
                           int32_t atlasHeight, ExportAtlas* exportAtlas) {
    // Starts from an empty state. Release leaves errors alone, so they are cleared separately here
    // and are still there after the final Release.
    Release();
    errors.clear();
    atlas = exportAtlas;
    // WriteFile is skipped when Build fails, but the log is written in both cases, and before
    // Release drops the database and clone.
    const bool written = Build(body, path, texturePath, atlasWidth, atlasHeight) && WriteFile(path);
    WriteLog();
    Release();
    return written;
}

bool SceneExporter::Build(const BodyInstance* body, const std::string& path,
                          const std::string& texturePath, int32_t atlasWidth,
                          int32_t atlasHeight) {
    database = lib3ds_file_new();
    if (!database) {
        return Fail("the 3DS database could not be created");
    }
    if (!body || !body->mesh || body->mesh->nodeCount == 0) {
        return Fail("there is no mesh to export");
    }
    clone = CloneEngineObject(body->mesh);
    if (!clone) {
        return Fail("not enough memory for a copy of the mesh");
    }
    // Written at the mesh's current size times the export scale, whatever scale it was at.
    clone->scaleFactor = 1.0f;
    clone->SetScale(EXPORT3DS_SCALE);
    EngineObject::OffsetNodes(clone);
    // The first node takes the file's title. This must precede PutObject, because PutMesh names
    // each mesh after its node.
    CopyEngineName(clone->Nodes()[0].name,
                   GetPathTitle(path).substr(0, EXPORT3DS_OBJECT_NAME_SIZE).c_str());
    if (atlas) {
        // Runs before any mesh is built, since BuildMesh copies the UVs out of the clone's faces.
        atlas->Build(clone, atlasWidth, atlasHeight);
        atlas->RemapUVs(clone);
    }
    if (!PutMaterial(texturePath)) {
        return false;
    }
    SetupMaterials();
    nodeIds.assign(clone->nodeCount, LIB3DS_NO_PARENT);
    // The keyframer settings stay lib3ds's defaults (those of a new database).
    return PutObject(clone->Nodes()) && PutKeyframerNodes(clone->Nodes());
}

bool SceneExporter::PutMaterial(const std::string& texturePath) {
    materialName = GetPathTitle(texturePath);
    Lib3dsMaterial* material = lib3ds_material_new();
    if (!material) {
        return Fail("not enough memory for the material");
    }
    CopyCut(material->name, sizeof material->name, materialName);
    material->self_ilpct = 1.0f;
    CopyCut(material->texture1_map.name, sizeof material->texture1_map.name,
            GetPathFileName(texturePath));
    material->texture1_map.percent = 1.0f;
    material->texture1_map.flags = 0; // tiled
    // From here the database owns the material and lib3ds_file_free releases it.
    lib3ds_file_insert_material(database, material);
    materialCount = 1;
    return true;
}

void SceneExporter::SetupMaterials() {
    materials.assign(1, MaterialEntry{0, 0});
}

// Walks siblings in a loop and children by recursion, so a node's mesh goes in before those of its
// children. A node without faces gets no mesh but its children are still visited; a null first
// node counts as success.
bool SceneExporter::PutObject(const EngineNode* first) {
    for (const EngineNode* node = first; node; node = node->NextSibling()) {
        if (node->faceCount > 0 && !PutMesh(node)) {
            return false;
        }
        if (!PutObject(node->FirstChild())) {
            return false;
        }
    }
    return true;
}

void SceneExporter::BuildMesh(const EngineNode* node) {
    const EngineVertex* vertices = clone->Vertices();
    const EngineFace* face = node->Faces();
    for (uint32_t f = 0; f < node->faceCount; ++f, ++face) {
        const uint32_t material = 0; // every face takes the atlas
        // True only for the first face using the material, because PutMesh zeroes the counts for
        // each node.
        if (materials[material].faces++ == 0) {
            ++usedMaterialCount;
        }
        ExportFace out{};
        for (int c = 0; c < 3; ++c) {
            const EngineVertex& v = vertices[face->corner[c].vertex];
            out.corner[c] = FindOrAddVertex(v.x, v.y, v.z, face->uv[2 * c], face->uv[2 * c + 1]);
        }
        out.material = material;
        faceBuffer.push_back(out);
    }
}

// A 3DS mesh keeps one texel per point, so corners are shared only when position and UV both match
// exactly. A point on a seam with u 0 on one face and 1 on the next becomes two vertices. The
// search is linear, so the time for a node grows with corners times distinct vertices.
uint32_t SceneExporter::FindOrAddVertex(float x, float y, float z, float u, float v) {
    // Stored flipped and flipped back by PutMesh: u 0.25 is held as 0.75 and written as 0.25.
    const ExportVertex wanted{x, y, z, 1.0f - u, 1.0f - v};
    for (size_t i = 0; i < vertexBuffer.size(); ++i) {
        const ExportVertex& e = vertexBuffer[i];
        if (e.x == wanted.x && e.y == wanted.y && e.z == wanted.z && e.u == wanted.u &&
            e.v == wanted.v) {
            return static_cast<uint32_t>(i);
        }
    }
    vertexBuffer.push_back(wanted);
    return static_cast<uint32_t>(vertexBuffer.size() - 1);
}

bool SceneExporter::PutMesh(const EngineNode* node) {
    usedMaterialCount = 0;
    for (MaterialEntry& entry : materials) {
        entry.faces = 0;
    }
    faceBuffer.clear();
    vertexBuffer.clear();
    BuildMesh(node);
    // Tested after BuildMesh because the vertex count is known only after welding. The limit keeps
    // indices within the 16-bit Lib3dsWord they are cast to below: 65535 vertices give 65534 as
    // the highest index.
    if (vertexBuffer.size() > EXPORT3DS_MAX_MESH_ITEMS ||
        faceBuffer.size() > EXPORT3DS_MAX_MESH_ITEMS) {
        return Fail(std::string("node ") + node->name + " has more than 65535 vertices or faces");
    }
    Lib3dsMesh* mesh = lib3ds_mesh_new(node->name);
    if (!mesh) {
        return Fail("not enough memory for a mesh");
    }
    const auto vertexCount = static_cast<Lib3dsDword>(vertexBuffer.size());
    const auto faceCount = static_cast<Lib3dsDword>(faceBuffer.size());
    if (!lib3ds_mesh_new_point_list(mesh, vertexCount) ||
        !lib3ds_mesh_new_texel_list(mesh, vertexCount) ||
        !lib3ds_mesh_new_face_list(mesh, faceCount)) {
        // The mesh is not in the database yet, so it must be freed here, along with any lists
        // already made.
        lib3ds_mesh_free(mesh);
        return Fail("not enough memory for a mesh");
    }
    lib3ds_matrix_identity(mesh->matrix);
    // Row 3 of a lib3ds matrix is the translation, so the mesh's origin is the node's pivot with
    // no rotation or scale.
    ToFileAxes(mesh->matrix[3], node->pivot[0], node->pivot[1], node->pivot[2]);
    for (Lib3dsDword i = 0; i < vertexCount; ++i) {
        const ExportVertex& v = vertexBuffer[i];
        ToFileAxes(mesh->pointL[i].pos, v.x, v.y, v.z);
        mesh->texelL[i][0] = 1.0f - v.u;
        mesh->texelL[i][1] = 1.0f - v.v;
    }
    for (Lib3dsDword i = 0; i < faceCount; ++i) {
        Lib3dsFace& face = mesh->faceL[i];
        for (int c = 0; c < 3; ++c) {
            face.points[c] = static_cast<Lib3dsWord>(faceBuffer[i].corner[c]);
        }
        face.flags = LIB3DS_FACE_FLAG_VIS_AC | LIB3DS_FACE_FLAG_VIS_BC | LIB3DS_FACE_FLAG_VIS_AB;
    }
    if (usedMaterialCount > 0) {
        // Needs the face list made above and faceBuffer still filled, as entry i of one describes
        // face i of the other.
        BuildFaceMaterials(mesh);
    }
    lib3ds_file_insert_mesh(database, mesh);
    faceBuffer.clear();
    vertexBuffer.clear();
    return true;
}

void SceneExporter::BuildFaceMaterials(Lib3dsMesh* mesh) const {
    // lib3ds groups faces by the material name each face carries, in face order.
    for (size_t i = 0; i < faceBuffer.size(); ++i) {
        if (materials[faceBuffer[i].material].faces > 0) {
            CopyCut(mesh->faceL[i].material, sizeof mesh->faceL[i].material, materialName);
        }
    }
}
