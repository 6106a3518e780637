// Loading planar images by the naming rules: "-G" colour files with "-A" alpha files in PCX,
// then in TGA, then the PCX of the name, then the file asked for.
#include "core/PlanarImage.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/ImageFolder.h"

#include <functional>
#include <map>

namespace {

using testimg::Bytes;
using testimg::Picture;
using testimg::Solid;

// Every file form of the request "skin.tga", each of its own colour (alpha files: own grey).
const std::map<std::string, std::function<Bytes()>>& Forms() {
    // Built on first use and shared by the tests. The entries are functions, so a file's bytes are
    // made only when a case writes it. Red tells which colour file was loaded (10, 20, 30 or 40),
    // and the alpha files have values of their own.
    static const std::map<std::string, std::function<Bytes()>> forms = {
        {"skin-G.PCX", [] { return testimg::Pcx8(Solid(4, 2, 10, 0, 0)); }},
        {"skin-A.PCX", [] { return testimg::Pcx8(Solid(4, 2, 11, 11, 11), true); }},
        {"skin-G.TGA",
         [] { return testimg::Tga(Solid(4, 2, 20, 0, 0), testimg::TGA_MAPPED, 8, true); }},
        {"skin-A.TGA",
         [] { return testimg::Tga(Solid(4, 2, 21, 0, 0), testimg::TGA_GREY, 8, false); }},
        {"skin.PCX", [] { return testimg::Pcx24(Solid(4, 2, 30, 0, 0)); }},
        {"skin.tga",
         [] { return testimg::Tga(Solid(4, 2, 40, 0, 0, 41), testimg::TGA_TRUE, 32, false); }},
        // Forms that must not be taken.
        {"wrongsize-A.PCX", [] { return testimg::Pcx8(Solid(2, 2, 12, 12, 12), true); }},
        {"truecolour-G.PCX", [] { return testimg::Pcx24(Solid(4, 2, 13, 0, 0)); }},
    };
    return forms;
}

// One folder content and the pixel it must produce. The first name of a pair is a key of Forms,
// the second the name on disk; they differ where an unsuitable file poses as a proper one. An
// alpha of 255 means that no alpha was loaded.
struct NamingCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files; // file written, under which name
    uint8_t red;
    uint8_t alpha;
};

class PlanarImageLoad : public ImageFolder {};

// A colour file takes alpha only from its own format: "skin-G.PCX" beside "skin-A.TGA" gives 255,
// not 21. An alpha file without its colour file is passed over. An alpha file of the wrong size
// rejects the whole pair, so the search goes on to later names and does not settle for opaque
// colour.
TEST_F(PlanarImageLoad, NamingPrecedence) {
    const NamingCase cases[] = {
        {"PCX pair first",
         {{"skin-G.PCX", "skin-G.PCX"},
          {"skin-A.PCX", "skin-A.PCX"},
          {"skin-G.TGA", "skin-G.TGA"},
          {"skin-A.TGA", "skin-A.TGA"},
          {"skin.PCX", "skin.PCX"},
          {"skin.tga", "skin.tga"}},
         10,
         11},
        {"PCX colour without alpha is opaque",
         {{"skin-G.PCX", "skin-G.PCX"}, {"skin-A.TGA", "skin-A.TGA"}, {"skin.tga", "skin.tga"}},
         10,
         255},
        {"TGA pair",
         {{"skin-A.PCX", "skin-A.PCX"},
          {"skin-G.TGA", "skin-G.TGA"},
          {"skin-A.TGA", "skin-A.TGA"},
          {"skin.PCX", "skin.PCX"}},
         20,
         21},
        {"TGA colour without alpha",
         {{"skin-G.TGA", "skin-G.TGA"}, {"skin.PCX", "skin.PCX"}},
         20,
         255},
        {"PCX of the name", {{"skin.PCX", "skin.PCX"}, {"skin.tga", "skin.tga"}}, 30, 255},
        {"the file itself", {{"skin.tga", "skin.tga"}}, 40, 41},
        {"alpha of another size falls through",
         {{"skin-G.PCX", "skin-G.PCX"},
          {"wrongsize-A.PCX", "skin-A.PCX"},
          {"skin.tga", "skin.tga"}},
         40,
         41},
        {"true-colour -G file falls through",
         {{"truecolour-G.PCX", "skin-G.PCX"}, {"skin.PCX", "skin.PCX"}},
         30,
         255},
        {"names in any case", {{"skin-G.PCX", "SKIN-g.pcx"}, {"skin-A.PCX", "Skin-a.Pcx"}}, 10, 11},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty folder: a file left from an earlier case could rank higher and
        // win.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [form, as] : c.files) {
            // A form name that is not in the map makes at() throw, so a misspelt case fails and is
            // not skipped.
            ASSERT_TRUE(testimg::WriteFile(HostPath(as), Forms().at(form)()));
        }
        PlanarImage image;
        ASSERT_TRUE(image.LoadUncached(SystemPath("skin.tga")));
        // Fatal checks, because the loop below reads 4 * 2 pixels and must not run on planes of
        // another size.
        ASSERT_EQ(4, image.Width);
        ASSERT_EQ(2, image.Height);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(c.red, image.PlaneR[k]);
            EXPECT_EQ(c.alpha, image.PlaneA[k]);
        }
    }
}

TEST_F(PlanarImageLoad, NothingToLoadLeavesTheImage) {
    PlanarImage image;
    // Known contents, so that a failed load can be seen to have changed neither the size nor the
    // pixels.
    ASSERT_TRUE(image.Create(2, 2, true, 1, 2, 3, 4));
    EXPECT_FALSE(image.LoadUncached(SystemPath("skin.tga")));
    EXPECT_EQ(2, image.Width);
    EXPECT_EQ(1, image.PlaneR[0]);

    // A colour file of another kind is refused before the image is touched.
    ASSERT_TRUE(testimg::WriteFile(HostPath("rgb-G.PCX"), testimg::Pcx24(Solid(3, 3, 9, 9, 9))));
    // The alpha path comes first and the colour path second. The colour file is 3 x 3, so a width
    // of 3 afterwards would show that the image had been resized before the refusal.
    EXPECT_FALSE(image.DecodePair(SystemPath("rgb-A.PCX"), SystemPath("rgb-G.PCX")));
    EXPECT_EQ(2, image.Width);
    // So is a file that opens but does not decode.
    ASSERT_TRUE(testimg::WriteFile(HostPath("bad.tga"), Bytes(30, 0)));
    EXPECT_FALSE(image.DecodeFile(SystemPath("bad.tga")));
    EXPECT_EQ(2, image.Width);
}

TEST_F(PlanarImageLoad, DecodeFileByFormat) {
    // Solid supplies the size and the bytes are then replaced, four per pixel. The alphas 7 and 9
    // tell a format that stores alpha from those that come back opaque.
    const Picture colours = [] {
        Picture p = Solid(2, 1, 0, 0, 0);
        p.rgba = {200, 100, 50, 7, 0x84, 0, 0xFF, 9};
        return p;
    }();
    // Only the 32-bit TGA returns the alphas. At 16 bits a component keeps 5 bits, and its top
    // bits refill the low ones: 200 becomes 25, then 25 * 8 + 6 = 206, and 100 becomes 12, then
    // 99. 0x84 and 0xFF survive that unchanged. The grey file carries the red component, which
    // returns in all three colour planes.
    struct Case {
        const char* file;
        Bytes bytes;
        uint8_t expected[2][4];
    } cases[] = {
        {"pal.pcx", testimg::Pcx8(colours), {{200, 100, 50, 255}, {0x84, 0, 0xFF, 255}}},
        {"rgb.pcx", testimg::Pcx24(colours), {{200, 100, 50, 255}, {0x84, 0, 0xFF, 255}}},
        {"t32.tga",
         testimg::Tga(colours, testimg::TGA_TRUE, 32, false),
         {{200, 100, 50, 7}, {0x84, 0, 0xFF, 9}}},
        {"t16.tga",
         testimg::Tga(colours, testimg::TGA_TRUE, 16, true),
         {{206, 99, 49, 255}, {0x84, 0, 0xFF, 255}}},
        {"grey.tga",
         testimg::Tga(colours, testimg::TGA_GREY, 8, true),
         {{200, 200, 200, 255}, {0x84, 0x84, 0x84, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(testimg::WriteFile(HostPath(c.file), c.bytes));
        PlanarImage image;
        ASSERT_TRUE(image.DecodeFile(SystemPath(c.file)));
        ASSERT_EQ(2, image.Width);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(c.expected[k][0], image.PlaneR[k]);
            EXPECT_EQ(c.expected[k][1], image.PlaneG[k]);
            EXPECT_EQ(c.expected[k][2], image.PlaneB[k]);
            EXPECT_EQ(c.expected[k][3], image.PlaneA[k]);
        }
    }
}

TEST_F(PlanarImageLoad, PalettisedAlphaTakesTheRedComponent) {
    Picture alpha = Solid(2, 1, 0, 0, 0);
    // Green and blue differ from red in both pixels, so an average or another component would not
    // give 77 and 200. The picture's own alpha bytes are 0 and must not turn up in the plane.
    alpha.rgba = {77, 1, 2, 0, 200, 3, 4, 0};
    ASSERT_TRUE(testimg::WriteFile(
        HostPath("face-G.TGA"), testimg::Tga(Solid(2, 1, 5, 6, 7), testimg::TGA_MAPPED, 8, false)));
    ASSERT_TRUE(testimg::WriteFile(HostPath("face-A.TGA"),
                                   testimg::Tga(alpha, testimg::TGA_MAPPED, 8, true)));
    PlanarImage image;
    // The colour file is one solid colour, so the difference between the two alphas can come only
    // from the alpha file.
    ASSERT_TRUE(image.DecodePair(SystemPath("face-A.TGA"), SystemPath("face-G.TGA")));
    EXPECT_EQ(77, image.PlaneA[0]);
    EXPECT_EQ(200, image.PlaneA[1]);
    EXPECT_EQ(5, image.PlaneR[1]);
    EXPECT_EQ(6, image.PlaneG[1]);
    EXPECT_EQ(7, image.PlaneB[1]);
}

} // namespace
