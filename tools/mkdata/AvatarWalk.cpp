// "marche.OrX", the walking gesture the avatar builder loads for the avatar: the thighs and
// arms swing in opposition and the knees bend on the way forward, over one looping stride.
// It is written through the editor's own gesture writer, on a skeleton that carries only the
// member names the gesture animates.
#include "tools/mkdata/MkData.h"

#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureFile.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr float STRIDE_LENGTH = 40.0f; // sequence time units: two seconds at the default speed
constexpr int STRIDE_KEYS = 8; // keys per stride, the last one closing the loop
constexpr float DEGREES_TO_HALF_RADIANS = 3.14159265f / 360.0f;

// A member the walk moves: it swings about the x axis by amplitude degrees, shifted by phase
// (a share of the stride) and offset by bias degrees.
struct Swing {
    const char* member;
    float amplitude;
    float phase;
    float bias;
};

const Swing WALK[] = {
    {"cuisse-g", 25.0f, 0.0f, 0.0f},  {"cuisse-d", 25.0f, 0.5f, 0.0f},
    {"jambe-g", 20.0f, 0.25f, 20.0f}, {"jambe-d", 20.0f, 0.75f, 20.0f},
    {"bras-g", 18.0f, 0.5f, 0.0f},    {"bras-d", 18.0f, 0.0f, 0.0f},
};
constexpr int WALK_MEMBERS = sizeof WALK / sizeof WALK[0];

bool WriteAvatarWalk(const MkDataFolder& data) {
    EngineObject* skeleton = CreateEngineObject(WALK_MEMBERS, 0, 0, 0);
    if (!skeleton) {
        std::fprintf(stderr, "mkdata: no memory for the walk's skeleton\n");
        return false;
    }
    for (int m = 0; m < WALK_MEMBERS; ++m) {
        CopyEngineName(skeleton->Nodes()[m].name, WALK[m].member);
        skeleton->AttachNode(&skeleton->Nodes()[m], nullptr);
    }
    std::unique_ptr<BodyInstance> body(BodyInstance::Create(skeleton));
    GestureSequence walk;
    walk.length = STRIDE_LENGTH;
    walk.end = STRIDE_LENGTH;
    for (int m = 0; m < WALK_MEMBERS; ++m) {
        GestureTrack track;
        track.joint = m;
        for (int k = 0; k <= STRIDE_KEYS; ++k) {
            const float share = static_cast<float>(k) / STRIDE_KEYS;
            const float degrees =
                WALK[m].bias + WALK[m].amplitude * std::sin(6.2831853f * (share + WALK[m].phase));
            const float half = degrees * DEGREES_TO_HALF_RADIANS;
            track.rotationKeys.push_back(
                {share * STRIDE_LENGTH, std::sin(half), 0.0f, 0.0f, std::cos(half)});
        }
        walk.tracks.push_back(track);
    }
    GesturePlayer player;
    player.body = body.get();
    player.sequence = &walk;
    player.end = STRIDE_LENGTH;
    player.loop = 1;
    player.speed = GESTURE_DEFAULT_SPEED;
    walk.name = "marche";
    const bool written = GestureFile::Write(player, data.Path("marche.OrX"), false);
    body.reset();
    FreeEngineObject(skeleton);
    if (!written) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", data.Path("marche.OrX").c_str());
    }
    return written;
}

} // namespace

MKDATA_GENERATOR(WriteAvatarWalk);
