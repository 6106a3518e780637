// Fuzzes the save-file reader through the file manager: every input is read as a save file
// over four loaded layers (which its lines may clear, keep, reload and edit), the layer list
// must stay sorted and linked both ways, and what is written then must read back and write
// again to the same bytes. The inputs go to one private folder that is removed at exit.
#include "tests/fuzz/FuzzLayers.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* SCENE = "[TYPE]\nSCENE\n[FileMan]\nLevel,0:100\nMenu,1\nNoRemove,50\n"
                              "NoSave,70\n[TEX-LIST]\n1,Skin\n2,Face\n";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzLayers layers(SCENE, {"0", "10", "50", "70"}, "[TXQ]\n1,a.tga\n", false);
    FileMan& files = *layers.files;
    files.dataFolder = OsToSystemPath(layers.folder) + "\\";
    layers.LoadFixed();
    const std::string input = layers.folder + "/input.sav";
    if (WriteFuzzFile(input, std::string(reinterpret_cast<const char*>(data), size))) {
        files.ReadSaveFile(OsToSystemPath(input));
    }
    layers.Check();
    // What is written reads back as it was.
    const std::string first = layers.folder + "/first.sav";
    const std::string second = layers.folder + "/second.sav";
    if (files.WriteSaveFile(OsToSystemPath(first)) && files.ReadSaveFile(OsToSystemPath(first))) {
        layers.Check();
        if (!files.WriteSaveFile(OsToSystemPath(second)) || ReadFile(first) != ReadFile(second)) {
            std::abort();
        }
    }
    layers.UnloadAll();
    files.sex.clear();
    return 0;
}
