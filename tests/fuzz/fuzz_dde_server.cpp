// Fuzzes the DDE server's message reading: the input is what one peer sends, served frame by
// frame through the editor's DDE server acting on a checker in place of the editor. Every
// answer must be a well-formed reply, and no path the server hands on may keep a '/' or a
// control character, nor a save name a separator.
#include "app/DdeServer.h"
#include "platform/dde/DdeWire.h"
#include "platform/dde/Dde_local.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

bool Clean(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '/') {
            return false;
        }
    }
    return true;
}

class CheckingEditor : public DdeEditorLink {
  public:
    bool HasAvatarBuilder() override { return true; }
    void OpenByExtension(const std::string& path) override {
        if (!Clean(path)) {
            std::abort();
        }
    }
    DdeSaveOutcome SaveAndExport(const std::string& baseName) override {
        if (!Clean(baseName) || baseName.find('\\') != std::string::npos || baseName.empty()) {
            std::abort();
        }
        return DdeSaveOutcome::Done;
    }
    void Quit() override {}
    void RecordError(const std::string&) override {}
};

// A private runtime and working folder, so that the socket and the transcript stay there.
struct Setting {
    Setting() {
        char pattern[] = "/tmp/zorvel-fuzz-dde-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::abort();
        }
        folder = pattern;
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        ownFolder = std::filesystem::current_path();
    }
    ~Setting() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::filesystem::path ownFolder; // where the fuzzer keeps its findings
    CheckingEditor editor;
    DdeServer server{&editor};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting setting;
    std::filesystem::current_path(setting.folder); // the transcript goes there
    DdeServer& server = setting.server;
    if (!server.Running()) {
        server.Start();
    }
    DdeInstanceState* state = DdeFindInstance(server.instance);
    if (!state) {
        std::abort();
    }
    DdePeer peer;
    peer.in.assign(reinterpret_cast<const char*>(data), size);
    size_t before = peer.in.size() + 1;
    while (!peer.broken && !peer.closeWhenSent && !state->ending && peer.in.size() < before) {
        before = peer.in.size();
        DdeServeFrames(*state, peer);
    }
    DdeNotifyDisconnect(*state, peer);
    const DdeInstance id = state->id;
    if (state->ending) {
        DdeReleaseInstance(id); // "quitte" stopped the server
    }
    size_t at = 0;
    while (at < peer.out.size()) {
        DdeFrame reply;
        size_t used = 0;
        const DdeParse result =
            DdeParseFrame(reinterpret_cast<const uint8_t*>(peer.out.data()) + at,
                          peer.out.size() - at, reply, used);
        if (result != DdeParse::Frame || reply.kind != DDE_WIRE_REPLY) {
            std::abort();
        }
        at += used;
    }
    std::filesystem::current_path(setting.ownFolder);
    return 0;
}
