// The humanoid base body, "avatar.3ds": one node per member, named as the skeleton and the
// model assembler look them up, standing upright on y = 0 with the arms hanging, facing +z.
// Left members ("-g") lie on +x, their right twins ("-d") on -x. Units are centimetres.
//
// The joints of the 18-joint skeleton are the pivots below; the soft members (epaul, coude,
// fesse, genou) and "sex" are small skin pieces between their neighbours, each hanging from
// the member the skeleton expects as its parent.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

#include <map>
#include <string>
#include <vector>

namespace {

enum class Shape { Dummy, Box, Cylinder };

struct Member {
    const char* name; // "-g" names are mirrored into their "-d" twins
    const char* parent; // null for the root
    Vector3 pivot; // the joint, absolute
    Shape shape;
    Vector3 lo, hi; // the box (for a cylinder: centre x, z and the height range from lo, hi)
    const char* material;
};

// Parents before children, as the keyframer stores them.
const std::vector<Member>& Members() {
    static const std::vector<Member> members = {
        {"center", nullptr, {0, 95, 0}, Shape::Dummy, {}, {}, ""},
        {"bassin", "center", {0, 95, 0}, Shape::Box, {-16, 84, -10}, {16, 102, 10}, "torse"},
        {"sex", "bassin", {0, 84, 5}, Shape::Box, {-4, 79, 2}, {4, 86, 8}, "torse"},
        {"fesse-g", "bassin", {8, 88, -8}, Shape::Box, {2, 80, -12}, {14, 90, -6}, "peau"},
        {"cuisse-g", "bassin", {9, 86, 0}, Shape::Box, {3, 51, -6}, {15, 84, 6}, "peau"},
        {"genou-g", "cuisse-g", {9, 50, 0}, Shape::Box, {4, 47, -5}, {14, 53, 6}, "peau"},
        {"jambe-g", "cuisse-g", {9, 48, 0}, Shape::Box, {5, 9, -5}, {13, 46, 5}, "peau"},
        {"pied-g", "jambe-g", {9, 8, 0}, Shape::Box, {4, 0, -6}, {14, 8, 18}, "peau"},
        {"ventre", "bassin", {0, 102, 0}, Shape::Box, {-15, 102, -9}, {15, 120, 10}, "torse"},
        {"dos", "ventre", {0, 120, 0}, Shape::Box, {-18, 120, -10}, {18, 146, 11}, "torse"},
        {"epaul-g", "dos", {19, 144, 0}, Shape::Box, {16, 140, -5}, {24, 148, 5}, "peau"},
        {"cou", "dos", {0, 146, 0}, Shape::Cylinder, {0, 146, 0}, {0, 158, 0}, "peau"},
        {"dummy-tet", "cou", {0, 158, 0}, Shape::Dummy, {}, {}, ""},
        {"tete", "dummy-tet", {0, 158, 0}, Shape::Box, {-9, 158, -10}, {9, 182, 10}, "visage"},
        {"bras-g", "dos", {20, 144, 0}, Shape::Box, {16, 119, -4}, {24, 142, 4}, "peau"},
        {"coude-g", "bras-g", {20, 118, 0}, Shape::Box, {16, 115, -4}, {24, 121, 4}, "peau"},
        {"avbras-g", "bras-g", {20, 117, 0}, Shape::Box, {17, 94, -3}, {23, 115, 3}, "peau"},
        {"main-g", "avbras-g", {20, 92, 0}, Shape::Box, {17, 76, -2}, {23, 92, 4}, "peau"},
    };
    return members;
}

bool IsLeft(const std::string& name) {
    return name.size() > 2 && name.compare(name.size() - 2, 2, "-g") == 0;
}

std::string RightTwin(const std::string& name) {
    return name.substr(0, name.size() - 2) + "-d";
}

Vector3 Mirror(const Vector3& v) {
    return Vector3(-v.x, v.y, v.z);
}

void AddMember(Model3ds& model, std::map<std::string, int>& index, const std::string& name,
               const char* parent, const Member& m, bool mirrored) {
    const int parentIndex = parent ? index.at(parent) : -1;
    const Vector3 pivot = mirrored ? Mirror(m.pivot) : m.pivot;
    int node;
    if (m.shape == Shape::Dummy) {
        node = model.AddDummy(name, parentIndex, pivot);
    } else {
        node = model.AddNode(name, parentIndex, pivot);
    }
    index[name] = node;
    if (m.shape == Shape::Box) {
        Vector3 lo = m.lo, hi = m.hi;
        if (mirrored) {
            lo.x = -m.hi.x;
            hi.x = -m.lo.x;
        }
        AddBox(model.nodes[node], lo, hi, m.material);
    } else if (m.shape == Shape::Cylinder) {
        AddCylinder(model.nodes[node], m.lo, 5.0f, m.hi.y - m.lo.y, 12, m.material);
    }
}

Model3ds BuildBody() {
    Model3ds model;
    ModelMaterial skin("peau");
    skin.textureFile = "peau.tga";
    ModelMaterial torso("torse");
    torso.textureFile = "torse.tga";
    ModelMaterial face("visage");
    face.textureFile = "visage.tga";
    model.materials = {skin, torso, face};
    std::map<std::string, int> index;
    for (const Member& m : Members()) {
        AddMember(model, index, m.name, m.parent, m, false);
    }
    // The right side after the whole left one, so every twin finds its parent already made.
    for (const Member& m : Members()) {
        if (IsLeft(m.name)) {
            const std::string parent = IsLeft(m.parent) ? RightTwin(m.parent) : m.parent;
            AddMember(model, index, RightTwin(m.name), parent.c_str(), m, true);
        }
    }
    return model;
}

// Skin with a faint grain, so the texture mapping shows.
uint32_t SkinTexel(int x, int y) {
    const uint32_t grain = uint32_t((x * 7 + y * 13) % 9);
    return 0xFF000000u | (0xD8u + grain) << 16 | (0xAAu + grain) << 8 | (0x90u + grain);
}

// A plain top: dark blue with a lighter band across the middle, both well darker than the
// sky, so the body stands out against it.
uint32_t TorsoTexel(int, int y) {
    return (y > 24 && y < 40) ? 0xFF46648Cu : 0xFF2E4A7Au;
}

// A face on the front of the head: eyes and a mouth on skin.
uint32_t FaceTexel(int x, int y) {
    const bool eye = y >= 22 && y < 28 && ((x >= 18 && x < 26) || (x >= 38 && x < 46));
    const bool mouth = y >= 44 && y < 47 && x >= 24 && x < 40;
    if (eye) {
        return 0xFF302820u;
    }
    return mouth ? 0xFFA04040u : SkinTexel(x, y);
}

bool WriteBaseBody(const MkDataFolder& data) {
    return SaveTexture(data.Path("peau.tga"), 64, 64, SkinTexel) &&
           SaveTexture(data.Path("torse.tga"), 64, 64, TorsoTexel) &&
           SaveTexture(data.Path("visage.tga"), 64, 64, FaceTexel) &&
           BuildBody().Save(data.Path("avatar.3ds"));
}

} // namespace

MKDATA_GENERATOR(WriteBaseBody);
