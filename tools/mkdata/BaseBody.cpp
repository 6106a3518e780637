// The base bodies: one node per member, each a smooth closed solid turned round the member's
// length, hanging from the member the skeleton expects as its parent.
//
// The joints of the 18-joint skeleton are the pivots below (hips, knees, ankles, shoulders,
// elbows, wrists, the spine and the neck). The soft members hang from the limb that turns at
// their joint, with their pivot on it, so that the keyframer's half turn back sets them
// halfway between the two limbs: "epaul" from the upper arm, "coude" from the forearm, "fesse"
// from the thigh, "genou" from the shin. The pubis "sex" hangs from the pelvis.
#include "tools/mkdata/BaseBody.h"

#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"
#include "tools/mkdata/ModelShapes.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace body_uv;

constexpr int LIMB_SEGMENTS = 16;
constexpr int TRUNK_SEGMENTS = 24;

// The body's materials, each with its texture of the same name, in the texture list's order.
constexpr const char* TEXTURES[] = {"peau", "torse", "mains", "jambes", "pieds", "visage"};

const std::vector<LatheRing>& Ball() {
    static const std::vector<LatheRing> ball = {{0.0f, 0.0f},  {0.1f, 0.6f},  {0.25f, 0.87f},
                                                {0.5f, 1.0f},  {0.75f, 0.87f}, {0.9f, 0.6f},
                                                {1.0f, 0.0f}};
    return ball;
}

// A member: its node, its parent, its pivot (the joint) and its solid, from start to end.
struct Member {
    std::string name;
    std::string parent; // empty for the root
    Vector3 pivot;
    bool dummy = false;
    Vector3 start, end;
    float side = 0.0f, front = 0.0f;
    std::vector<LatheRing> profile;
    int segments = LIMB_SEGMENTS;
    std::string material;
    LatheUv uv;
};

// A member without a solid of its own: a dummy, or one shaped elsewhere.
Member Bare(const char* name, const char* parent, const Vector3& pivot, bool dummy) {
    Member member;
    member.name = name;
    member.parent = parent;
    member.pivot = pivot;
    member.dummy = dummy;
    return member;
}

// The head: its front spread across the face texture, its back in the hair band.
LatheUv HeadUv() {
    return [](float t, float around, float quadAround, float& u, float& v) {
        const float angle = 6.28318530718f * (around - 0.5f);
        if (std::fabs(quadAround - 0.5f) <= 0.25f) {
            u = 0.5f + 0.5f * std::sin(angle);
            v = t;
        } else {
            u = around;
            v = HAIR_BAND_V1 * t;
        }
    };
}

// The left members and the middle ones; Members() adds the mirrored right side.
std::vector<Member> LeftAndMiddle(const BodyShape& s) {
    const float H = s.height, W = s.width, L = s.limb, K = s.head;
    auto at = [&](float x, float y, float z) { return Vector3(x * W, y * H, z * W); };
    const float neckTop = 158.0f * H;
    std::vector<Member> m;
    auto add = [&](Member member) { m.push_back(std::move(member)); };
    add(Bare("center", "", at(0, 95, 0), true));
    add({"bassin", "center", at(0, 95, 0), false, at(0, 106, 0), at(0, 80, 0), 16.0f * W,
         10.5f * W,
         {{0, 0}, {0.05f, 0.85f}, {0.2f, 0.95f}, {0.5f, 1.0f}, {0.8f, 0.9f}, {0.94f, 0.55f},
          {1, 0}},
         TRUNK_SEGMENTS, "torse", UvRectangle(0, PELVIS_V0, 1, PELVIS_V1)});
    add({"sex", "bassin", at(0, 84, 5), false, at(0, 88, 7.5f), at(0, 78, 7.0f), 3.6f * W,
         2.6f * W, Ball(), LIMB_SEGMENTS, "torse", UvRectangle(0.4f, 0.9f, 0.6f, 1.0f)});
    add({"ventre", "bassin", at(0, 102, 0), false, at(0, 126, 0), at(0, 99, 0), 14.0f * W,
         9.5f * W, {{0, 0}, {0.08f, 0.95f}, {0.5f, 0.93f}, {0.92f, 0.92f}, {1, 0}},
         TRUNK_SEGMENTS, "torse", UvRectangle(0, BELLY_V0, 1, BELLY_V1)});
    add({"dos", "ventre", at(0, 122, 0), false, at(0, 151, 0), at(0, 118, 0), 17.0f * W,
         10.5f * W,
         {{0, 0}, {0.05f, 0.6f}, {0.14f, 0.95f}, {0.3f, 1.05f}, {0.65f, 0.98f}, {0.95f, 0.85f},
          {1, 0}},
         TRUNK_SEGMENTS, "torse", UvRectangle(0, CHEST_V0, 1, CHEST_V1)});
    add({"cou", "dos", at(0, 148, 0), false, Vector3(0, neckTop + 5.0f * K, 0.3f),
         at(0, 145, 0.3f), 5.0f * W, 4.6f * W, {{0, 0}, {0.1f, 0.95f}, {0.7f, 1.0f}, {0.95f, 1.15f}, {1, 0}},
         LIMB_SEGMENTS, "peau", UvRectangle(0, NECK_V0, 1, NECK_V1)});
    add(Bare("dummy-tet", "cou", Vector3(0, neckTop, 0), true));
    add({"tete", "dummy-tet", Vector3(0, neckTop, 0), false,
         Vector3(0, neckTop + 25.0f * K, 0), Vector3(0, neckTop - 2.0f * K, 1.5f * K), 9.0f * K,
         10.5f * K,
         {{0, 0}, {0.05f, 0.5f}, {0.15f, 0.8f}, {0.3f, 0.97f}, {0.45f, 1.0f}, {0.6f, 0.95f},
          {0.75f, 0.82f}, {0.86f, 0.68f}, {0.94f, 0.5f}, {1, 0}},
         TRUNK_SEGMENTS, "visage", HeadUv()});
    // The left leg.
    add({"cuisse-g", "bassin", at(-9, 89, 0), false, at(-9, 93, 0.5f), at(-9.5f, 47, 0.5f),
         7.8f * L, 8.2f * L,
         {{0, 0}, {0.06f, 0.8f}, {0.18f, 1.0f}, {0.5f, 0.85f}, {0.85f, 0.66f}, {0.96f, 0.5f},
          {1, 0}},
         LIMB_SEGMENTS, "jambes", UvRectangle(0, THIGH_V0, 1, THIGH_V1)});
    add({"fesse-g", "cuisse-g", at(-9, 89, 0), false, at(-8, 95, -5.0f), at(-8, 77, -5.5f),
         7.5f * W, 6.5f * W, Ball(), LIMB_SEGMENTS, "jambes",
         UvRectangle(0, THIGH_V0, 1, THIGH_V0 + 0.15f)});
    add({"jambe-g", "cuisse-g", at(-9.5f, 49, 0), false, at(-9.5f, 52, 0), at(-9.5f, 5, -0.5f),
         5.0f * L, 5.5f * L,
         {{0, 0}, {0.06f, 0.8f}, {0.15f, 0.95f}, {0.3f, 1.05f}, {0.6f, 0.75f}, {0.9f, 0.55f},
          {0.97f, 0.45f}, {1, 0}},
         LIMB_SEGMENTS, "jambes", UvRectangle(0, SHIN_V0, 1, SHIN_V1)});
    add({"genou-g", "jambe-g", at(-9.5f, 49, 0), false, at(-9.5f, 54, 1.0f), at(-9.5f, 44, 1.0f),
         5.2f * L, 5.2f * L, Ball(), LIMB_SEGMENTS, "jambes",
         UvRectangle(0, SHIN_V0, 1, SHIN_V0 + 0.06f)});
    add(Bare("pied-g", "jambe-g", at(-9.5f, 8, 0), false)); // shaped by AddFootShape
    // The left arm.
    add({"bras-g", "dos", at(-19, 144, 0), false, at(-19.5f, 147, 0), at(-21, 115, 0), 4.6f * L,
         4.9f * L,
         {{0, 0}, {0.06f, 0.85f}, {0.2f, 1.0f}, {0.55f, 0.9f}, {0.9f, 0.8f}, {1, 0}},
         LIMB_SEGMENTS, "peau", UvRectangle(0, UPPER_ARM_V0, 1, UPPER_ARM_V1)});
    add({"epaul-g", "bras-g", at(-19, 144, 0), false, at(-17.5f, 150, 0), at(-17.5f, 137, 0),
         6.0f * L, 5.6f * L, Ball(), LIMB_SEGMENTS, "peau",
         UvRectangle(0, UPPER_ARM_V0, 1, UPPER_ARM_V0 + 0.12f)});
    add({"avbras-g", "bras-g", at(-21, 117, 0), false, at(-21, 119, 0), at(-21.5f, 90.5f, 0.5f),
         3.9f * L, 4.2f * L,
         {{0, 0}, {0.06f, 0.85f}, {0.2f, 1.0f}, {0.5f, 0.85f}, {0.85f, 0.62f}, {0.96f, 0.6f},
          {1, 0}},
         LIMB_SEGMENTS, "peau", UvRectangle(0, FOREARM_V0, 1, FOREARM_V1)});
    add({"coude-g", "avbras-g", at(-21, 117, 0), false, at(-21, 121, -0.5f), at(-21, 112, -0.5f),
         4.1f * L, 4.1f * L, Ball(), LIMB_SEGMENTS, "peau",
         UvRectangle(0, FOREARM_V0, 1, FOREARM_V0 + 0.06f)});
    add({"main-g", "avbras-g", at(-21.5f, 92, 0.5f), false, at(-21.5f, 93, 0.8f),
         at(-22, 73, 1.5f), 1.8f * L, 4.0f * L,
         {{0, 0}, {0.08f, 0.7f}, {0.25f, 1.0f}, {0.6f, 1.0f}, {0.85f, 0.8f}, {0.97f, 0.45f},
          {1, 0}},
         LIMB_SEGMENTS, "mains", UvRectangle(0, 0, 1, 1)});
    return m;
}

bool IsLeft(const std::string& name) {
    return name.size() > 2 && name.compare(name.size() - 2, 2, "-g") == 0;
}

std::string RightTwin(const std::string& name) {
    return IsLeft(name) ? name.substr(0, name.size() - 2) + "-d" : name;
}

Vector3 Mirror(const Vector3& v) {
    return Vector3(-v.x, v.y, v.z);
}

// The shape's members, parents before children: the middle and left ones, then the right.
std::vector<Member> Members(const BodyShape& shape) {
    std::vector<Member> members = LeftAndMiddle(shape);
    const size_t count = members.size();
    for (size_t i = 0; i < count; ++i) {
        if (!IsLeft(members[i].name)) {
            continue;
        }
        Member twin = members[i];
        twin.name = RightTwin(twin.name);
        twin.parent = RightTwin(twin.parent);
        twin.pivot = Mirror(twin.pivot);
        twin.start = Mirror(twin.start);
        twin.end = Mirror(twin.end);
        members.push_back(twin);
    }
    return members;
}

ModelMaterial TexturedMaterial(const char* name) {
    ModelMaterial material(name);
    material.textureFile = std::string(name) + ".tga";
    return material;
}

uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// The body's own textures: a pale grey mannequin with faint lines along its layout, which the
// skin layer of Level 0 repaints.
uint32_t MannequinTexel(int x, int y) {
    const bool line = x % 32 == 0 || y % 32 == 0;
    const int shade = line ? 170 : 196 + ((x * 3 + y * 5) % 7);
    return Rgb(shade, shade - 4, shade - 10);
}

// The mannequin's face: two dark dots for eyes and a line for the mouth, where the face
// texture's layout puts them.
uint32_t MannequinFaceTexel(int x, int y) {
    const int dx = std::abs(x - 128);
    if (y >= 110 && y < 122 && dx > 30 && dx < 50) {
        return Rgb(90, 90, 96);
    }
    if (y >= 184 && y < 188 && dx < 22) {
        return Rgb(120, 110, 110);
    }
    return MannequinTexel(x, y);
}

bool WriteBaseBodies(const MkDataFolder& data) {
    for (const char* name : TEXTURES) {
        const bool face = std::string(name) == "visage";
        if (!SaveTexture(data.Path(std::string(name) + ".tga"), 256, 256,
                         face ? MannequinFaceTexel : MannequinTexel)) {
            return false;
        }
    }
    return BuildBody(MannequinShape()).Save(data.Path(MannequinShape().file)) &&
           BuildBody(AvatarShape()).Save(data.Path(AvatarShape().file));
}

} // namespace

const BodyShape& MannequinShape() {
    static const BodyShape shape = {"modele.3ds", 1.0f, 1.0f, 1.0f, 1.0f};
    return shape;
}

const BodyShape& AvatarShape() {
    static const BodyShape shape = {"avatar.3ds", 0.94f, 1.16f, 1.22f, 1.2f};
    return shape;
}

Vector3 HeadTop(const BodyShape& shape) {
    return Vector3(0, 158.0f * shape.height + 25.0f * shape.head, 0);
}

float HeadRadius(const BodyShape& shape) {
    return 9.0f * shape.head;
}

Vector3 LeftAnkle(const BodyShape& shape) {
    return Vector3(-9.5f * shape.width, 8.0f * shape.height, 0);
}

void AddFootShape(ModelNode& node, const BodyShape& shape, bool left, float grown,
                  const std::string& material) {
    const float x = (left ? -9.5f : 9.5f) * shape.width;
    const float L = shape.limb * grown, H = shape.height;
    const float half = 4.0f * H * grown; // half the height: the sole stays on the ground
    const float length = 23.0f * H * grown;
    AddLathe(node, Vector3(x, half, -5.0f * grown), Vector3(x, half, -5.0f * grown + length),
             4.2f * L, half,
             {{0, 0}, {0.06f, 0.75f}, {0.2f, 0.97f}, {0.6f, 1.0f}, {0.85f, 0.85f},
              {0.96f, 0.5f}, {1, 0}},
             LIMB_SEGMENTS, material, UvRectangle(0, 0, 1, 1));
}

Model3ds BuildBody(const BodyShape& shape) {
    Model3ds model;
    for (const char* name : TEXTURES) {
        model.materials.push_back(TexturedMaterial(name));
    }
    std::map<std::string, int> index;
    for (const Member& m : Members(shape)) {
        const int parent = m.parent.empty() ? -1 : index.at(m.parent);
        const int node = m.dummy ? model.AddDummy(m.name, parent, m.pivot)
                                 : model.AddNode(m.name, parent, m.pivot);
        index[m.name] = node;
        if (m.name == "pied-g" || m.name == "pied-d") {
            AddFootShape(model.nodes[node], shape, m.name == "pied-g", 1.0f, "pieds");
        } else if (!m.dummy) {
            AddLathe(model.nodes[node], m.start, m.end, m.side, m.front, m.profile, m.segments,
                     m.material, m.uv);
        }
    }
    return model;
}

MKDATA_GENERATOR(WriteBaseBodies);
