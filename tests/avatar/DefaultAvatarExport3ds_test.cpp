// The default avatar exported as 3DS and read back by lib3ds and by another reader (assimp):
// the same meshes, faces and material as the avatar has.
#include "anim/vrml/ExportAtlas.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/SceneExporter.h"
#include "tests/avatar/DefaultData.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <unistd.h>

namespace {

// Returns what the command writes to standard output. The exit status is dropped and a failed
// popen also gives an empty string, so callers can judge only by the text.
std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            // A read may fill only part of the buffer, which has no terminator, so exactly the
            // bytes read are appended.
            output.append(buffer.data(), got);
        }
        ::pclose(pipe);
    }
    return output;
}

// The first number after label in assimp's report; -1 when it is not there.
long AssimpCount(const std::string& report, const std::string& label) {
    std::smatch match;
    // The label goes into the pattern unescaped, so it must hold no regex special characters;
    // "Faces:   12" with label "Faces" yields 12.
    if (std::regex_search(report, match, std::regex(label + ":\\s*([0-9]+)"))) {
        return std::stol(match[1]);
    }
    return -1;
}

TEST(DefaultAvatarExport3ds, ReadsBackWithTheAvatarsMeshesAndFaces) {
    DefaultData data;
    data.Start();
    ASSERT_NE(data.builder, nullptr);
    const BodyInstance* body = data.builder->AvatarBody();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->mesh, nullptr);
    // Only nodes with faces are counted, since a node without any is not expected to come back as
    // a mesh.
    uint32_t meshedNodes = 0;
    for (uint32_t i = 0; i < body->mesh->nodeCount; ++i) {
        meshedNodes += body->mesh->Nodes()[i].faceCount > 0 ? 1 : 0;
    }
    // Noted before the export, to check afterwards that exporting left the avatar's own mesh as it
    // was.
    const uint32_t sourceVertices = body->mesh->vertexCount;
    const float firstX = body->mesh->Vertices()[0].x;

    TempFolder folder;
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(folder.File("").c_str()), 0);
    SceneExporter exporter;
    ExportAtlas atlas;
    const bool exported = exporter.Export(body, OsToSystemPath(folder.File("avatar.3ds")),
                                          OsToSystemPath(folder.File("avatar.jpg")), 512, 512,
                                          &atlas);
    // The working directory belongs to the whole process, so it is restored before the export's
    // result is asserted: a failed assertion returns at once.
    ASSERT_EQ(::chdir(cwd), 0);
    ASSERT_TRUE(exported);
    EXPECT_EQ(body->mesh->vertexCount, sourceVertices);
    EXPECT_FLOAT_EQ(body->mesh->Vertices()[0].x, firstX);

    std::unique_ptr<Lib3dsFile, void (*)(Lib3dsFile*)> file(
        lib3ds_file_load(folder.File("avatar.3ds").c_str()), lib3ds_file_free);
    ASSERT_NE(file, nullptr);
    uint32_t meshes = 0;
    uint32_t faces = 0;
    for (const Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next) {
        ++meshes;
        faces += mesh->faces;
    }
    EXPECT_EQ(meshes, meshedNodes);
    EXPECT_EQ(faces, body->mesh->faceCount);

    // The shell's "command -v" prints nothing for an unknown program. The skip comes after the
    // lib3ds checks, so those run either way.
    if (RunCommand("command -v assimp").empty()) {
        GTEST_SKIP() << "assimp is not installed";
    }
    // Standard error is merged in so that assimp's complaints show in the failure message; a
    // report without a label gives -1, which matches no count.
    const std::string report = RunCommand("assimp info '" + folder.File("avatar.3ds") + "' --raw 2>&1");
    EXPECT_EQ(AssimpCount(report, "Meshes"), static_cast<long>(meshedNodes)) << report;
    EXPECT_EQ(AssimpCount(report, "Faces"), static_cast<long>(body->mesh->faceCount)) << report;
    EXPECT_EQ(AssimpCount(report, "Materials"), 1) << report;
}

} // namespace
