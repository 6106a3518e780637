// The base bodies the data generator writes, the AVATAR and the MODEL: every member the
// skeleton, the soft members and the model assembler look for, hanging from the right parent,
// at a human size, and the two of different proportions.
#include "core/PlanarImage.h"
#include "core/scene/Import3ds.h"

#include "tests/core/scene/Import3dsFixture.h"

#include <lib3ds/file.h>
#include <lib3ds/material.h>

namespace {

const std::string BASE_BODY = std::string(ZORVEL_BIN_DIR) + "/../run/Data/avatar.3ds";
const std::string MODEL_BODY = std::string(ZORVEL_BIN_DIR) + "/../run/Data/modele.3ds";

using BaseBodyTest = Import3dsTest;

TEST_F(BaseBodyTest, EveryMemberIsPresentUnderItsSkeletonParent) {
    const struct {
        const char* member;
        const char* parent; // null: top level
    } members[] = {
        {"center", nullptr},     {"bassin", "center"},   {"cuisse-g", "bassin"},
        {"jambe-g", "cuisse-g"}, {"pied-g", "jambe-g"},  {"cuisse-d", "bassin"},
        {"jambe-d", "cuisse-d"}, {"pied-d", "jambe-d"},  {"ventre", "bassin"},
        {"dos", "ventre"},       {"cou", "dos"},         {"dummy-tet", "cou"},
        {"bras-g", "dos"},       {"avbras-g", "bras-g"}, {"main-g", "avbras-g"},
        {"bras-d", "dos"},       {"avbras-d", "bras-d"}, {"main-d", "avbras-d"},
        // The soft members hang from the limb that turns at their joint, so the keyframer's
        // half turn back leaves them halfway between the two limbs.
        {"sex", "bassin"},       {"fesse-g", "cuisse-g"}, {"fesse-d", "cuisse-d"},
        {"coude-g", "avbras-g"}, {"coude-d", "avbras-d"}, {"genou-g", "jambe-g"},
        {"genou-d", "jambe-d"},  {"epaul-g", "bras-g"},   {"epaul-d", "bras-d"},
    };
    for (const std::string& file : {BASE_BODY, MODEL_BODY}) {
        ObjectPtr body(Import3dsAccessory(OsToSystemPath(file)));
        ASSERT_TRUE(body) << file;
        EXPECT_TRUE(boxes.empty());
        for (const auto& m : members) {
            const EngineNode* node = FindEngineNode(body.get(), m.member);
            ASSERT_NE(node, nullptr) << m.member;
            const EngineNode* parent = node->Parent();
            EXPECT_EQ(parent ? std::string(parent->name) : "", m.parent ? m.parent : "")
                << m.member;
            // Left members on -x, where the keyframer's shoulder frames put the left arm.
            const bool left = std::string(m.member).find("-g") != std::string::npos;
            const bool right = std::string(m.member).find("-d") != std::string::npos;
            if (left || right) {
                EXPECT_EQ(node->pivot[0] < 0.0f, left) << m.member;
            }
        }
        EXPECT_EQ(FindEngineNode(body.get(), "dummy-tet")->vertexCount, 0u);
        // The keyframer takes a limb's bone from its child's place: down the hanging legs
        // and arms, up the spine.
        const struct {
            const char* child;
            float direction; // of y
        } bones[] = {{"jambe-g", -1}, {"pied-g", -1}, {"avbras-g", -1}, {"main-g", -1},
                     {"jambe-d", -1}, {"pied-d", -1}, {"avbras-d", -1}, {"main-d", -1},
                     {"dos", 1},      {"cou", 1}};
        for (const auto& bone : bones) {
            const EngineNode* node = FindEngineNode(body.get(), bone.child);
            ASSERT_NE(node, nullptr);
            const float rise = node->pivot[1] - node->Parent()->pivot[1];
            EXPECT_GT(rise * bone.direction, 10.0f) << bone.child;
        }
    }
}

TEST_F(BaseBodyTest, BothBodiesStandOnTheGroundAtAHumanSizeInTheirOwnProportions) {
    const struct {
        const std::string& file;
        float height;
        float halfWidth; // the widest x either side
    } bodies[] = {{MODEL_BODY, 183.0f, 24.0f}, {BASE_BODY, 178.5f, 28.0f}};
    float widths[2] = {0.0f, 0.0f};
    for (int b = 0; b < 2; ++b) {
        ObjectPtr body(Import3dsObject(OsToSystemPath(bodies[b].file), true));
        ASSERT_TRUE(body) << bodies[b].file;
        BoundingBox box;
        EngineObject::GetBounds(box, body.get());
        const float rootHeight = body->Nodes()[0].pivot[1];
        EXPECT_NEAR(box.minY + rootHeight, 0.0f, 0.07f) << bodies[b].file; // the soles
        EXPECT_NEAR(box.maxY - box.minY, bodies[b].height, 1.0f) << bodies[b].file;
        EXPECT_NEAR(box.maxX, -box.minX, 0.01f); // left and right mirror each other
        EXPECT_NEAR(box.maxX, bodies[b].halfWidth, 2.0f) << bodies[b].file;
        EXPECT_GT(box.maxZ, box.minZ);
        // Smooth members: enough faces that the silhouette reads as a person.
        EXPECT_GT(body->faceCount, 4000u);
        EXPECT_LT(body->vertexCount, 15000u); // what the model assembler merges
        widths[b] = box.maxX;
    }
    EXPECT_GT(widths[1], widths[0] + 2.0f); // the AVATAR is the stockier
}

TEST_F(BaseBodyTest, EveryFaceHasAMaterialWhoseTextureIsBesideTheBody) {
    ObjectPtr body(Import3dsAccessory(OsToSystemPath(BASE_BODY)));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->materialCount, 6u);
    for (uint32_t f = 0; f < body->faceCount; ++f) {
        const MaterialRecord* material = GlobalMaterials.Get(body->Faces()[f].material);
        ASSERT_NE(material, nullptr) << f;
    }
    Lib3dsFile* file = lib3ds_file_load(BASE_BODY.c_str());
    ASSERT_NE(file, nullptr);
    const std::string folder = BASE_BODY.substr(0, BASE_BODY.rfind('/') + 1);
    for (Lib3dsMaterial* m = file->materials; m; m = m->next) {
        PlanarImage texture;
        EXPECT_TRUE(texture.LoadUncached(folder + m->texture1_map.name)) << m->name;
        EXPECT_EQ(texture.Width, 256) << m->name; // the size the texture engine paints
        EXPECT_EQ(texture.Height, 256) << m->name;
    }
    lib3ds_file_free(file);
}

// 3D Studio winds front faces counter-clockwise in its own z-up axes; with y and z exchanged
// they wind clockwise in the editor's, which is what the editor culls by. Every member is
// convex, so each face must wind that way seen from outside its member.
TEST_F(BaseBodyTest, EveryFaceWindsAsAFrontFaceSeenFromOutside) {
    ObjectPtr body(Import3dsAccessory(OsToSystemPath(BASE_BODY)));
    ASSERT_TRUE(body);
    const EngineVertex* vertices = body->Vertices();
    for (uint32_t n = 0; n < body->nodeCount; ++n) {
        const EngineNode& node = body->Nodes()[n];
        Vector3 centre(0, 0, 0);
        for (uint32_t v = 0; v < node.vertexCount; ++v) {
            centre += node.Vertices()[v].Position() * (1.0f / float(node.vertexCount));
        }
        for (uint32_t f = 0; f < node.faceCount; ++f) {
            const EngineFace& face = node.Faces()[f];
            const Vector3 a = vertices[face.corner[0].vertex].Position();
            const Vector3 b = vertices[face.corner[1].vertex].Position();
            const Vector3 c = vertices[face.corner[2].vertex].Position();
            const Vector3 e1 = b - a, e2 = c - a;
            const Vector3 normal(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                                 e1.x * e2.y - e1.y * e2.x);
            const Vector3 outward = (a + b + c) * (1.0f / 3.0f) - centre;
            EXPECT_LT(normal.x * outward.x + normal.y * outward.y + normal.z * outward.z, 0.0f)
                << node.name << " face " << f;
        }
    }
}

} // namespace
