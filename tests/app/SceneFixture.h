// What the scene-loading tests share: a scratch folder for scene descriptions, and a recording
// world: a real World whose mesh importer, material table and gesture bank are fakes that note
// every call in order, so a test sees what the loader asked of the world.
#pragma once

#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/World.h"
#include "core/scene/WorldGestureBank.h"
#include "core/scene/WorldServices.h"
#include "platform/os/Paths.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace scene_fixture {

class ScratchFolder {
  public:
    ScratchFolder() {
        char pattern[] = "/tmp/zorvel-scene-XXXXXX";
        if (::mkdtemp(pattern)) {
            path = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes the file (folders made as needed); returns its path in the system's form.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(path) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return System(name);
    }
    // The folder ("") or a file below it in the system's form.
    std::string System(const std::string& name = std::string()) const {
        return OsToSystemPath(path) + "\\" + name;
    }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(std::filesystem::path(path) / name);
    }

    std::string path;
};

// A scene description with the given sections after its header.
inline std::string Scene(const std::string& sections) {
    return "[TYPE]\r\nSCENE\r\n" + sections;
}

// Plays nothing: its players only record how they were set up.
class RecordingBank : public WorldGestureBank {
  public:
    explicit RecordingBank(std::vector<std::string>* calls) : calls(calls) {
        sequence.length = 10.0f;
        sequence.end = 10.0f;
    }
    GesturePlayer* LoadFile(BodyInstance* target, const std::string& path) override {
        calls->push_back("anim " + std::string(target ? target->name : "-") + " " + path);
        players.push_back(std::make_unique<GesturePlayer>());
        GesturePlayer* player = players.back().get();
        player->body = target;
        player->sequence = &sequence;
        return player;
    }
    void FreePlayer(GesturePlayer*) override {}
    void FreePlayersOfBody(BodyInstance*) override {}
    void Clear() override { players.clear(); }
    void AdvancePlaying(uint32_t) override {}

    std::vector<std::string>* calls;
    GestureSequence sequence;
    std::vector<std::unique_ptr<GesturePlayer>> players;
};

// Installs the fakes for its lifetime; worlds must be made while it stands.
class RecordingWorld {
  public:
    RecordingWorld() : saved(GetWorldServices()) {
        WorldServices services;
        services.importMesh = [this](const std::string& path, bool weld) -> EngineObject* {
            calls.push_back("import " + path + (weld ? " weld" : ""));
            if (missing.count(GetFileTitle(path))) {
                return nullptr;
            }
            // One root node off the origin, so that placing it is visible.
            return mesh_fixture::BuildMesh({{"root", -1, Vector3(1, 2, 3), {Vector3(0, 0, 0)}, 1}});
        };
        services.setTextureFolder = [](const std::string&) {};
        services.addTexturedMaterial = [this](const std::string& name, int grey,
                                              const std::string& texture) {
            calls.push_back("material " + name + " " + std::to_string(grey) + " " + texture);
            return 7;
        };
        services.createGestureBank = [this](World*) -> std::unique_ptr<WorldGestureBank> {
            auto bank = std::make_unique<RecordingBank>(&calls);
            this->bank = bank.get();
            return bank;
        };
        SetWorldServices(services);
    }
    ~RecordingWorld() { SetWorldServices(saved); }
    RecordingWorld(const RecordingWorld&) = delete;
    RecordingWorld& operator=(const RecordingWorld&) = delete;

    static std::string GetFileTitle(const std::string& path) {
        std::string name = path.substr(path.find_last_of("\\/") + 1);
        return name.substr(0, name.rfind('.'));
    }

    std::vector<std::string> calls;
    std::set<std::string> missing; // titles whose import fails
    RecordingBank* bank = nullptr; // of the last world made

  private:
    WorldServices saved;
};

// The objects of the display list by name, in order.
inline std::vector<std::string> Shown(const World& world) {
    std::vector<std::string> names;
    for (BodyInstance* const* entry = world.DisplayList(); *entry; ++entry) {
        names.push_back((*entry)->name);
    }
    return names;
}

} // namespace scene_fixture
