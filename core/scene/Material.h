// The 1024-slot material table: colours, flags and the reference-counted textures that faces
// are drawn with, and the render states a material turns into for the driver.
#pragma once

#include "core/scene/Texture.h"

#include <cstdint>
#include <memory>
#include <string>

constexpr int MATERIAL_TABLE_CAPACITY = 1024; // GlobalMaterials; adding beyond it gives -1
constexpr int MATERIAL_NAME_CHARS = 64; // at most 63 characters and the terminating zero
constexpr int MATERIAL_DESCRIPTION_BYTES = 80;

// Material flag bits.
constexpr uint32_t MATERIAL_TEXTURED = 1u << 0; // a texture is attached and loaded
constexpr uint32_t MATERIAL_SMOOTH = 1u << 1; // smooth shading
constexpr uint32_t MATERIAL_DEFAULT = 1u << 2; // the default material
constexpr uint32_t MATERIAL_COLOR_KEY = 1u << 3; // texels of MATERIAL_KEY_COLOUR are transparent
constexpr uint32_t MATERIAL_TWO_SIDED = 1u << 4;
constexpr uint32_t MATERIAL_TRANSPARENT = 1u << 5; // param holds the transparency
constexpr uint32_t MATERIAL_STORED_FLAGS = 0x3F; // bits 0 to 5 come from files
constexpr uint32_t MATERIAL_KEY_COLOUR = 0xFFFF00FF;

struct MaterialColour {
    float a, r, g, b;
};

// What the 3DS import hands over for one material.
struct MaterialImportEntry {
    const char* name;
    const char* textureName; // empty or null for none
    MaterialColour colours[3]; // ambient, diffuse, specular
    uint32_t flags;
    float param;
};

struct MaterialRecord {
    MaterialRecord();
    // Releases the texture (destroyed with its last reference) and leaves MaterialList.
    ~MaterialRecord();
    MaterialRecord(const MaterialRecord&) = delete;
    MaterialRecord& operator=(const MaterialRecord&) = delete;

    // Attaches texture (or none) with one counted reference; always true.
    bool SetTexture(TextureObject* texture);
    // Copies everything but the links; the name gets "#" and the next material-copy number.
    void CopyFrom(const MaterialRecord& other);
    // Gives this material its own copy of a shared texture; false when it is not textured.
    bool MakeTextureUnique();

    MaterialRecord* next = nullptr;
    MaterialRecord* previous = nullptr;
    char name[MATERIAL_NAME_CHARS] = {};
    uint32_t reserved = 0;
    uint32_t referenceNumber = 0;
    MaterialColour colour1 = {}; // the vertex colour of untextured and smooth faces
    MaterialColour colour2 = {};
    MaterialColour colour3 = {};
    MaterialColour factors = {}; // the vertex colour of flat-shaded textured faces
    uint32_t flags = 0;
    float param = 0.0f;
    TextureObject* texture = nullptr;
};

extern MaterialRecord* MaterialList;
extern int32_t MaterialCopyCounter;

class MaterialTable {
  public:
    explicit MaterialTable(int capacity);
    ~MaterialTable();
    MaterialTable(const MaterialTable&) = delete;
    MaterialTable& operator=(const MaterialTable&) = delete;

    // Destroys every record (releasing their textures) and the record storage.
    void Clear();

    // The id of the material named entry.name, else a new material; -1 when the table is full.
    int AddOrFind(const MaterialImportEntry& entry, uint32_t referenceNumber);
    // The same from an 80-byte description; the reference number is the slot.
    int AddFromDescription(const char* name, const uint8_t* description, const char* textureName);
    MaterialRecord* AddDefault();
    MaterialRecord* AddCopy(const MaterialRecord& record);
    bool Free(int id);
    int Find(const char* name) const;
    int IndexOf(const MaterialRecord* record) const;
    // The record of a used slot, else null.
    MaterialRecord* Get(int id);

    // The render states of a material, for the 3D view.
    void Select(int id);
    void ResetRenderState();
    // Selects the face's material and sets the three vertices' colours (a, r, g, b) and, for
    // textured materials, their texture coordinates from the face. Face: materialId and uv[6];
    // vertex: a, r, g, b, u, v.
    template <typename Face, typename Vertex> void ApplyToTriangle(const Face& face, Vertex* v[3]);

    std::string textureFolder; // ends in '\'; texture files are looked up in it
    int32_t currentTextureHandle = TEXTURE_NO_HANDLE;
    MaterialColour currentColour = {};
    MaterialColour currentFactors = {};
    uint32_t currentFlags = 0;
    float currentParam = 0.0f;
    int32_t capacity;

  private:
    int FirstFree();
    bool EnsureStorage();
    int AddNamed(const char* name, const char* textureName, const MaterialColour colours[3],
                 uint32_t flags, float param, uint32_t referenceNumber, bool slotAsReference);
    void AttachTexture(MaterialRecord& record, const char* textureName);

    std::unique_ptr<MaterialRecord[]> records;
    std::unique_ptr<uint8_t[]> used;
};

// The one table of the process.
extern MaterialTable GlobalMaterials;

template <typename Face, typename Vertex>
void MaterialTable::ApplyToTriangle(const Face& face, Vertex* v[3]) {
    Select(face.materialId);
    const bool textured = (currentFlags & MATERIAL_TEXTURED) != 0;
    const MaterialColour& colour =
        textured && !(currentFlags & MATERIAL_SMOOTH) ? currentFactors : currentColour;
    for (int i = 0; i < 3; ++i) {
        if (textured) {
            v[i]->u = face.uv[2 * i];
            v[i]->v = face.uv[2 * i + 1];
        }
        v[i]->a = colour.a;
        v[i]->r = colour.r;
        v[i]->g = colour.g;
        v[i]->b = colour.b;
    }
}

// Copies image into the texture of material id (when it has one).
void CopyImageToMaterialTexture(int id, const PlanarImage& image);
