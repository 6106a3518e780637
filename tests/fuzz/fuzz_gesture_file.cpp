// Fuzzes the gesture-file reader: the bytes are written as a gesture file and read onto a body of
// six named members in a world, so that sound markers are read too. A sequence read is then
// played, posed, walked key by key, reduced, written and read back.
#include "core/MathTables.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GestureFile.h"
#include "core/scene/GestureKeyIterator.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/World.h"
#include "platform/window/MessageBox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* FUZZ_NODE_NAMES[] = {"bassin", "cuisse-g", "cuisse-d", "dos", "tete", "bras"};
constexpr uint32_t FUZZ_NODES = sizeof FUZZ_NODE_NAMES / sizeof FUZZ_NODE_NAMES[0];

struct Setup {
    Setup() {
        char pattern[] = "/tmp/zorvel-fuzz-XXXXXX";
        if (!::mkdtemp(pattern) || !InitMathTables()) {
            std::abort();
        }
        folder = pattern;
        OsSetMessageBoxAnswerer(
            [](const std::string&, const std::string&, unsigned) { return IDOK; });
        EngineObject* mesh = CreateEngineObject(FUZZ_NODES, FUZZ_NODES, 1, 0);
        if (!mesh) {
            std::abort();
        }
        for (uint32_t i = 0; i < FUZZ_NODES; ++i) {
            EngineNode& node = mesh->Nodes()[i];
            CopyEngineName(node.name, FUZZ_NODE_NAMES[i]);
            // Every member after the first hangs directly under node 0, and member i owns just
            // vertex i.
            mesh->AttachNode(&node, i ? &mesh->Nodes()[0] : nullptr);
            node.vertexCount = 1;
            node.firstVertex.Set(mesh->Vertices() + i);
        }
        // The body must be in the world before any file is read, and a negative index from
        // AddInstance means it was not added.
        body = BodyInstance::Create(mesh);
        if (!body || world.AddInstance(body) < 0) {
            std::abort();
        }
        world.dataFolder = folder + "\\";
        bank.Init(2, 2, &world);
    }
    ~Setup() {
        std::remove((folder + "/g.OrX").c_str());
        std::remove((folder + "/back.OrX").c_str());
        ::rmdir(folder.c_str());
    }

    std::string folder;
    // Declared before bank, which is given its address in Init, so the world is destroyed after
    // the bank.
    World world;
    BodyInstance* body = nullptr;
    GestureBank bank;
};

// Expects the player to be already attached to this sequence. It changes the sequence, because the
// key reduction works on the tracks in place.
void Exercise(Setup& setup, GesturePlayer& player, GestureSequence& sequence) {
    if (sequence.TrackCount() > static_cast<int>(FUZZ_NODES) || player.sequence != &sequence) {
        std::abort();
    }
    player.Start(100);
    // Ticks run 100, 150 and so on up to 350, six updates starting at the tick given to Start.
    for (uint32_t tick = 100; tick < 400; tick += 50) {
        player.Update(tick);
    }
    player.Stop();
    player.SetTime(3.0f);
    for (const GestureTrack& track : sequence.tracks) {
        // The key functions below take no track argument: they read the track selected here, so
        // this call must succeed before they are used.
        if (SelectGestureTrack(&player, track.joint)) {
            AxisAngle rotation;
            float position[4];
            // Runs one index past both ends on purpose: with four keys, i goes from -1 to 4, so
            // the out-of-range answers are exercised as well. With no keys it still asks for -1
            // and 0.
            for (int32_t i = -1; i <= GestureRotationKeyCount(); ++i) {
                GestureRotationKeyValue(rotation, i);
            }
            for (int32_t i = -1; i <= GesturePositionKeyCount(); ++i) {
                GesturePositionKeyValue(position, i);
            }
        }
    }
    // Reduction follows the key walk, so the walk sees the keys as read while the file written
    // below holds the reduced ones.
    for (GestureTrack& track : sequence.tracks) {
        ReduceRotationKeys(track, 0.99999f);
        ReducePositionKeys(track, 0.5f);
    }
    if (GestureFile::Write(player, setup.folder + "\\back", false)) {
        // A separate player takes the copy, so reading it back leaves the sequence of the first
        // player alone. The caller owns what Read returns, hence the delete.
        GesturePlayer again;
        again.body = setup.body;
        delete GestureFile::Read(again, setup.folder + "\\back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string path = setup.folder + "/g.OrX";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) {
        return 0;
    }
    // The bank keeps this player between inputs, so its body is set again and its sequence cleared
    // each time.
    GesturePlayer* player = setup.bank.Player(0);
    player->body = setup.body;
    std::unique_ptr<GestureSequence> sequence(GestureFile::Read(*player, setup.folder + "\\g"));
    if (sequence && player->sequence) {
        Exercise(setup, *player, *sequence);
    }
    // The unique_ptr frees the sequence on return, while the player lives on in the static setup;
    // without this it would carry a dangling pointer into the next input.
    player->sequence = nullptr;
    return 0;
}
