// Fuzzes the layer-file reader through the file manager: every input is loaded as a layer file
// (its Level places it among three fixed layers, its body wears elements, paints textures and
// builds a menu entry), and the layer list must stay sorted and linked both ways. The inputs go
// to one private folder that is removed at exit.
#include "tests/fuzz/FuzzLayers.h"

#include <cstdint>
#include <string>

namespace {

constexpr const char* SCENE = "[TYPE]\nSCENE\n[FileMan]\nLevel,0:100\nMenu,1\nLevel,-1\nMenu,2\n"
                              "NoAlpha,5\nNoMenu,7\n[TEX-LIST]\n1,Skin\n2,Face\n3,Hair\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzLayers layers(SCENE, {"0", "10", "50"}, "[TXQ]\n1,a.tga\n[BANK]\nshirt\n", true);
    layers.LoadFixed();
    const std::string input = layers.folder + "/input.sap";
    if (WriteFuzzFile(input, std::string(reinterpret_cast<const char*>(data), size))) {
        layers.files->LoadLayer(OsToSystemPath(input), true);
    }
    layers.Check();
    layers.UnloadAll();
    return 0;
}
