// The keyframer's gestures: the stand-up gesture ("debout.OrX", played before every slot; its
// end is the standing pose every new gesture starts and ends in), the idle gesture
// ("attente.OrX") and the slot gestures of the gestures folder ("Anims\Salut.OrX",
// "Anims\Courbette.OrX", "Anims\Danse.OrX", "Anims\Saut.OrX") that the default avatar's
// slots list (see KEYFRAMER_DEFAULT_SLOTS). Each is written through the editor's own gesture
// writer on a skeleton that carries the member names of the base body. Slot gestures last 7
// time units, one per key position of the default key count, so that they load unchanged.
#include "tools/mkdata/Gestures.h"
#include "tools/mkdata/MkData.h"

#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureFile.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float HALF_DEGREE = 3.14159265f / 360.0f;
constexpr float STANDING_ROOT_Y = 95.0f; // the base body's centre above its soles

// The members the gestures animate, in the order of the skeleton the files are written on.
const char* const MEMBERS[] = {
    "bassin",   "cuisse-g", "jambe-g", "pied-g",   "cuisse-d",  "jambe-d",
    "pied-d",   "ventre",   "dos",     "cou",      "dummy-tet", "bras-g",
    "avbras-g", "main-g",   "bras-d",  "avbras-d", "main-d",    "center",
};
constexpr int MEMBER_COUNT = sizeof MEMBERS / sizeof MEMBERS[0];

int MemberIndex(const std::string& name) {
    for (int i = 0; i < MEMBER_COUNT; ++i) {
        if (name == MEMBERS[i]) {
            return i;
        }
    }
    return -1;
}

// A turn of degrees about the unit axis (x, y, z).
GestureKey Turn(float time, float x, float y, float z, float degrees) {
    const float h = degrees * HALF_DEGREE;
    const float s = std::sin(h);
    return {time, x * s, y * s, z * s, std::cos(h)};
}

struct Pose {
    const char* member;
    float axis[3];
    std::vector<std::pair<float, float>> degrees; // time, angle
};

struct Gesture {
    const char* file;
    const char* name;
    float end;
    float speed; // time units per millisecond
    bool loop;
    std::vector<Pose> poses;
    std::vector<std::pair<float, float>> rootHeight; // time, root y above the standing one
};

GestureTrack TrackOf(const Pose& pose) {
    GestureTrack track;
    track.joint = MemberIndex(pose.member);
    for (const auto& key : pose.degrees) {
        track.rotationKeys.push_back(
            Turn(key.first, pose.axis[0], pose.axis[1], pose.axis[2], key.second));
    }
    return track;
}

bool WriteGesture(const MkDataFolder& data, BodyInstance* body, const Gesture& g) {
    GestureSequence sequence;
    sequence.name = g.name;
    sequence.length = sequence.end = g.end;
    for (const Pose& pose : g.poses) {
        sequence.tracks.push_back(TrackOf(pose));
    }
    // The root moves last: a root track that comes first is not shown when the editor scrubs.
    if (!g.rootHeight.empty()) {
        GestureTrack root;
        root.joint = MemberIndex("center");
        root.rotationKeys.push_back(Turn(0.0f, 1.0f, 0.0f, 0.0f, 0.0f));
        for (const auto& key : g.rootHeight) {
            root.positionKeys.push_back(
                {key.first, 0.0f, STANDING_ROOT_Y + key.second, 0.0f, 0.0f});
        }
        sequence.tracks.push_back(root);
    }
    GesturePlayer player;
    player.body = body;
    player.sequence = &sequence;
    player.end = g.end;
    player.speed = g.speed;
    player.loop = g.loop ? 1 : 0;
    if (!GestureFile::Write(player, data.Path(g.file), false)) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", data.Path(g.file).c_str());
        return false;
    }
    return true;
}

std::vector<Gesture> Gestures() {
    const float X[3] = {1, 0, 0};
    const float Y[3] = {0, 1, 0};
    const float Z[3] = {0, 0, 1};
    (void)Y;
    auto pose = [](const char* member, const float axis[3],
                   std::vector<std::pair<float, float>> degrees) {
        return Pose{member, {axis[0], axis[1], axis[2]}, std::move(degrees)};
    };
    std::vector<Gesture> all;
    // Standing up from a slight crouch with the arms open, every member ending at rest.
    Gesture standUp{"debout.OrX", "debout", 10.0f, 0.01f, false, {}, {}};
    for (const char* member : MEMBERS) {
        const std::string m = member;
        float start = 0.0f;
        if (m == "cuisse-g" || m == "cuisse-d") {
            start = -30.0f;
        } else if (m == "jambe-g" || m == "jambe-d") {
            start = 45.0f;
        } else if (m == "pied-g" || m == "pied-d") {
            start = -15.0f;
        } else if (m == "ventre" || m == "dos") {
            start = -10.0f;
        }
        // The arms open to the sides and come down, so that it shows from the front too.
        const float side = m == "bras-g" ? 40.0f : m == "bras-d" ? -40.0f : 0.0f;
        if (side != 0.0f) {
            standUp.poses.push_back(pose(member, Z, {{0.0f, side}, {10.0f, 0.0f}}));
        } else if (m != "center") {
            standUp.poses.push_back(pose(member, X, {{0.0f, start}, {10.0f, 0.0f}}));
        }
    }
    all.push_back(standUp);
    all.push_back({"attente.OrX",
                   "attente",
                   40.0f,
                   0.01f,
                   true,
                   {pose("dos", Z, {{0, 0}, {10, 3}, {20, 0}, {30, -3}, {40, 0}}),
                    pose("dummy-tet", Y, {{0, 0}, {10, -10}, {20, 0}, {30, 10}, {40, 0}})},
                   {}});
    // The right arm (on -x) up beside the head, the forearm waving, and down again.
    all.push_back(
        {"Anims/Salut.OrX",
         "Salut",
         7.0f,
         0.004f,
         false,
         {pose("bras-d", Z, {{0, 0}, {1.5f, -150}, {5.5f, -150}, {7, 0}}),
          pose("avbras-d", Z,
               {{0, 0}, {1.5f, -20}, {2.5f, 25}, {3.5f, -25}, {4.5f, 25}, {5.5f, -20}, {7, 0}}),
          pose("dummy-tet", Z, {{0, 0}, {2, -10}, {5, -10}, {7, 0}})},
         {}});
    // A bow towards the viewer (-z), the arms hanging forward.
    all.push_back({"Anims/Courbette.OrX",
                   "Courbette",
                   7.0f,
                   0.004f,
                   false,
                   {pose("ventre", X, {{0, 0}, {3, -25}, {4, -25}, {7, 0}}),
                    pose("dos", X, {{0, 0}, {3, -25}, {4, -25}, {7, 0}}),
                    pose("dummy-tet", X, {{0, 0}, {3, -20}, {4, -20}, {7, 0}}),
                    pose("bras-g", X, {{0, 0}, {3, -30}, {4, -30}, {7, 0}}),
                    pose("bras-d", X, {{0, 0}, {3, -30}, {4, -30}, {7, 0}})},
                   {}});
    // The hips sway, the arms swing up in turn, the knees give: a loop.
    all.push_back(
        {"Anims/Danse.OrX",
         "Danse",
         7.0f,
         0.005f,
         true,
         {pose("bassin", Z, {{0, 0}, {1.75f, 10}, {3.5f, 0}, {5.25f, -10}, {7, 0}}),
          pose("dos", Z, {{0, 0}, {1.75f, -14}, {3.5f, 0}, {5.25f, 14}, {7, 0}}),
          pose("bras-g", Z, {{0, 30}, {1.75f, 120}, {3.5f, 30}, {5.25f, 60}, {7, 30}}),
          pose("bras-d", Z, {{0, -60}, {1.75f, -30}, {3.5f, -120}, {5.25f, -30}, {7, -60}}),
          pose("avbras-g", Z, {{0, 40}, {3.5f, 10}, {7, 40}}),
          pose("avbras-d", Z, {{0, -10}, {3.5f, -40}, {7, -10}})},
         {}});
    // A crouch, a jump with the arms up, and the landing.
    all.push_back(
        {"Anims/Saut.OrX",
         "Saut",
         7.0f,
         0.004f,
         false,
         {pose("cuisse-g", X, {{0, 0}, {1.5f, -50}, {2.5f, 0}, {4, 0}, {5, -50}, {7, 0}}),
          pose("cuisse-d", X, {{0, 0}, {1.5f, -50}, {2.5f, 0}, {4, 0}, {5, -50}, {7, 0}}),
          pose("jambe-g", X, {{0, 0}, {1.5f, 80}, {2.5f, 0}, {4, 0}, {5, 80}, {7, 0}}),
          pose("jambe-d", X, {{0, 0}, {1.5f, 80}, {2.5f, 0}, {4, 0}, {5, 80}, {7, 0}}),
          pose("pied-g", X, {{0, 0}, {1.5f, -30}, {2.5f, 20}, {4, 20}, {5, -30}, {7, 0}}),
          pose("pied-d", X, {{0, 0}, {1.5f, -30}, {2.5f, 20}, {4, 20}, {5, -30}, {7, 0}}),
          pose("bras-g", Z, {{0, 0}, {1.5f, 20}, {2.5f, 160}, {4, 160}, {5, 20}, {7, 0}}),
          pose("bras-d", Z, {{0, 0}, {1.5f, -20}, {2.5f, -160}, {4, -160}, {5, -20}, {7, 0}})},
         {{0, 0}, {1.5f, -18}, {2.5f, 10}, {3.25f, 30}, {4, 10}, {5, -18}, {7, 0}}});
    return all;
}

bool WriteGestures(const MkDataFolder& data) {
    EngineObject* skeleton = CreateEngineObject(MEMBER_COUNT, 0, 0, 0);
    if (!skeleton) {
        std::fprintf(stderr, "mkdata: no memory for the gestures' skeleton\n");
        return false;
    }
    for (int m = 0; m < MEMBER_COUNT; ++m) {
        CopyEngineName(skeleton->Nodes()[m].name, MEMBERS[m]);
        skeleton->AttachNode(&skeleton->Nodes()[m], nullptr);
    }
    std::unique_ptr<BodyInstance> body(BodyInstance::Create(skeleton));
    bool written = body && data.MakeFolder("Anims");
    for (const Gesture& g : Gestures()) {
        written = written && WriteGesture(data, body.get(), g);
    }
    body.reset();
    FreeEngineObject(skeleton);
    return written;
}

} // namespace

MKDATA_GENERATOR(WriteGestures);
