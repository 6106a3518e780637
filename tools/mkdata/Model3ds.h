// A 3DS model being put together in memory and written with lib3ds: materials (with the name
// of their texture file), meshes with UV coordinates, and the keyframer node tree that gives
// each mesh its pivot and parent. Header-only so the importer's tests write their fixtures
// with the same code the data generator uses.
//
// Coordinates are given in the editor's axes (y up); Save exchanges y and z into 3D Studio's
// z-up axes, which the importer exchanges back. Faces are given counter-clockwise seen from
// their front, in the editor's axes. Points are absolute (model) positions; a node's
// pivot is absolute too, and Save stores it relative to the parent's, as 3D Studio keys it.
#pragma once

#include "core/Vector3.h"

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ModelMaterial {
    ModelMaterial() = default;
    explicit ModelMaterial(std::string materialName) : name(std::move(materialName)) {}

    std::string name;
    // The engine colours smooth textured faces with the ambient colour: full, the texture shows
    // as painted.
    float ambient[3] = {1.0f, 1.0f, 1.0f};
    float diffuse[3] = {0.8f, 0.8f, 0.8f};
    float specular[3] = {1.0f, 1.0f, 1.0f};
    std::string textureFile; // empty: untextured
    bool twoSided = false;
    float transparency = 0.0f;
};

struct ModelFace {
    uint16_t corner[3];
    std::string material; // empty: in no material group
    uint32_t smoothing = 1;
};

struct ModelNode {
    std::string name; // the mesh name ("$$$DUMMY" for a dummy without a mesh)
    std::string instance; // the keyframer instance name; empty for none
    int parent = -1; // index of the parent node, -1 for top level
    Vector3 pivot = Vector3(0, 0, 0); // absolute
    std::vector<Vector3> points;
    std::vector<float> uv; // u, v per point (texture v as 3D Studio has it: 0 at the bottom)
    std::vector<ModelFace> faces;
    // Further position keys after the rest pose at frame 0: frame and absolute pivot.
    std::vector<std::pair<int, Vector3>> moves;

    // The index of the new point.
    uint16_t AddPoint(const Vector3& p, float u, float v) {
        points.push_back(p);
        uv.push_back(u);
        uv.push_back(v);
        return static_cast<uint16_t>(points.size() - 1);
    }
    void AddFace(uint16_t a, uint16_t b, uint16_t c, const std::string& material) {
        faces.push_back(ModelFace{{a, b, c}, material, 1});
    }
};

class Model3ds {
  public:
    std::vector<ModelMaterial> materials;
    std::vector<ModelNode> nodes;
    int frames = 100; // the keyframer's animation length

    // The new node's index; parent -1 for a top-level node.
    int AddNode(const std::string& name, int parent, const Vector3& pivot) {
        ModelNode node;
        node.name = name;
        node.parent = parent;
        node.pivot = pivot;
        nodes.push_back(node);
        return static_cast<int>(nodes.size() - 1);
    }
    // A named joint without geometry, as 3D Studio stores dummies.
    int AddDummy(const std::string& instance, int parent, const Vector3& pivot) {
        const int index = AddNode("$$$DUMMY", parent, pivot);
        nodes[index].instance = instance;
        return index;
    }

    // False when lib3ds cannot write the file. edit, when given, may change lib3ds's records
    // before they are written (tests use it for what a well-formed model never has).
    bool Save(const std::string& path,
              const std::function<void(Lib3dsFile*)>& edit = nullptr) const {
        Lib3dsFile* file = lib3ds_file_new();
        file->frames = frames;
        for (const ModelMaterial& m : materials) {
            lib3ds_file_insert_material(file, NewMaterial(m));
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            const ModelNode& node = nodes[i];
            if (node.name != "$$$DUMMY") {
                lib3ds_file_insert_mesh(file, NewMesh(node));
            }
            lib3ds_file_insert_node(file, NewNode(node, static_cast<int>(i)));
        }
        if (edit) {
            edit(file);
        }
        const bool saved = lib3ds_file_save(file, path.c_str()) != 0;
        lib3ds_file_free(file);
        return saved;
    }

  private:
    static void CopyName(char* target, const std::string& name) {
        std::strncpy(target, name.c_str(), 63);
        target[63] = '\0';
    }
    static void ToFile(float* target, const Vector3& p) {
        target[0] = p.x;
        target[1] = p.z;
        target[2] = p.y;
    }
    static void CopyRgb(float* target, const float* rgb) {
        target[0] = rgb[0];
        target[1] = rgb[1];
        target[2] = rgb[2];
        target[3] = 1.0f;
    }

    static Lib3dsMaterial* NewMaterial(const ModelMaterial& m) {
        Lib3dsMaterial* material = lib3ds_material_new();
        CopyName(material->name, m.name);
        CopyRgb(material->ambient, m.ambient);
        CopyRgb(material->diffuse, m.diffuse);
        CopyRgb(material->specular, m.specular);
        CopyName(material->texture1_map.name, m.textureFile);
        material->texture1_map.percent = m.textureFile.empty() ? 0.0f : 1.0f;
        material->shading = LIB3DS_GOURAUD;
        material->two_sided = m.twoSided;
        material->transparency = m.transparency;
        return material;
    }

    static Lib3dsMesh* NewMesh(const ModelNode& node) {
        Lib3dsMesh* mesh = lib3ds_mesh_new(node.name.c_str());
        lib3ds_matrix_identity(mesh->matrix);
        lib3ds_mesh_new_point_list(mesh, static_cast<Lib3dsDword>(node.points.size()));
        lib3ds_mesh_new_texel_list(mesh, static_cast<Lib3dsDword>(node.points.size()));
        for (size_t i = 0; i < node.points.size(); ++i) {
            ToFile(mesh->pointL[i].pos, node.points[i]);
            mesh->texelL[i][0] = node.uv[2 * i];
            mesh->texelL[i][1] = node.uv[2 * i + 1];
        }
        lib3ds_mesh_new_face_list(mesh, static_cast<Lib3dsDword>(node.faces.size()));
        for (size_t i = 0; i < node.faces.size(); ++i) {
            const ModelFace& f = node.faces[i];
            Lib3dsFace& face = mesh->faceL[i];
            CopyName(face.material, f.material);
            // Exchanging y and z mirrors the model, which turns its faces inside out: the
            // corners go in the other order, so faces stay counter-clockwise seen from outside
            // in 3D Studio's axes, as 3D Studio writes them (and the editor culls them).
            face.points[0] = f.corner[0];
            face.points[1] = f.corner[2];
            face.points[2] = f.corner[1];
            face.flags =
                LIB3DS_FACE_FLAG_VIS_AB | LIB3DS_FACE_FLAG_VIS_BC | LIB3DS_FACE_FLAG_VIS_AC;
            face.smoothing = f.smoothing;
        }
        return mesh;
    }

    Lib3dsNode* NewNode(const ModelNode& node, int index) const {
        Lib3dsNode* n = lib3ds_node_new_object();
        CopyName(n->name, node.name);
        CopyName(n->data.object.instance, node.instance);
        n->node_id = static_cast<Lib3dsWord>(index);
        n->parent_id = node.parent < 0 ? LIB3DS_NO_PARENT : static_cast<Lib3dsWord>(node.parent);
        const Vector3 base = node.parent < 0 ? Vector3(0, 0, 0) : nodes[node.parent].pivot;
        AddPositionKey(n, 0, node.pivot, base);
        for (const auto& move : node.moves) {
            AddPositionKey(n, move.first, move.second, base);
        }
        Lib3dsQuatKey* rotation = lib3ds_quat_key_new();
        rotation->tcb.frame = 0;
        rotation->axis[2] = 1.0f;
        lib3ds_quat_track_insert(&n->data.object.rot_track, rotation);
        Lib3dsLin3Key* scale = lib3ds_lin3_key_new();
        scale->tcb.frame = 0;
        scale->value[0] = scale->value[1] = scale->value[2] = 1.0f;
        lib3ds_lin3_track_insert(&n->data.object.scl_track, scale);
        return n;
    }
    static void AddPositionKey(Lib3dsNode* n, int frame, const Vector3& pivot,
                               const Vector3& base) {
        Lib3dsLin3Key* key = lib3ds_lin3_key_new();
        key->tcb.frame = frame;
        ToFile(key->value, Vector3(pivot.x - base.x, pivot.y - base.y, pivot.z - base.z));
        lib3ds_lin3_track_insert(&n->data.object.pos_track, key);
    }
};
