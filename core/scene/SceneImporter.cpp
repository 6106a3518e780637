// Reading the keyframer nodes and meshes of a 3DS file into import records.
#include "core/scene/SceneImporter.h"

#include "core/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <unordered_map>

namespace {

// A hostile file can make lib3ds link nodes into a loop; a walk longer than this is refused.
constexpr int MAX_NODE_VISITS = 65536;
constexpr float SIXTEENTH_SHIFTER = 786432.0f; // 1.5 x 2^19: its float ulp is 1/16

// The next node of a walk that visits parents before their children.
Lib3dsNode* NextPreOrder(Lib3dsNode* node) {
    if (node->childs) {
        return node->childs;
    }
    while (node && !node->next) {
        node = node->parent;
    }
    return node ? node->next : nullptr;
}

Quaternion RotationKey(const Lib3dsQuatKey* key) {
    Vector3 axis = SceneImporter::SwapAxes(key->axis);
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (!(length > 0.0f)) {
        return Quaternion{0, 0, 0, 1};
    }
    axis *= 1.0f / length;
    return Quaternion::FromAxisAngle(axis, key->angle);
}

bool IsDummyMeshName(const char* name) {
    return ::strcasecmp(name, "DUMMY") == 0;
}

} // namespace

float SceneImporter::RoundToSixteenth(float value) {
    // volatile keeps the compiler from folding the two steps into nothing.
    volatile float shifted = value + SIXTEENTH_SHIFTER;
    return shifted - SIXTEENTH_SHIFTER;
}

bool SceneImporter::ReadNodes(Lib3dsFile* database, const std::vector<std::string>& meshOrder) {
    nodes.clear();
    bool namesMesh = false;
    std::unordered_map<const Lib3dsNode*, int> recordOf;
    int visits = 0;
    for (Lib3dsNode* n = database->nodes; n; n = NextPreOrder(n)) {
        if (++visits > MAX_NODE_VISITS) {
            return false;
        }
        if (n->type != LIB3DS_OBJECT_NODE) {
            continue;
        }
        if (nodes.size() >= ENGINE_MAX_NODES) {
            return false;
        }
        ImportNode record;
        record.index = static_cast<int>(nodes.size());
        record.keyframerNode = n;
        record.name = n->name;
        const Lib3dsObjectData& data = n->data.object;
        record.engineName = data.instance[0] ? data.instance : n->name;
        // lib3ds has already resolved parents by node id; an unknown parent left it top-level.
        for (const Lib3dsNode* up = n->parent; up && record.parent < 0; up = up->parent) {
            const auto found = recordOf.find(up);
            if (found != recordOf.end()) {
                record.parent = found->second;
            }
        }
        if (const Lib3dsLin3Key* key = data.pos_track.keyL) {
            record.position = SwapAxes(key->value);
        }
        if (const Lib3dsLin3Key* key = data.scl_track.keyL) {
            record.scale = SwapAxes(key->value);
        }
        if (const Lib3dsQuatKey* key = data.rot_track.keyL) {
            record.rotation = RotationKey(key);
        }
        record.pivot = record.position;
        if (record.name != "$$$DUMMY") {
            Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(database, n->name);
            namesMesh = namesMesh || mesh;
            if (mesh && !IsDummyMeshName(mesh->name)) {
                record.mesh = mesh;
                record.vertexCount = mesh->points;
                record.faceCount = mesh->faces;
            }
        }
        recordOf[n] = record.index;
        nodes.push_back(record);
    }
    if (!namesMesh && database->meshes) {
        return NodesFromMeshes(database, meshOrder);
    }
    LinkParents();
    return true;
}

bool SceneImporter::NodesFromMeshes(Lib3dsFile* database,
                                    const std::vector<std::string>& meshOrder) {
    nodes.clear();
    std::vector<Lib3dsMesh*> ordered;
    auto add = [&ordered](Lib3dsMesh* mesh) {
        if (mesh && std::find(ordered.begin(), ordered.end(), mesh) == ordered.end()) {
            ordered.push_back(mesh);
        }
    };
    for (const std::string& name : meshOrder) {
        add(lib3ds_file_mesh_by_name(database, name.c_str()));
    }
    for (Lib3dsMesh* mesh = database->meshes; mesh; mesh = mesh->next) {
        add(mesh);
    }
    if (ordered.size() > ENGINE_MAX_NODES) {
        return false;
    }
    // Mesh points are absolute: each node keeps its pivot at the origin.
    for (Lib3dsMesh* mesh : ordered) {
        ImportNode record;
        record.index = static_cast<int>(nodes.size());
        record.name = record.engineName = mesh->name;
        if (!IsDummyMeshName(mesh->name)) {
            record.mesh = mesh;
            record.vertexCount = mesh->points;
            record.faceCount = mesh->faces;
        }
        nodes.push_back(record);
    }
    return true;
}

void SceneImporter::LinkParents() {
    // Parents come first, so each parent's pivot is already absolute when its children add it.
    for (ImportNode& node : nodes) {
        if (node.parent >= 0) {
            const Vector3& p = nodes[node.parent].pivot;
            node.pivot = Vector3(node.pivot.x + p.x, node.pivot.y + p.y, node.pivot.z + p.z);
        }
    }
}

bool SceneImporter::ConvertMeshes(Lib3dsFile* database, MaterialNameMap& materials) {
    vertices.clear();
    faces.clear();
    materialList.clear();
    for (ImportNode& node : nodes) {
        if (node.mesh && node.faceCount > 0 && !ConvertMesh(node, database, materials)) {
            return false;
        }
    }
    return true;
}

void SceneImporter::AddMaterial(uint32_t id) {
    for (uint32_t known : materialList) {
        if (known == id) {
            return;
        }
    }
    if (materialList.size() < SCENE_IMPORT_MAX_MATERIALS) {
        materialList.push_back(id);
    }
}

bool SceneImporter::ConvertMesh(ImportNode& node, Lib3dsFile* database,
                                MaterialNameMap& materials) {
    const Lib3dsMesh& mesh = *node.mesh;
    // NOTE: lib3ds takes face corners as stored; one past the points would index beyond them.
    for (Lib3dsDword f = 0; f < mesh.faces; ++f) {
        for (Lib3dsWord corner : mesh.faceL[f].points) {
            if (corner >= mesh.points) {
                return false;
            }
        }
    }
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (Lib3dsDword i = 0; i < mesh.points; ++i) {
        const Vector3 p = SwapAxes(mesh.pointL[i].pos);
        vertices.push_back(ImportVertex{RoundToSixteenth(p.x), RoundToSixteenth(p.y),
                                        RoundToSixteenth(p.z), node.index, base + i});
    }
    const size_t firstFace = faces.size();
    for (Lib3dsDword f = 0; f < mesh.faces; ++f) {
        const Lib3dsFace& source = mesh.faceL[f];
        ImportFace face = {};
        for (int k = 0; k < 3; ++k) {
            const Lib3dsWord point = source.points[k];
            face.vertex[k] = base + point;
            // A mesh with fewer texture vertices than points maps the rest to (0, 0).
            if (point < mesh.texels) {
                face.uv[2 * k] = mesh.texelL[point][0];
                face.uv[2 * k + 1] = 1.0f - mesh.texelL[point][1];
            }
        }
        face.smoothing = source.smoothing;
        face.node = node.index;
        faces.push_back(face);
    }
    // lib3ds keeps each face's material name rather than the file's groups: the groups are
    // the names in the order they first appear.
    std::vector<std::pair<std::string, uint16_t>> groups;
    for (Lib3dsDword f = 0; f < mesh.faces; ++f) {
        const char* name = mesh.faceL[f].material;
        if (!name[0]) {
            continue;
        }
        size_t g = 0;
        while (g < groups.size() && groups[g].first != name) {
            ++g;
        }
        if (g == groups.size()) {
            int id = materials.FindOrAdd(database, name);
            if (id < 0) {
                ShowWarningMessage(2, name, "Material Not Loaded");
                id = 0;
            }
            AddMaterial(static_cast<uint32_t>(id));
            groups.emplace_back(name, static_cast<uint16_t>(id));
        }
        faces[firstFace + f].material = groups[g].second;
    }
    return true;
}
