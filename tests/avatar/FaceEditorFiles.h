// Grid files and pictures for the face editor tests, written into a private folder.
#pragma once

#include "core/PlanarImage.h"
#include "tests/core/TempFolder.h"

#include <string>

namespace face_files {

constexpr const char* GRID_HEADER = "[TYPE]\nDeformer\n[VERSION]\n1.0\n[CREATOR]\nOrvi-GridMaker\n";

// One square over the whole canvas, photo position = target position: two faces whose edges
// start at the three corners each (the warp takes the first vertex of every edge).
inline std::string IdentityGrid(const std::string& zones = std::string()) {
    return std::string(GRID_HEADER) +
           "[Infos]\nnbVertices,4\nnbEdges,6\nnbFaces,2\n"
           "[Vertices]\n0,0,0,0\n256,0,256,0\n256,256,256,256\n0,256,0,256\n"
           "[Edges]\n0,1,1\n1,2,1\n2,0,1\n2,3,1\n3,0,1\n0,2,1\n"
           "[Faces]\n0,1,2,1\n3,4,5,1\n" +
           zones;
}

// The path in the editor's own form, '\\' between folders.
inline std::string EditorPath(std::string path) {
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

inline std::string WriteText(const TempFolder& folder, const std::string& name,
                             const std::string& text) {
    EXPECT_TRUE(WriteBytes(folder.File(name), text));
    return EditorPath(folder.File(name));
}

// A w x h TGA filled with one colour, or split into a left and a right colour.
inline std::string WritePicture(const TempFolder& folder, const std::string& name, int w, int h,
                                const uint8_t left[3], const uint8_t right[3]) {
    PlanarImage image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = x < w / 2 ? left : right;
            const size_t k = size_t(y) * size_t(w) + size_t(x);
            image.PlaneR[k] = c[0];
            image.PlaneG[k] = c[1];
            image.PlaneB[k] = c[2];
            image.PlaneA[k] = 255;
        }
    }
    EXPECT_TRUE(image.SaveTGA(EditorPath(folder.File(name))));
    return EditorPath(folder.File(name));
}

} // namespace face_files
