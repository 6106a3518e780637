// Bodies, sequences and recorders for the gesture tests: a body of named members, tracks made
// from short key lists, a sound back-end and a listener that record what reaches them.
#pragma once

#include "MeshFixture.h"
#include "core/MathTables.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/SceneController.h"
#include "platform/os/Sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gesture_fixture {

struct MeshDeleter {
    void operator()(EngineObject* mesh) const { FreeEngineObject(mesh); }
};

// A body whose node i is named names[i]; node 0 is the root and every other node hangs from it.
class PosedBody {
  public:
    explicit PosedBody(const std::vector<std::string>& names) {
        EXPECT_TRUE(InitMathTables());
        std::vector<mesh_fixture::NodeSpec> specs;
        for (size_t i = 0; i < names.size(); ++i) {
            specs.push_back(
                {names[i].c_str(), i == 0 ? -1 : 0, Vector3(0, 0, 0), {Vector3(0, 1, 0)}, 0});
        }
        mesh.reset(mesh_fixture::BuildMesh(specs));
        body.reset(BodyInstance::Create(mesh.get()));
        EXPECT_TRUE(body);
    }
    // Root "bassin" and members "m1" .. "m<count - 1>".
    static std::vector<std::string> Names(int count) {
        std::vector<std::string> names{"bassin"};
        for (int i = 1; i < count; ++i) {
            names.push_back("m" + std::to_string(i));
        }
        return names;
    }

    BodyNode& Node(int i) { return body->nodes[i]; }

    std::unique_ptr<EngineObject, MeshDeleter> mesh;
    std::unique_ptr<BodyInstance> body;
};

inline GestureTrack PositionTrack(int joint, const std::vector<GestureKey>& keys) {
    GestureTrack track;
    track.joint = joint;
    track.positionKeys = keys;
    return track;
}

// A sequence from 0 to end (length end) with the given tracks.
inline std::unique_ptr<GestureSequence> MakeSequence(float end, std::vector<GestureTrack> tracks) {
    auto sequence = std::make_unique<GestureSequence>();
    sequence->name = "test";
    sequence->length = end;
    sequence->end = end;
    sequence->tracks = std::move(tracks);
    return sequence;
}

class RecordingSound final : public OsSoundBackend {
  public:
    RecordingSound() { OsSetSoundBackend(this); }
    ~RecordingSound() override { OsSetSoundBackend(nullptr); }
    void Purge() override {}
    bool PlayFile(const std::string& path) override {
        played.push_back(path);
        return true;
    }
    std::vector<std::string> played;
};

struct Message {
    uint32_t id;
    MsgParam p1;
    MsgParam p2;
};

class RecordingListener final : public SceneController {
  public:
    RecordingListener() : SceneController(nullptr) {}
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override {
        messages.push_back({id, p1, p2});
        return 1;
    }
    std::vector<Message> messages;
};

} // namespace gesture_fixture
