// One deformation preset: it reshapes a set of mesh nodes (its members) along the z axis of
// its own frame. Inside a length range on that axis every member vertex is scaled sideways by
// the Left/Right and Front/Back curves and moved along the axis by the Stretch curve; node
// pivots hanging below a member follow. Presets come one per ".dfm" file.
#pragma once

#include "avatar/DeformCurve.h"
#include "core/Matrix34.h"
#include "core/Vector3.h"

#include <cstdint>
#include <string>

class QRN_File;
struct EngineObject;

constexpr int DEFORM_MAX_NODES = 256;
constexpr int DEFORM_MAX_MEMBERS = 256;

constexpr uint32_t DEFORM_TWIN_LEFT_RIGHT = 1; // Right mirrors Left
constexpr uint32_t DEFORM_TWIN_FRONT_BACK = 2; // Back mirrors Front

enum DeformCurveIndex {
    DEFORM_LEFT = 0,
    DEFORM_RIGHT,
    DEFORM_FRONT,
    DEFORM_BACK,
    DEFORM_STRETCH,
    DEFORM_CURVE_COUNT
};

// Degrees to the engine's 4096 steps per turn, and back, as the preset files use them.
constexpr float DEFORM_DEGREES_TO_STEPS = 11.377778f;
constexpr float DEFORM_STEPS_TO_DEGREES = 0.087890625f;

struct DeformNodePosition {
    float x, y, z;
    uint32_t word; // the fourth word of the node's pivot, carried along

    Vector3 Xyz() const { return Vector3(x, y, z); }
    void SetXyz(const Vector3& p) {
        x = p.x;
        y = p.y;
        z = p.z;
    }
};

class Deformation {
  public:
    // The frame is built from the default angles: the maths tables must exist.
    Deformation();
    virtual ~Deformation() = default;
    Deformation(const Deformation&) = delete;
    Deformation& operator=(const Deformation&) = delete;

    void SetWeight(float w);
    // The avatar builder's frame drag; a frame that follows its reference member stays put.
    void SetPosition(float x, float y, float z);
    int32_t GetRefMember() const { return referenceMember; }
    void LinkCurves(uint32_t flags);
    // Samples the dirty curves; false at once for a preset whose reference member is missing.
    // True when the mesh must be deformed again.
    bool BuildCurveTables();
    // Deforms mesh in place (node pivots and member vertices).
    void Apply(EngineObject* mesh);
    // Finds the reference member and the member set in mesh by name.
    void ResolveMembers(const EngineObject* mesh);
    // False when the file cannot be opened, or when it holds values that would deform the
    // mesh into values that are not finite (readError then says which).
    bool ReadDfm(const std::string& filePath, const EngineObject* mesh);
    // Why the settings and curves read cannot be applied, or null.
    const char* Problem();

    std::string path;
    std::string name = "unnamed";
    Deformation* next = nullptr; // the next preset of the same manager slot
    uint8_t enabled = 0;
    uint8_t reApply = 0;
    uint8_t autoLength = 1;
    uint32_t appliedNodeCount = 0;
    uint8_t memberFlags[DEFORM_MAX_NODES];
    DeformNodePosition nodePositions[DEFORM_MAX_NODES] = {};
    float rotation[3] = {-1024.0f, 2048.0f, 0.0f}; // 4096 steps per turn about x, y, z
    Matrix34 frame;
    float lengthStart = -100.0f;
    float lengthEnd = 100.0f;
    float length = 0.0f;
    float inverseLength = 0.0f;
    float indexScale = 0.0f;
    float weight = 1.0f;
    uint32_t twinFlags = DEFORM_TWIN_LEFT_RIGHT;
    int32_t slotIndex = -1;
    int32_t chainPosition = 0;
    DeformCurve curves[DEFORM_CURVE_COUNT];
    float stretchTable[DEFORM_CURVE_TABLE_SIZE] = {};
    uint8_t frameFollowsReference = 1;
    int32_t referenceMember = 0;
    int32_t memberNameCount = 0;
    std::string referenceName;
    std::string memberNames[DEFORM_MAX_MEMBERS];
    std::string readError; // why the last ReadDfm refused the file; empty when it did not

  private:
    void RebuildRotation();
    void UpdateGains();
    void BuildStretchTable();
    void SetupFrame(EngineObject* mesh);
    // v in frame coordinates.
    void DeformVertex(Vector3& v) const;
    // A point of model space through the frame and back.
    Vector3 DeformModelPoint(const Vector3& p) const;
    void DeformMember(EngineObject* mesh, uint32_t node);
    void FollowParent(EngineObject* mesh, uint32_t node);
    void DerivePivots(EngineObject* mesh);
    void ReadSettings(QRN_File& file);
    void ReadMembers(QRN_File& file);
};
