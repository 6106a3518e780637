// The mesh and joint fields: number text, wrapped lists of vertices, faces, texture
// coordinates and joints, and the script that puts the vertices on their joints.
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/VrmlExport_local.h"
#include "core/CLocaleNumbers.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"

#include <cstdio>

// Formats the exported mesh and its joints as the number lists and script text that the template's
// fields ask for. The list methods read the scaled mesh copy, the joint records and the texture
// indices prepared by the export run, so they need that preparation first; they return false when
// there is nothing to list. Lists share one order: face indices and vertex ranges count in the
// order of the written vertices, and pivots and rotations follow the joint records. The script
// from VertexTransform relies on that same order when it indexes those arrays.
std::string ExportNumber(float value) {
    char text[64];
    CLocaleSnprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    std::string number = text;
    // The loop stops at the decimal point, so zeros of the whole part survive: 100 goes from
    // "100.0000" to "100." and then to "100".
    while (number.size() > 1 && number.back() == '0') {
        number.pop_back();
    }
    if (number.size() > 1 && number.back() == '.') {
        number.pop_back();
    }
    return number;
}

void WrappedList::Add(const std::string& item) {
    // An item is never split, so one that is longer than the limit gets a line of its own. The
    // check for an empty line avoids a blank line before such an item.
    if (!line.empty() && line.size() + item.size() >= VRML_LIST_LINE_LIMIT) {
        out += line;
        out += '\n';
        line.clear();
    }
    line += item;
}

namespace {

// Items joined by ',' (none after the last).
template <typename ItemOf> void CommaList(std::string& out, size_t count, ItemOf itemOf) {
    // The last line reaches out when the list is destroyed at the end of the function, so nothing
    // else may be appended to out while the list lives.
    WrappedList list(out);
    for (size_t i = 0; i < count; i++) {
        // The comma is part of the item, so a line break cannot fall between a value and its
        // comma.
        list.Add(itemOf(i) + (i + 1 < count ? "," : ""));
    }
}

} // namespace

bool VrmlTemplateExporter::BodyCoordinates(std::string& out) const {
    if (!copy || copy->vertexCount == 0) {
        return false;
    }
    // The copy is at the export's scale already.
    const EngineVertex* vertices = copy->Vertices();
    WrappedList list(out);
    for (uint32_t i = 0; i < copy->vertexCount; i++) {
        // Here the last vertex is followed by a comma too, unlike in the lists made by CommaList.
        list.Add(ExportPositionText(vertices[i].Position(), 1.0f) + ",");
    }
    return true;
}

// Both index lists have the same faces and corner order, so they pair up in the world.
// BuildTextureCoordinates stores three texture indices per face, so face 2 reads entries 6, 7 and
// 8. The -1 closes each face.
bool VrmlTemplateExporter::FaceIndices(bool texture, std::string& out) const {
    if (!copy || copy->faceCount == 0) {
        return false;
    }
    const EngineFace* faces = copy->Faces();
    CommaList(out, copy->faceCount, [&](size_t f) {
        int32_t index[3];
        for (int c = 0; c < 3; c++) {
            index[c] = texture ? faceTextureIndices[3 * f + static_cast<size_t>(c)]
                               : faces[f].corner[c].vertex;
        }
        char item[64];
        std::snprintf(item, sizeof item, "%d,%d,%d,-1", index[0], index[1], index[2]);
        return std::string(item);
    });
    return true;
}

bool VrmlTemplateExporter::TextureCoordinates(std::string& out) const {
    // The vector holds u and v alternately, so a pair's number is the index that
    // faceTextureIndices refers to.
    const size_t count = textureCoordinates.size() / 2;
    if (count == 0) {
        return false;
    }
    CommaList(out, count, [&](size_t i) {
        return ExportNumber(textureCoordinates[2 * i]) + " " +
               ExportNumber(textureCoordinates[2 * i + 1]);
    });
    return true;
}

bool VrmlTemplateExporter::VertexGroups(std::string& out) const {
    if (joints.empty()) {
        return false;
    }
    WrappedList list(out);
    for (const ExportJoint& joint : joints) {
        char item[64];
        const EngineNode* node = joint.meshNode;
        if (node && node->vertexCount > 0) {
            // The joint's node belongs to the mesh copy, so the pointer difference is the vertex's
            // number in the written coordinates. The second number is one past the last vertex: a
            // joint at depth 1 with 12 vertices from number 40 gives "1 40 52 ".
            const long first = node->Vertices() - copy->Vertices();
            std::snprintf(item, sizeof item, "%d %ld %ld ", joint.depth, first,
                          first + static_cast<long>(node->vertexCount));
        } else {
            // A joint kept for its descendants alone has no vertices and gets an empty range, so
            // that the groups still match the joints one to one.
            std::snprintf(item, sizeof item, "%d 0 0 ", joint.depth);
        }
        list.Add(item);
    }
    return true;
}

bool VrmlTemplateExporter::JointNames(std::string& out) const {
    if (joints.empty()) {
        return false;
    }
    CommaList(out, joints.size(), [&](size_t j) {
        // When a name map is bound, CollectJoints has already replaced the copy's node names with
        // their H-Anim names.
        if (joints[j].meshNode) {
            return "\"" + std::string(joints[j].meshNode->name) + "\"";
        }
        return "\"Joint" + std::to_string(j) + "\"";
    });
    return true;
}

namespace {

// Looks the joint up by its node index, not by its place in the joint list. Null is returned
// without a body or for an index outside its nodes, and the callers then use a neutral pose.
const BodyNode* RestNode(const BodyInstance* body, const ExportJoint& joint) {
    return body && static_cast<uint32_t>(joint.nodeIndex) < body->nodeCount
               ? &body->nodes[joint.nodeIndex]
               : nullptr;
}

} // namespace

// The first pivot is fixed just below the root's height; every further joint sits at its rest
// position.
bool VrmlTemplateExporter::JointPivots(std::string& out) const {
    if (joints.empty()) {
        return false;
    }
    char first[64];
    CLocaleSnprintf(first, sizeof first, "0 %.4f 0,",
                    static_cast<double>(0.01f - VRML_ROOT_HEIGHT));
    WrappedList list(out);
    list.Add(first);
    // Starts at 1 because the fixed pivot above already stands for joint 0. The rest positions
    // come from the body itself, not from the scaled copy, so they still need the export scale.
    for (size_t j = 1; j < joints.size(); j++) {
        const BodyNode* rest = RestNode(body, joints[j]);
        list.Add(ExportPositionText(rest ? rest->position : Vector3(0, 0, 0), VRML_EXPORT_SCALE) +
                 (j + 1 < joints.size() ? "," : ""));
    }
    return true;
}

bool VrmlTemplateExporter::JointRotations(std::string& out) const {
    if (joints.empty()) {
        return false;
    }
    // The first joint keeps its own rest rotation here, although its pivot is fixed, so entry k of
    // both lists belongs to joint k.
    CommaList(out, joints.size(), [&](size_t j) {
        const BodyNode* rest = RestNode(body, joints[j]);
        return ExportRotationText(rest ? rest->rotation : Quaternion{0, 0, 0, 1});
    });
    return true;
}

// "(pivots,rotations,source,target)" may follow the field name directly; a blank ends a name
// like ','.
void VrmlTemplateExporter::VertexTransform(const char*& p, std::string& out) const {
    // Longer names are cut, which keeps the script lines built from them within the 256 characters
    // of the line buffer.
    constexpr size_t NAME_LIMIT = 31;
    // Defaults for the names that the argument list leaves out. "(A,,C)" replaces the first and
    // third and gives A, R, C, W.
    std::string names[4] = {"P", "R", "V", "W"};
    if (*p == '(') {
        ++p;
        int n = 0;
        std::string name;
        // A quote also ends the scan and is left unread for the caller, so an unclosed list does
        // not run past the end of a quoted text.
        while (*p != '\0' && *p != ')' && *p != '"') {
            if (*p == ',' || *p == ' ') {
                if (!name.empty() && n < 4) {
                    names[n] = name;
                }
                // A comma always moves to the next name, a blank only after a name has been read,
                // so the blank in "A, B" does not skip a place.
                if (*p == ',' || !name.empty()) {
                    ++n;
                }
                name.clear();
            } else if (name.size() < NAME_LIMIT) {
                name += *p;
            }
            ++p;
        }
        if (!name.empty() && n < 4) {
            names[n] = name;
        }
        if (*p == ')') {
            ++p;
        }
    }
    const std::string& pivots = names[0];
    const std::string& rotations = names[1];
    const std::string& source = names[2];
    const std::string& target = names[3];
    out += "var i;\n";
    // The script has one matrix variable per depth, created when that depth is first reached and
    // reused by later joints at the same depth. For depths 0, 1, 2, 1 it creates m0, m1 and m2,
    // and the fourth joint overwrites m1.
    int32_t deepest = -1;
    char line[256];
    for (size_t k = 0; k < joints.size(); k++) {
        const int32_t d = joints[k].depth;
        if (d > deepest) {
            std::snprintf(line, sizeof line, "m%d=new VrmlMatrix();\n", d);
            out += line;
            deepest = d;
        }
        std::snprintf(line, sizeof line, "m%d.setTransform(%s[%zu],%s[%zu]);\n", d, pivots.c_str(),
                      k, rotations.c_str(), k);
        out += line;
        // Parents come before their children in the joint list, so m(d-1) holds the parent's
        // complete matrix at this point. The root has no parent and keeps its own transform.
        if (d > 0) {
            std::snprintf(line, sizeof line, "m%d=m%d.multRight(m%d);\n", d, d, d - 1);
            out += line;
        }
        const EngineNode* node = joints[k].meshNode;
        // The loop has to follow its matrix directly, before a later joint at the same depth
        // overwrites it. Joints without vertices still write their matrix above, because their
        // children multiply by it.
        if (node && node->vertexCount > 0) {
            const long first = node->Vertices() - copy->Vertices();
            std::snprintf(
                line, sizeof line, "for(i=%ld;i<%ld;i++){%s[i]=m%d.multVecMatrix(%s[i]);}\n", first,
                first + static_cast<long>(node->vertexCount), target.c_str(), d, source.c_str());
            out += line;
        }
    }
}
