// Writes one placed body as a 3DS file: a scaled, absolute copy of its mesh as one 3DS mesh per
// node that has faces, one material for the export texture atlas, and one keyframer node per
// mesh node that rebuilds the node tree. Engine points (x, y, z) are written as (x, z, y).
//
// The source body and its mesh are never changed: every step works on a clone. Every export
// creates (or empties) "3DSLog.txt" in the working folder; a failed export leaves its reasons
// there and returns false, and the editor goes on.
#pragma once

#include <lib3ds/file.h>

#include <cstdint>
#include <string>
#include <vector>

class BodyInstance;
class ExportAtlas;
struct EngineNode;
struct EngineObject;

constexpr float EXPORT3DS_SCALE = 0.00800485f; // the float 0x3C0326C6
constexpr float EXPORT3DS_DUMMY_HALF_SIZE = 0.0400243f; // the float 0x3D23F078
constexpr uint32_t EXPORT3DS_MAX_MESH_ITEMS = 65535; // 3DS counts and indices are 16-bit
constexpr size_t EXPORT3DS_OBJECT_NAME_SIZE = 10; // what 3D Studio keeps of the first node's name
constexpr const char* EXPORT3DS_LOG_FILE = "3DSLog.txt";

class SceneExporter {
  public:
    SceneExporter() = default;
    ~SceneExporter();
    SceneExporter(const SceneExporter&) = delete;
    SceneExporter& operator=(const SceneExporter&) = delete;

    // body: the object to write; path: the 3DS file (system form); texturePath: the image that
    // holds the atlas, named by the material; atlas: packs the mesh's textures into that image
    // (atlasWidth x atlasHeight) and remaps the clone's texture coordinates into it.
    bool Export(const BodyInstance* body, const std::string& path, const std::string& texturePath,
                int32_t atlasWidth, int32_t atlasHeight, ExportAtlas* atlas);
    // Why the last export failed, one reason a line (also in the log file); empty after success.
    const std::vector<std::string>& Errors() const { return errors; }

  private:
    struct MaterialEntry {
        uint32_t id; // the material the faces carry (0: the atlas)
        uint32_t faces; // faces of the current mesh that use it
    };
    struct ExportVertex {
        float x, y, z, u, v; // engine axes; 1 - u and 1 - v of the face corner
    };
    struct ExportFace {
        uint32_t corner[3];
        uint32_t material; // index into the material list
    };

    void Release();
    bool Build(const BodyInstance* body, const std::string& path, const std::string& texturePath,
               int32_t atlasWidth, int32_t atlasHeight);
    bool Fail(const std::string& reason);
    void SetupMaterials();
    bool PutMaterial(const std::string& texturePath);
    bool PutObject(const EngineNode* node);
    bool PutMesh(const EngineNode* node);
    void BuildMesh(const EngineNode* node);
    uint32_t FindOrAddVertex(float x, float y, float z, float u, float v);
    void BuildFaceMaterials(Lib3dsMesh* mesh) const;
    bool PutKeyframerNodes(const EngineNode* first);
    bool PutKeyframerNode(const EngineNode* node);
    bool WriteFile(const std::string& path);
    void WriteLog() const;

    ExportAtlas* atlas = nullptr;
    EngineObject* clone = nullptr; // the scaled, absolute copy every step works on
    std::string materialName; // the title of the atlas image
    uint32_t materialCount = 0;
    uint32_t usedMaterialCount = 0;
    std::vector<MaterialEntry> materials;
    std::vector<ExportFace> faceBuffer;
    std::vector<ExportVertex> vertexBuffer;
    Lib3dsFile* database = nullptr;
    std::vector<std::string> errors; // what went wrong, written to the log file
    uint16_t nextNodeId = 0;
    std::vector<uint16_t> nodeIds; // the keyframer node id of each mesh node, by node index
};
