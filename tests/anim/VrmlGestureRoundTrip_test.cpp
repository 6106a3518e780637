// Two gestures on five joints exported through the default template and read back by the VRML
// gesture scan: the same tracks, times and values within 1e-3.
#include "tests/anim/VrmlExportFixture.h"

#include "anim/vrml/JointNameMap.h"
#include "anim/vrml/VrmlGestureImporter.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <cmath>

namespace {

constexpr float K = 7.0f; // the keyframer's key count less one: gestures run from 0 to K

// SetUp gives two gestures rotation keys on all five joints and position keys on joint 0 alone,
// then binds them to the exporter. The test reads the exported world back and compares it with the
// gestures field, so nothing may change that field in between.
class VrmlGestureRoundTrip : public VrmlExportTest {
  protected:
    void SetUp() override {
        UseMesh(mesh_fixture::BuildMesh({
            {"bassin", -1, Vector3(0, 90, 0), {Vector3(0, 90, 0)}, 1},
            {"cuisse-g", 0, Vector3(10, -5, 0), {Vector3(0, -40, 0)}, 1},
            {"jambe-g", 1, Vector3(0, -40, 0), {Vector3(0, -40, 0)}, 1},
            {"cuisse-d", 0, Vector3(-10, -5, 0), {Vector3(0, -40, 0)}, 1},
            {"jambe-d", 3, Vector3(0, -40, 0), {Vector3(0, -40, 0)}, 1},
        }));
        // The axis (0, s, s) has length 1, so the last rotation key is a unit quaternion like the
        // two before it.
        const float s = std::sqrt(0.5f);
        for (int g = 0; g < 2; ++g) {
            GestureSequence& gesture = gestures[g];
            gesture.name = g == 0 ? "Salut" : "Saut";
            gesture.start = 0;
            gesture.length = gesture.end = K;
            for (int joint = 0; joint < 5; ++joint) {
                GestureTrack track;
                track.joint = joint;
                // Within one gesture the half angles lie 0.2 or 0.4 apart. A track that came back
                // on the wrong joint would give a dot product of at most cos 0.2 = 0.98 and fail
                // SameRotation.
                const float a = 0.2f * float(joint + 1) * float(g + 1);
                track.rotationKeys = {{0, 0, 0, 0, 1},
                                      {3, std::sin(a), 0, 0, std::cos(a)},
                                      {K, 0, s * std::sin(a), s * std::sin(a), std::cos(a)}};
                if (joint == 0) {
                    track.positionKeys = {{0, 0, 90, 0, 0}, {K, 12.5f * float(g + 1), 95, -3, 0}};
                }
                gesture.tracks.push_back(track);
            }
            players[g].BindSequence(&gesture);
            // The durations are 1.5 and 2.5 seconds. They are apart from the key times, which end
            // at K in both gestures.
            players[g].SetDuration(1.5f + float(g));
            // The slots from 2 on stay null, which the loop at the end of the test relies on.
            slots[g] = &players[g];
        }
        exporter.BindGestures(&map, slots);
    }

    GestureSequence gestures[2];
    GesturePlayer players[2];
    GesturePlayer* slots[VRML_GESTURE_SLOTS] = {};
    JointNameMap map;
    VrmlTemplateExporter exporter;
};

// The dot product of two unit quaternions is the cosine of half the angle between them. A limit of
// 0.999 lets through about 0.089 radians, or 5 degrees. A key of the wrong length fails too,
// because the product is held close to 1 from both sides.
bool SameRotation(const GestureKey& a, const GestureKey& b) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(dot) - 1.0f) < 1e-3f; // q and -q are one rotation
}

TEST_F(VrmlGestureRoundTrip, TheExportedGesturesComeBack) {
    const std::string world = ReadBytes(ZORVEL_TEST_SOURCE_DIR
                                        "/../data/Data/System/export/avatar.ZvTmpl");
    ASSERT_FALSE(world.empty());
    // The export has to come first, since the scan below reads the world it writes.
    ASSERT_FALSE(Export(exporter, world).empty());
    VrmlGestureScan scan;
    // K stretches the file's key times from 0 to 1 back to the keyframer's range, so the middle
    // key has to return as 3.
    ASSERT_TRUE(VrmlGestureImporter::Scan(SystemPath("ava.wrl"), K, scan));
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        ASSERT_NE(scan.gestures[g], nullptr);
        const GestureSequence& back = *scan.gestures[g];
        EXPECT_NEAR(back.length, 1.5f + float(g), 1e-3f); // the cycle interval
        ASSERT_EQ(back.tracks.size(), 5u);
        for (const GestureTrack& track : back.tracks) {
            // Joints come back as places in the world's joint list, which names the nodes.
            ASSERT_LT(size_t(track.joint), scan.jointNames.size());
            std::string own;
            // A joint name the map does not know is taken as the body's own node name.
            if (!map.ToOwnName(own, scan.jointNames[size_t(track.joint)].c_str())) {
                own = scan.jointNames[size_t(track.joint)];
            }
            const BodyNode* node = body->FindNode(own.c_str());
            ASSERT_NE(node, nullptr) << own;
            // The node's index picks the sent track. This holds because SetUp pushes the tracks in
            // the order of the mesh's nodes, 0 to 4.
            const GestureTrack& sent = gestures[g].tracks[size_t(node - body->nodes)];
            // The sizes must agree before the loop, which indexes both lists with the same k.
            ASSERT_EQ(track.rotationKeys.size(), sent.rotationKeys.size()) << own;
            for (size_t k = 0; k < sent.rotationKeys.size(); ++k) {
                EXPECT_NEAR(track.rotationKeys[k].time, sent.rotationKeys[k].time, 1e-3f);
                EXPECT_TRUE(SameRotation(track.rotationKeys[k], sent.rotationKeys[k]))
                    << own << " key " << k;
            }
            if (!sent.positionKeys.empty()) {
                ASSERT_EQ(track.positionKeys.size(), sent.positionKeys.size()) << own;
                // Within 1e-3 in the world's units, whose four decimals the export writes.
                const float tolerance = 1e-3f * VRML_POSITION_FACTOR;
                // With a factor of about 125 the tolerance is roughly 0.125 body units, small
                // beside the 12.5 and 25 units the root travels in x.
                for (size_t k = 0; k < sent.positionKeys.size(); ++k) {
                    EXPECT_NEAR(track.positionKeys[k].x, sent.positionKeys[k].x, tolerance);
                    EXPECT_NEAR(track.positionKeys[k].y, sent.positionKeys[k].y, tolerance);
                    EXPECT_NEAR(track.positionKeys[k].z, sent.positionKeys[k].z, tolerance);
                }
            }
        }
    }
    for (int g = 2; g < VRML_GESTURES; ++g) {
        EXPECT_EQ(scan.gestures[g], nullptr) << g;
    }
}

} // namespace
