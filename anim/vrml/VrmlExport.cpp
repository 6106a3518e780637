// The export run around the template: a scaled copy of the body's mesh, its joints in tree
// order, its distinct texture coordinates and the gestures' event masks, then the template.
#include "anim/KeyFramer.h"
#include "anim/vrml/ExportAtlas.h"
#include "anim/vrml/JointNameMap.h"
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/VrmlExport_local.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureKeyIterator.h"
#include "core/scene/GesturePlayer.h"

#include <cstring>
#include <unordered_map>

std::string ExportTitle(const std::string& path) {
    std::string title = path;
    const size_t slash = title.rfind('\\');
    if (slash != std::string::npos && slash > 0) {
        title = title.substr(slash + 1);
    }
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos && dot >= 2) {
        title.resize(dot);
    }
    return title;
}

// The text before the last '\'; empty without one after the first character.
static std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('\\');
    return slash != std::string::npos && slash > 0 ? path.substr(0, slash) : std::string();
}

void VrmlTemplateExporter::SetTemplatePath(const std::string& path) {
    templatePath = path;
    templateFolder = FolderOf(path);
}

void VrmlTemplateExporter::BindGestures(KeyFramer* keyFramer) {
    if (keyFramer) {
        BindGestures(keyFramer->JointNames(), keyFramer->GestureSlots());
    }
}

void VrmlTemplateExporter::BindGestures(const JointNameMap* names, GesturePlayer* const* slots) {
    jointNames = names;
    for (int g = 0; g < VRML_GESTURE_SLOTS; g++) {
        GesturePlayer* player = slots ? slots[g] : nullptr;
        gestures[g].player = player && player->Duration() > 0.0f ? player : nullptr;
    }
    nbGestures = VRML_GESTURE_SLOTS;
}

void VrmlTemplateExporter::FreeCopy() {
    FreeEngineObject(copy);
    copy = nullptr;
}

bool VrmlTemplateExporter::Export(BodyInstance* exported, const std::string& output,
                                  const std::string& texture, int32_t atlasWidth,
                                  int32_t atlasHeight, ExportAtlas* atlas) {
    FreeCopy();
    joints.clear();
    textureCoordinates.clear();
    faceTextureIndices.clear();
    body = exported;
    copy = body ? CloneEngineObject(body->mesh) : nullptr;
    if (!copy) {
        return false; // NOTE: nothing to export; the output is not created
    }
    copy->scaleFactor = 1.0f;
    copy->SetScale(VRML_EXPORT_SCALE);
    if (atlas) {
        atlas->Build(copy, atlasWidth, atlasHeight);
        atlas->RemapUVs(copy);
    }
    textureName = texture;
    if (!CreateOutput(output)) {
        FreeCopy();
        return false;
    }
    nickname = ExportTitle(output);
    for (int32_t& joint : nodeJoint) {
        joint = -1;
    }
    CollectJoints(copy->Nodes(), 0);
    BuildTextureCoordinates();
    ComputeEventMasks();
    outputPath = output;
    const size_t slash = output.rfind('\\');
    targetPath = slash != std::string::npos ? output.substr(0, slash) : std::string();
    targetName = slash != std::string::npos ? output.substr(slash + 1) : output;
    const size_t parent = templateFolder.rfind('\\');
    templateParentFolder =
        parent != std::string::npos ? templateFolder.substr(0, parent) : std::string();
    ProcessTemplate(templatePath); // a template that cannot be read leaves the output empty
    CloseOutput();
    return !runStopped; // a run stopped by a bound left the world incomplete
}

// A node is a joint when it has vertices or a descendant became one. Its record is reserved
// before the children are visited, so parents come before their children, and given back when
// the subtree holds no joint. NOTE: nodes beyond the tables' 128 entries are not collected.
void VrmlTemplateExporter::CollectJoints(EngineNode* node, int32_t depth) {
    for (; node; node = node->NextSibling()) {
        if (node->index >= static_cast<uint32_t>(VRML_MAX_JOINTS) ||
            joints.size() >= static_cast<size_t>(VRML_MAX_JOINTS)) {
            continue;
        }
        const size_t reserved = joints.size();
        ExportJoint joint;
        joint.meshNode = node;
        joint.depth = depth;
        joint.nodeIndex = static_cast<int32_t>(node->index);
        joints.push_back(joint);
        CollectJoints(node->FirstChild(), depth + 1);
        if (node->vertexCount == 0 && joints.size() == reserved + 1) {
            joints.pop_back();
            continue;
        }
        nodeJoint[node->index] = static_cast<int32_t>(reserved);
        if (jointNames) {
            jointNames->ToHAnimName(node->name, sizeof node->name, node->name);
        }
    }
}

namespace {

// Exact equality of both numbers, as '==' compares them: 0 and -0 are one value and a NaN is
// never found again.
struct UvKey {
    float u, v;
    bool operator==(const UvKey& other) const { return u == other.u && v == other.v; }
};

struct UvHash {
    size_t operator()(const UvKey& key) const {
        uint32_t a = 0;
        uint32_t b = 0;
        const float u = key.u == 0.0f ? 0.0f : key.u;
        const float v = key.v == 0.0f ? 0.0f : key.v;
        std::memcpy(&a, &u, sizeof a);
        std::memcpy(&b, &v, sizeof b);
        return (static_cast<size_t>(a) << 32 | b) * 0x9E3779B97F4A7C15ull;
    }
};

} // namespace

void VrmlTemplateExporter::BuildTextureCoordinates() {
    std::unordered_map<UvKey, int32_t, UvHash> seen;
    const EngineFace* faces = copy->Faces();
    for (uint32_t f = 0; f < copy->faceCount; f++) {
        for (int c = 0; c < 3; c++) {
            const UvKey key = {faces[f].uv[2 * c], faces[f].uv[2 * c + 1]};
            const auto found = seen.find(key);
            int32_t index;
            if (found != seen.end()) {
                index = found->second;
            } else {
                index = static_cast<int32_t>(textureCoordinates.size() / 2);
                textureCoordinates.push_back(key.u);
                textureCoordinates.push_back(key.v);
                seen.emplace(key, index);
            }
            faceTextureIndices.push_back(index);
        }
    }
}

void VrmlTemplateExporter::ComputeEventMasks() {
    for (int32_t g = 0; g < nbGestures; g++) {
        if (!gestures[g].player) {
            continue;
        }
        for (int32_t node = 0; node < VRML_MAX_JOINTS; node++) {
            const int32_t j = nodeJoint[node];
            if (j < 0 || !SelectGestureTrack(gestures[g].player, node)) {
                continue;
            }
            if (GesturePositionKeyCount() > 0) {
                joints[static_cast<size_t>(j)].positionEvents |= 1u << g;
            }
            if (GestureRotationKeyCount() > 0) {
                joints[static_cast<size_t>(j)].rotationEvents |= 1u << g;
            }
        }
    }
}
