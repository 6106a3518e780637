// One import of a 3DS file (or the re-weld of a cached mesh), on the caller's stack: the node
// records read from lib3ds's keyframer tree, the faces and vertices converted to the engine's
// axes, the welding between them and the building of the EngineObject block.
#pragma once

#include "core/Quaternion.h"
#include "core/Vector3.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Import3dsFile.h"
#include "core/scene/MaterialNameMap.h"

#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int SCENE_IMPORT_MAX_MATERIALS = 64; // material ids one object's table keeps
constexpr int32_t IMPORT_VERTEX_MERGED = -1; // owner of a vertex merged into another

struct ImportNode {
    int index;
    int parent = -1;
    std::string name; // the keyframer node name
    std::string engineName; // the instance name when there is one, else the node name
    Vector3 position = Vector3(0, 0, 0); // first position key, engine axes
    Quaternion rotation = Quaternion{0, 0, 0, 1}; // first rotation key
    Vector3 scale = Vector3(1, 1, 1); // first scale key
    Vector3 pivot = Vector3(0, 0, 0); // absolute once the parents are linked
    Lib3dsNode* keyframerNode = nullptr;
    Lib3dsMesh* mesh = nullptr; // none for dummies
    uint32_t vertexCount = 0; // before welding; the owned count after it
    uint32_t faceCount = 0;
};

struct ImportVertex {
    float x, y, z;
    int32_t node; // owning node index, or IMPORT_VERTEX_MERGED
    uint32_t index; // running index over the object
};

struct ImportFace {
    uint32_t vertex[3]; // indices into the import vertices
    float uv[6];
    uint16_t material;
    uint32_t smoothing;
    int node;
    uint8_t flags; // kept from a finished mesh; the build sets ENGINE_FACE_BUILT
};

class SceneImporter {
  public:
    // 3D Studio's z-up point as the engine's y-up one.
    static Vector3 SwapAxes(const float* p) { return Vector3(p[0], p[2], p[1]); }
    // To the nearest 1/16: adding and removing 786432 in 32-bit floats drops the lower bits.
    static float RoundToSixteenth(float value);

    // The nodes of file's keyframer, parents before children. A file whose keyframer is
    // missing or names none of its meshes (as many other tools write them) gets one top-level
    // node per mesh, in meshOrder (the file's order) and then any mesh it leaves out. False
    // when there are more than an object can hold.
    bool ReadNodes(Lib3dsFile* database, const std::vector<std::string>& meshOrder = {});
    // Faces and vertices of every node with a mesh; false for a mesh that names a point it
    // does not have.
    bool ConvertMeshes(Lib3dsFile* database, MaterialNameMap& materials);

    // A finished mesh (absolute pivots and vertices, as the packed cache holds it) taken
    // apart into records, so that it can be welded and built again.
    void TakeApart(const EngineObject* object);

    void WeldMesh(int node);
    void WeldAcrossMeshes();
    // WeldAcrossMeshes on a finished mesh; the new block (the old one is freed), or the old
    // block itself when the new one cannot be made.
    static EngineObject* TieSharedVertices(EngineObject* object);

    // The block of the records, with absolute pivots and vertices; null when the counts pass
    // what a block can hold or memory is short.
    EngineObject* BuildEngineObject(EngineObjectResult* result = nullptr) const;
    // Face indices ordered by node, in their order within each node.
    std::vector<uint32_t> FacesByNode() const;

    std::vector<ImportNode> nodes;
    std::vector<ImportVertex> vertices;
    std::vector<ImportFace> faces;
    std::vector<uint32_t> materialList; // at most SCENE_IMPORT_MAX_MATERIALS ids

  private:
    bool NodesFromMeshes(Lib3dsFile* database, const std::vector<std::string>& meshOrder);
    void LinkParents();
    bool ConvertMesh(ImportNode& node, Lib3dsFile* database, MaterialNameMap& materials);
    // Merges vertex merged into kept: faces that used it use kept from now on.
    void MergeInto(uint32_t merged, uint32_t kept);
    void RepointFaces();

    std::vector<uint32_t> mergedInto; // per vertex: itself, or the vertex it was merged into
    void AddMaterial(uint32_t id);
};
