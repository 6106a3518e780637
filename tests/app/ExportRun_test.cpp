// The DDE road end to end on the real editor and the default data: a layer file named through
// zorvel-dde leaves a save file, a VRML world and its JPEG in the output folder; the world reads
// in an independent parser (tovrmlx3d, Debian's view3dscene) without a warning; opened again
// (through the save data it embeds) and saved, it gives the same save file byte for byte.
#include "tests/app/EditorRun.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using ExportRun = editor_run::EditorRun;

constexpr const char* PARSER = "/usr/bin/tovrmlx3d";

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ExportRun, ALayerThroughDdeIsSavedExportedAndReadsBackTheSame) {
    // The output folder starts empty, whatever earlier runs left in the default data.
    const fs::path avatars = data / "Avatars";
    fs::remove_all(avatars);
    fs::create_directory(avatars);
    editor = Spawn({folder + "/bin/Zorvel"}, folder + "/stdout.txt", folder + "/stderr.txt");
    ASSERT_GT(editor, 0);
    ASSERT_TRUE(WaitForSocket(std::chrono::seconds(30))) << Read("stderr.txt");

    const std::string layer =
        "\"" + OsToSystemPath((data / "Collections" / "Tunique.SAP").string()) + "\"";
    ASSERT_EQ(Client({"creationVRML", "advise", layer}), 0) << Read("client-err.txt");
    EXPECT_NE(Read("client-err.txt").find("saved and exported as Tunique"), std::string::npos);
    std::vector<std::string> files = Names(avatars);
    ASSERT_EQ(files.size(), 3u) << Read("stderr.txt");
    EXPECT_EQ(files[0], "Tunique.sav");
    EXPECT_EQ(files[1], "tunique.wrl");
    const std::string texture = files[2];
    EXPECT_EQ(texture.compare(0, 8, "tunique_"), 0) << texture;
    EXPECT_EQ(Bytes(avatars / texture).substr(0, 2), "\xFF\xD8"); // a JPEG stream

    const std::string save = Bytes(avatars / "Tunique.sav");
    EXPECT_NE(save.find("SAP,Collections\\Tunique.SAP\r\n"), std::string::npos) << save;
    const std::string world = Bytes(avatars / "tunique.wrl");
    EXPECT_EQ(world.compare(0, 16, "#VRML V2.0 utf8\n"), 0);
    EXPECT_NE(world.find("url \"" + texture + "\""), std::string::npos);
    EXPECT_NE(world.find("\n#[ZORVEL]\n#[TYPE]\n#Orvi-SaveFile\n"), std::string::npos);

    if (::access(PARSER, X_OK) == 0) {
        const std::string command = std::string(PARSER) + " '" +
                                    (avatars / "tunique.wrl").string() + "' > '" + folder +
                                    "/parsed.x3dv' 2> '" + folder + "/parser.log'";
        EXPECT_EQ(std::system(command.c_str()), 0) << Read("parser.log");
        EXPECT_EQ(Read("parser.log"), "");
        EXPECT_NE(Read("parsed.x3dv").find("IndexedFaceSet"), std::string::npos);
        EXPECT_NE(Read("parsed.x3dv").find(texture), std::string::npos);
    } else {
        ADD_FAILURE() << "tovrmlx3d (Debian package view3dscene) is not installed: the world is "
                         "not checked by an independent parser";
    }

    // Opened again through the save data it embeds, and saved under its own name: the same
    // save file, a new texture in place of the old one.
    const std::string reopen = "\"" + OsToSystemPath((avatars / "tunique.wrl").string()) + "\"";
    ASSERT_EQ(Client({"creationVRML", "advise", reopen}), 0) << Read("client-err.txt");
    files = Names(avatars);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(Bytes(avatars / "Tunique.sav"), save);
    EXPECT_NE(files[2], texture);

    // A save that cannot be written is answered as a failure.
    fs::remove_all(avatars);
    EXPECT_EQ(Client({"creationVRML", "advise", layer}), 3);
    EXPECT_NE(Read("client-err.txt").find("the save or the export as Tunique failed"),
              std::string::npos);

    EXPECT_EQ(Client({"quitte", "advise", "now"}), 0) << Read("client-err.txt");
    const int status = WaitFor(editor, std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "still running";
    editor = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read("stderr.txt");
}

} // namespace
