// The export road of the file manager: names of the exported files, the textures an export
// replaces, the refused 3DS export, the element texels of the atlas image, and the upload.
#include "LayerFixture.h"

#include "anim/vrml/ExportAtlas.h"
#include "avatar/ExportImage.h"
#include "avatar/TextureEngine.h"
#include "core/PlanarImage.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "tests/core/TempFolder.h"

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <unistd.h>

#include <sys/stat.h>

using layer_fixture::LayerTest;

namespace {

// Exports an avatar from a temporary data folder and compares the files that appear, then checks
// the texel conversion and the atlas painting on small images with known colours. SetUp makes the
// output folders, writes this template and installs a process launcher that only records, so an
// upload can be examined without starting anything. The clock can be fixed as well, since exported
// texture names contain the time. The last test runs the real upload program through the shell and
// reads its outbox.
constexpr const char* TEMPLATE = "#VRML V2.0 utf8\n<Zv>\"# $nickname $bodyTexture\\n\"</Zv>\n";

class FileManExportTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_EQ(std::system(("mkdir -p '" + Host("Avatars") + "' '" + Host("System/export") +
                               "' '" + Host("Sauvegardes") + "'")
                                  .c_str()),
                  0);
        Write("System/export/avatar.ZvTmpl", TEMPLATE);
        // Returns true so that the caller believes the program has started. The lambda holds a
        // pointer to the fixture, hence the reset in TearDown.
        OsSetProcessLauncher(
            [this](const std::vector<std::string>& arguments, const std::string& workingFolder) {
                launches.push_back(arguments);
                launchFolders.push_back(workingFolder);
                return true;
            });
    }
    void TearDown() override {
        // Both hooks go before the base fixture is taken down. The clock of the first test refers
        // to a local variable that no longer exists here, so nothing may ask for the time before
        // it is replaced.
        OsSetProcessLauncher(nullptr);
        OsSetClock(nullptr);
        LayerTest::TearDown();
    }

    // The tests compare the whole list including its order, so a leftover or additional file fails
    // them too.
    std::vector<std::string> Avatars() const { return OsFindFiles(Sys("Avatars\\*")); }

    std::vector<std::vector<std::string>> launches;
    std::vector<std::string> launchFolders;
};

TEST_F(FileManExportTest, ExportingTwiceUnderOneNameLeavesOnlyTheNewTexture) {
    ASSERT_TRUE(ReadSettings("Level,0:40\nMenu,2\n"));
    // Another avatar's textures and this one's under a name that is no texture of its own.
    Write("Avatars/anna_smith_123.jpg", "x");
    Write("Avatars/anna_old.jpg", "x");
    uint32_t now = 1000;
    OsSetClock([&now] { return now; });
    // Only the base name of the given path counts: the folder and extension are dropped. The world
    // and texture are named in lower case, while the save file keeps the capital of Anna. The
    // clock stands at 1000, which gives anna_1000.jpg.
    ASSERT_TRUE(files->SaveAndExport("C:\\elsewhere\\Anna.orv"));
    EXPECT_EQ(Avatars(), (std::vector<std::string>{"anna.wrl", "anna_1000.jpg", "anna_old.jpg",
                                                   "anna_smith_123.jpg"}));
    // The template's $nickname and $bodyTexture are replaced by the lower-case name and the
    // texture's file name without its folder.
    EXPECT_NE(ReadBytes(Host("Avatars/anna.wrl")).find("# anna anna_1000.jpg\n"),
              std::string::npos);
    EXPECT_TRUE(OsFileExists(Sys("Sauvegardes\\Anna.sav")));
    EXPECT_EQ(files->vrmlPath, Sys("Avatars\\anna.wrl"));

    now = 2500;
    // The second export makes anna_2500.jpg and takes anna_1000.jpg away. The two other files also
    // begin with "anna_" but have no plain number after it, and they must stay.
    ASSERT_TRUE(files->SaveAndExport("Anna"));
    EXPECT_EQ(Avatars(), (std::vector<std::string>{"anna.wrl", "anna_2500.jpg", "anna_old.jpg",
                                                   "anna_smith_123.jpg"}));

    // A failed export deletes nothing: the world cannot be written where a folder stands.
    now = 4000;
    std::remove(Host("Avatars/anna.wrl").c_str());
    ASSERT_EQ(::mkdir(Host("Avatars/anna.wrl").c_str(), 0755), 0);
    // The texture of the last good export has to survive, and the failed attempt must not leave
    // its own anna_4000.jpg behind.
    EXPECT_FALSE(files->ExportUnique("anna"));
    EXPECT_TRUE(OsFileExists(Sys("Avatars\\anna_2500.jpg")));
    EXPECT_FALSE(OsFileExists(Sys("Avatars\\anna_4000.jpg")));
    ::rmdir(Host("Avatars/anna.wrl").c_str());
}

TEST_F(FileManExportTest, ExportToAndExportVrmlNameTheFilesInLowerCase) {
    ASSERT_TRUE(ReadSettings("Level,0:40\nMenu,2\n"));
    // ExportTo puts the save file beside the given path but the world and its texture into
    // Avatars. ExportVrml, called below, writes both at the path it is given.
    ASSERT_TRUE(files->ExportTo(Sys("Bob.TXT")));
    EXPECT_TRUE(OsFileExists(Sys("bob.sav")));
    EXPECT_TRUE(OsFileExists(Sys("Avatars\\bob.wrl")));
    EXPECT_TRUE(OsFileExists(Sys("Avatars\\bob.jpg")));
    ASSERT_TRUE(files->ExportVrml(Sys("Other.WRL")));
    EXPECT_TRUE(OsFileExists(Sys("other.wrl")));
    EXPECT_TRUE(OsFileExists(Sys("other.jpg")));
}

TEST_F(FileManExportTest, Export3dsWritesTheModelBesideOrInsteadOfTheWorld) {
    // Without a value the setting adds the model to the world and its texture. With ONLY, further
    // down, the world is left out but the texture is still written, since the model refers to it.
    ASSERT_TRUE(ReadSettings("Level,0:40\nMenu,2\nExport3DS\n"));
    ASSERT_TRUE(files->ExportVrml(Sys("Avatars\\ava.wrl")));
    EXPECT_EQ(Avatars(), (std::vector<std::string>{"ava.3ds", "ava.jpg", "ava.wrl"}));
    // The library allocates the model, so its own free function is given as the deleter and runs
    // even when an assertion ends the test early.
    std::unique_ptr<Lib3dsFile, void (*)(Lib3dsFile*)> model(
        lib3ds_file_load(Host("Avatars/ava.3ds").c_str()), lib3ds_file_free);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->materials, nullptr);
    EXPECT_STREQ(model->materials->texture1_map.name, "ava.jpg");

    ASSERT_TRUE(ReadSettings("Level,0:40\nMenu,2\nExport3DS,ONLY\n"));
    Write("System/export/avatar.ZvTmpl", "<Zv>POSTPROCESS \"post.sh\"</Zv>");
    ASSERT_TRUE(files->ExportVrml(Sys("Avatars\\bob.wrl")));
    EXPECT_TRUE(OsFileExists(Sys("Avatars\\bob.3ds")));
    EXPECT_TRUE(OsFileExists(Sys("Avatars\\bob.jpg")));
    EXPECT_FALSE(OsFileExists(Sys("Avatars\\bob.wrl")));
    EXPECT_TRUE(launches.empty()); // the template's post-processing belongs to the world
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FileManExportTest, ElementTexelsConvertByTheDriverFormat) {
    // Each channel is shifted up to eight bits and the low bits stay zero: five full bits give 31
    // * 8 = 0xF8 and six give 63 * 4 = 0xFC, not 0xFF. Formats 2 and 9 are accepted but leave the
    // image white, while 1, 6 and 7 are refused.
    const struct Case {
        int format;
        uint16_t texel;
        uint8_t r, g, b;
        bool accepted;
    } cases[] = {
        {EXPORT_TEXEL_X1R5G5B5, 0x7C00, 0xF8, 0, 0, true},
        {EXPORT_TEXEL_X1R5G5B5, 0x03E0, 0, 0xF8, 0, true},
        {EXPORT_TEXEL_X1R5G5B5, 0x001F, 0, 0, 0xF8, true},
        {EXPORT_TEXEL_R5G6B5, 0xF800, 0xF8, 0, 0, true},
        {EXPORT_TEXEL_R5G6B5, 0x07E0, 0, 0xFC, 0, true},
        {EXPORT_TEXEL_R5G6B5, 0x001F, 0, 0, 0xF8, true},
        {2, 0x1234, 255, 255, 255, true},
        {9, 0x1234, 255, 255, 255, true},
        {1, 0x1234, 255, 255, 255, false},
        {6, 0x1234, 255, 255, 255, false},
        {7, 0x1234, 255, 255, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Two texels in a row of pitch 6: the second texel is zero, the padding is garbage.
        const uint8_t pixels[12] = {uint8_t(c.texel), uint8_t(c.texel >> 8), 0, 0, 0xAB, 0xCD,
                                    uint8_t(c.texel), uint8_t(c.texel >> 8), 0, 0, 0xAB, 0xCD};
        // Starts white, so a conversion that writes nothing can be told from one that writes
        // black.
        PlanarImage image;
        ASSERT_TRUE(image.Create(2, 2, true, 255, 255, 255, 255));
        EXPECT_EQ(ConvertElementTexels(pixels, 6, c.format, image), c.accepted);
        // Index 2 is the first texel of the second row. Its bytes start at 6, the pitch; stepping
        // by the width of 2 texels * 2 bytes = 4 would read the padding instead.
        EXPECT_EQ(image.PlaneR[2], c.r);
        EXPECT_EQ(image.PlaneG[2], c.g);
        EXPECT_EQ(image.PlaneB[2], c.b);
        EXPECT_EQ(image.PlaneA[2], 255);
    }
}

TEST_F(FileManExportTest, TheAtlasImagePaintsTexturesAtTheirPlacesOnMagenta) {
    TextureEngine engine;
    for (int i = 0; i < 2; ++i) {
        engine.images.push_back(std::make_unique<PlanarImage>());
        // Images and materials go together by index, and an atlas entry finds its texture by
        // material number: 40 is the first and 41 the second.
        engine.materials.push_back(40 + i);
    }
    ASSERT_TRUE(engine.images[0]->Create(256, 256, true, 10, 20, 30, 255));
    ASSERT_TRUE(engine.images[1]->Create(64, 64, true, 1, 2, 3, 255));
    ExportAtlas atlas;
    atlas.entries.resize(2);
    // Each row holds the texture's width and height, then the size it takes in the atlas. The
    // first is halved from 256 to 128 and the second keeps its 64.
    const float sizes[2][4] = {{256, 256, 128, 128}, {64, 64, 64, 64}};
    const float places[2][2] = {{0, 0}, {0, 128}};
    for (int e = 0; e < 2; ++e) {
        AtlasEntry& entry = atlas.entries[size_t(e)];
        entry.materialId = uint32_t(40 + e);
        entry.textureSize[0] = sizes[e][0];
        entry.textureSize[1] = sizes[e][1];
        entry.placedSize[0] = sizes[e][2];
        entry.placedSize[1] = sizes[e][3];
        entry.place[0] = places[e][0];
        entry.place[1] = places[e][1];
    }
    atlas.count = 2;
    // The second texture is painted by no layer and its material has no texture of its own:
    // its place keeps the ground.
    PlanarImage image;
    ASSERT_TRUE(image.Create(EXPORT_IMAGE_SIZE, EXPORT_IMAGE_SIZE, true, EXPORT_GROUND_R,
                             EXPORT_GROUND_G, EXPORT_GROUND_B, 255));
    // The last argument tells, per texture, whether a layer paints it. With 0 for the second one,
    // its place at row 128 stays magenta even though an image exists.
    PaintAtlasImage(image, atlas, engine, {1, 0});
    auto at = [&](int x, int y) {
        const size_t k = size_t(y) * EXPORT_IMAGE_SIZE + size_t(x);
        return std::vector<int>{image.PlaneR[k], image.PlaneG[k], image.PlaneB[k]};
    };
    EXPECT_EQ(at(127, 127), (std::vector<int>{10, 20, 30})); // halved into 128 x 128
    EXPECT_EQ(at(128, 0), (std::vector<int>{255, 0, 255}));
    EXPECT_EQ(at(10, 140), (std::vector<int>{255, 0, 255}));
    PaintAtlasImage(image, atlas, engine, {1, 1});
    EXPECT_EQ(at(10, 140), (std::vector<int>{1, 2, 3}));
    // Column 64 is the first one past the second texture's width, so it keeps the ground although
    // column 10 of the same row is now painted.
    EXPECT_EQ(at(64, 140), (std::vector<int>{255, 0, 255}));
}

TEST_F(FileManExportTest, TheExportImageIsWrittenOrTheFailureSaid) {
    PlanarImage image;
    ASSERT_TRUE(image.Create(8, 8, true, 255, 0, 255, 255));
    EXPECT_TRUE(WriteExportImage(image, Sys("a.jpg")));
    EXPECT_EQ(ReadBytes(Host("a.jpg")).substr(0, 2), "\xFF\xD8"); // a JPEG stream
    // The file opens but cannot be written: a folder stands in its place.
    ASSERT_EQ(::mkdir(Host("b.jpg").c_str(), 0755), 0);
    EXPECT_FALSE(WriteExportImage(image, Sys("b.jpg")));
    ::rmdir(Host("b.jpg").c_str());
    EXPECT_FALSE(WriteExportImage(image, Sys("c.bmp"))); // a type the library cannot write
}

TEST_F(FileManExportTest, UploadSavesAndStartsTheProgramWithRelativeNames) {
    ASSERT_TRUE(ReadSettings("Level,0:40\nMenu,2\nUploader,tools\\send\n"));
    // This export has to come before the upload, which passes on the world written last as its
    // first argument.
    ASSERT_TRUE(files->ExportVrml(Sys("Avatars\\ava.wrl")));
    files->Upload(Sys("Sauvegardes\\orvi.sav"));
    ASSERT_EQ(launches.size(), 1u);
    // The program's path is made absolute, but both files are named relative to the data folder,
    // which is also the folder the program is started in. The two only work together.
    EXPECT_EQ(launches[0], (std::vector<std::string>{OsResolvePath(Sys("tools\\send")),
                                                     "Avatars\\ava.wrl", "Sauvegardes\\orvi.sav"}));
    EXPECT_EQ(launchFolders[0], OsResolvePath(Sys("")));
    EXPECT_TRUE(OsFileExists(Sys("Sauvegardes\\orvi.sav")));

    // The last save file stays what it was; one outside the data folder is passed whole.
    TempFolder elsewhere;
    const std::string outside = OsToSystemPath(elsewhere.File("far.sav"));
    ASSERT_TRUE(files->WriteSaveFile(outside));
    // The same name is given as before, yet the file written last, far.sav, is the one passed on.
    // It lies outside the data folder and therefore cannot be shortened.
    files->Upload(Sys("Sauvegardes\\orvi.sav"));
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1][2], outside);
}

TEST_F(FileManExportTest, TheUploadProgramCopiesBothFilesIntoTheOutbox) {
    const std::string program = std::string(ZORVEL_BIN_DIR) + "/upload";
    ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;
    // The program runs inside Data and its outbox appears next to that folder, so Data is made one
    // level below the temporary folder and the outbox stays within it.
    ASSERT_EQ(::mkdir(Host("Data").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Host("Data/Avatars").c_str(), 0755), 0);
    Write("Data/Avatars/ava.wrl", "world");
    Write("Data/Avatars/ava.sav", "save");
    OsSetProcessLauncher(nullptr);
    // The single quotes keep the shell from touching the backslashes. The second name also carries
    // its own double quotes, which the program has to strip before it opens the file.
    const std::string command =
        "cd '" + Host("Data") + "' && '" + program + "' 'Avatars\\ava.wrl' '\"Avatars\\ava.sav\"'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(Host("Outbox/ava.wrl")), "world");
    EXPECT_EQ(ReadBytes(Host("Outbox/ava.sav")), "save");
    const std::string log = ReadBytes(Host("Outbox/upload.log"));
    EXPECT_NE(log.find("\"Avatars\\ava.wrl\" \"Avatars\\ava.sav\" sent\n"), std::string::npos)
        << log;
    // A file that is not there is logged as a failure.
    EXPECT_NE(std::system(("cd '" + Host("Data") + "' && '" + program +
                           "' 'Avatars\\none.wrl' 'Avatars\\ava.sav' 2>/dev/null")
                              .c_str()),
              0);
    // The failure shows twice: in the non-zero exit status checked above and as a line in the same
    // log.
    EXPECT_NE(ReadBytes(Host("Outbox/upload.log")).find("failed: no such file"), std::string::npos);
}

} // namespace
