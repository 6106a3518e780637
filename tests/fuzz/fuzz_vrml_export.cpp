// Fuzzes the export's fields and named values: a small avatar with a bound gesture is exported
// through each input as its template, into a private folder that is emptied after each input
// and removed at exit. The post-processing is not run: it would start programs.
#include "anim/vrml/JointNameMap.h"
#include "anim/vrml/TemplateExporter.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

class FuzzFolder {
  public:
    FuzzFolder() {
        char pattern[] = "/tmp/zorvel-fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::abort();
        }
        path = pattern;
    }
    ~FuzzFolder() {
        Empty();
        ::rmdir(path.c_str());
    }

    void Empty() const {
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    std::remove((path + "/" + name).c_str());
                }
            }
            ::closedir(dir);
        }
    }

    std::string path;
};

// "bassin" with two members below it, one without vertices; every node has a face.
EngineObject* BuildAvatar() {
    EngineObject* mesh = CreateEngineObject(3, 3, 1, 2);
    if (!mesh) {
        std::abort();
    }
    static const char* const names[] = {"bassin", "cuisse-g", "dos"};
    EngineNode* nodes = mesh->Nodes();
    EngineVertex* vertices = mesh->Vertices();
    EngineFace* faces = mesh->Faces();
    for (int i = 0; i < 3; i++) {
        CopyEngineName(nodes[i].name, names[i]);
        nodes[i].pivot[1] = static_cast<float>(i * 10);
        mesh->AttachNode(&nodes[i], i ? &nodes[0] : nullptr);
        vertices[i] = EngineVertex{static_cast<float>(i), 1.0f, -2.0f, static_cast<uint32_t>(i)};
    }
    nodes[0].vertexCount = 2;
    nodes[0].firstVertex.Set(&vertices[0]);
    nodes[1].vertexCount = 1;
    nodes[1].firstVertex.Set(&vertices[2]);
    for (int f = 0; f < 2; f++) {
        faces[f].corner[0].vertex = 0;
        faces[f].corner[1].vertex = 1;
        faces[f].corner[2].vertex = 2;
        faces[f].uv[4] = static_cast<float>(f);
    }
    return mesh;
}

// Nested loops may ask for more passes than a run can finish, which is no fault; included
// files could name a device that never ends.
bool Bounded(const std::string& text) {
    size_t loops = 0;
    for (const char* word : {"REPEAT", "WHILE"}) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            loops++;
        }
    }
    return loops <= 2 && text.find("MAX") == std::string::npos &&
           text.find("INCLUDECOMMENT") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static EngineObject* mesh = BuildAvatar();
    static BodyInstance* body = BodyInstance::Create(mesh);
    static GestureSequence sequence;
    static GesturePlayer player;
    static const JointNameMap map;
    if (!body || size > 8192) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!Bounded(text)) {
        return 0;
    }
    if (!player.sequence) {
        sequence.name = "\\gest\\wave.orx";
        sequence.end = 10;
        sequence.tracks.resize(1);
        sequence.tracks[0].joint = 1;
        sequence.tracks[0].positionKeys = {{2, 1, 2, 3, 0}, {10, 0, 0, 0, 0}};
        sequence.tracks[0].rotationKeys = {{0, 0, 0, 0, 1}};
        player.BindSequence(&sequence);
        player.SetDuration(2.0f);
    }
    const std::string templatePath = folder.path + "/template";
    if (FILE* f = std::fopen(templatePath.c_str(), "wb")) {
        const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (std::fclose(f) == 0 && written) {
            GesturePlayer* slots[VRML_GESTURE_SLOTS] = {&player};
            VrmlTemplateExporter exporter;
            exporter.SetTemplatePath(templatePath);
            exporter.BindGestures(&map, slots);
            if (!exporter.Export(body, folder.path + "/out.wrl", "ava.jpg", 512, 512, nullptr)) {
                std::abort();
            }
        }
    }
    folder.Empty();
    return 0;
}
