// Folder listings, ".brz" descriptors and their zones, path clean-up and the carousel's scroll,
// on temporary folders.
#include "app/gui/FileList.h"
#include "app/gui/IconCarousel.h"

#include "core/scene/Texture.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Each test gets a new folder under /tmp, so a listing holds nothing but what that test wrote.
class FolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X in this buffer with the name it made, so the pattern has to
        // be a writable array.
        char pattern[] = "/tmp/zorvel-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // The temporary stream closes at the end of the statement, so the text is written out before a
    // scan reads it. A name may lead into a subfolder, but Folder has to make that first: a stream
    // creates no directories.
    void Write(const std::string& name, const std::string& text = "") const {
        std::ofstream(folder + "/" + name) << text;
    }
    void Folder(const std::string& name) const { ::mkdir((folder + "/" + name).c_str(), 0755); }
    std::string System() const { return OsToSystemPath(folder); }

    // Keeps the order of the list, so a comparison checks the sorting as well as the contents.
    static std::vector<std::string> Names(const FileList& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i) {
            names.push_back(list.Name(i));
        }
        return names;
    }

    std::string folder;
};

// In the third case the two parent steps take "b" and then "a". "..name" merely begins with two
// dots and stays an ordinary component. "a\\..\\b" loses its first component but keeps the
// separator before "b".
TEST(NormalisePath, EachParentStepTakesThePreviousComponent) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\data\\Collections", "C:\\data\\Collections"},
        {"C:\\data\\Collections\\..", "C:\\data"},
        {"C:\\data\\a\\b\\..\\..\\c", "C:\\data\\c"},
        {"C:\\data\\..name\\x", "C:\\data\\..name\\x"},
        {"a\\..\\b", "\\b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalisePath(c.in), c.out) << c.in;
    }
}

// Both kinds of separator count. "a..b.tga" passes because its dots are part of a name,
// "Coll\\..\\..\\x" fails because it climbs one level more than it went down, and an empty path is
// refused too.
TEST(StaysInsideFolder, RefusesParentsAbsolutePathsAndDrives) {
    const struct {
        const char* path;
        bool inside;
    } cases[] = {
        {"Collections\\Peau.SAP", true}, {"icon.tga", true},          {"a..b.tga", true},
        {"..\\secret.SAP", false},       {"Coll\\..\\..\\x", false},  {"\\etc\\passwd", false},
        {"/etc/passwd", false},          {"C:\\Windows\\x", false},   {"", false},
        {"a/../../b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StaysInsideFolder(c.path), c.inside) << c.path;
    }
}

TEST_F(FolderTest, FilesAreSortedWithoutRegardToCaseAndHiddenOnesLeftOut) {
    for (const char* name : {"b.sav", "A.sav", "c.SAV", ".hidden.sav", "d.txt"}) {
        Write(name);
    }
    // The name matches the pattern, so this entry can be left out only for being a folder.
    Folder("Dir.sav");
    FileList list(1024, FILELIST_FILES);
    EXPECT_TRUE(list.Scan(System(), "*.sav"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A.sav", "b.sav", "c.SAV"}));
}

TEST_F(FolderTest, FolderListingsKeepParentOnlyWhenAsked) {
    Folder("summer");
    Folder("Basic");
    Write("file.txt");
    FileList folders(16, 0);
    folders.Scan(System(), "*.*");
    EXPECT_EQ(Names(folders), (std::vector<std::string>{"Basic", "summer"}));
    FileList withParent(16, FILELIST_PARENT);
    // The scan cleans the path before it is stored: "\\Basic\\.." folds back to the temporary
    // folder, which Folder() then returns.
    withParent.Scan(System() + "\\Basic\\..", "*.*");
    EXPECT_EQ(withParent.Folder(), System());
    EXPECT_EQ(Names(withParent), (std::vector<std::string>{"..", "Basic", "summer"}));
}

TEST_F(FolderTest, ListingStopsAtTheCapacity) {
    for (int i = 0; i < 300; ++i) {
        // Counting from 1000 gives 300 distinct names of equal length, f1000 to f1299, which is 44
        // more than the list can hold.
        Write("f" + std::to_string(1000 + i) + ".brz");
    }
    FileList list(256, FILELIST_FILES);
    list.Scan(System(), "*.brz");
    EXPECT_EQ(list.Count(), 256);
    BrzFileList empty(256);
    // A folder that does not exist gives an empty list.
    empty.Scan(System() + "\\missing", "*.brz");
    EXPECT_EQ(empty.Count(), 0);
}

constexpr const char* BRZ_HEADER = "[TYPE]\nBROZER\n";

TEST_F(FolderTest, DescriptorsReplaceTheirFilesInOrder) {
    // One icon of 200 x 100 with two zones over each other and a default.
    Write("a.brz", std::string(BRZ_HEADER) +
                       "[BROZER]\nsize,200,100\nicon,a.tga\nzone,1,0,0,100,100,Left.SAP\n"
                       "zone,2,50,50,100,50,Middle.SAP\ndefault,Whole.SAP\n");
    // Numbered sections 1 and 3: the gap ends the list.
    Write("b.brz", std::string(BRZ_HEADER) +
                       "[BROZER-1]\nsize,10,10\ndefault,One.SAP\n[BROZER-3]\ndefault,Three.SAP\n");
    // No default, and zone texts that would leave the data folder.
    Write("c.brz", std::string(BRZ_HEADER) +
                       "[BROZER]\nsize,10,10\nicon,..\\..\\outside.tga\n"
                       "zone,1,0,0,5,5,..\\Outside.SAP\nzone,2,5,5,5,5,In.SAP\n");
    // Matches the pattern but lacks the header, so it gets no entry and the count below is 3, not
    // 4.
    Write("not-a-descriptor.brz", "");
    BrzFileList list;
    list.Scan(System(), "*.brz");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.brz", "b.brz", "c.brz"}));
    // u and v are fractions of the icon size. On the 200 x 100 icon, (0.3, 0.7) is the point (60,
    // 70), inside both zones; (0.9, 0.2) is (180, 20), outside both, so the default answers. In
    // c.brz the text leading outside reads as empty, and entry 3 is past the end of the list.
    const struct {
        int entry;
        float u, v;
        const char* text;
    } zones[] = {
        {0, 0.1f, 0.1f, "Left.SAP"},     {0, 0.3f, 0.7f, "Middle.SAP"}, // the later zone wins
        {0, 0.6f, 0.6f, "Middle.SAP"},   {0, 0.9f, 0.2f, "Whole.SAP"},
        {0, 0.5f, 0.5f, "Middle.SAP"},   {1, 0.5f, 0.5f, "One.SAP"},
        {2, 0.1f, 0.1f, ""},             {2, 0.7f, 0.7f, "In.SAP"},
        {2, 0.2f, 0.9f, ""},             {3, 0.5f, 0.5f, ""},
    };
    for (const auto& z : zones) {
        EXPECT_EQ(list.ZoneAt(z.entry, z.u, z.v), z.text) << z.entry << " " << z.u << " " << z.v;
    }
    EXPECT_STREQ(list.Icon(0)->name, "a.tga");
    // The icon path of c.brz climbs out of the folder, so the name is left empty.
    EXPECT_STREQ(list.Icon(2)->name, "");
}

TEST_F(FolderTest, ADescriptorKeepsFifteenZonesAfterTheWholeIcon) {
    std::string text = std::string(BRZ_HEADER) + "[BROZER]\nsize,100,100\n";
    // Twenty strips side by side, each 5 wide on an icon 100 wide: zone i covers i * 5 up to i * 5
    // + 5.
    for (int i = 0; i < 20; ++i) {
        text += "zone," + std::to_string(i) + "," + std::to_string(i * 5) + ",0,5,100,Z" +
                std::to_string(i) + ".SAP\n";
    }
    Write("many.brz", text);
    BrzFileList list;
    list.Scan(System(), "*.brz");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Descriptor(0).zoneCount, BRZ_MAX_ZONES);
    // 0.72 is x = 72, in zone 14 (70 to 75), the last one kept. 0.77 is x = 77, where zone 15
    // would have been; it was dropped and there is no default, so the text is empty.
    EXPECT_EQ(list.ZoneAt(0, 0.72f, 0.5f), "Z14.SAP");
    EXPECT_EQ(list.ZoneAt(0, 0.77f, 0.5f), "");
}

TEST_F(FolderTest, CarouselScrollMovesWithInertiaAndStopsAtTheEnds) {
    const struct {
        int direction;
        int ms;
        int frames;
        int count; // entries in the list
        int firstIndex;
        int ringPosition;
        float velocity;
        int endFirst; // expected
        int endRing;
        int velocitySign;
    } cases[] = {
        // Held toward later entries: the first frame is too short to move a ring step.
        {-1, 16, 1, 10, -1, 27, 0.0f, -1, 27, -1},
        // Held long: stops once the first index is count - slots / 2 (7 slots).
        {-1, 100, 60, 10, -1, 27, 0.0f, 7, 28, -1},
        {-1, 100, 60, 3, -1, 27, 0.0f, 0, 28, -1},
        // Held toward the start: back before the first entry, pinned.
        {+1, 100, 60, 10, 5, 10, 0.0f, -1, 0, +1},
        // Released: a frame of decay keeps the direction and the carousel coasts a whole slot.
        {0, 16, 1, 10, 3, 14, 0.9f, 2, 14, +1},
    };
    for (const auto& c : cases) {
        // Cases with the same count share a folder: making it again fails without effect and the
        // same file names are written over, so the number of files stays right.
        const std::string sub = "n" + std::to_string(c.count);
        Folder(sub);
        for (int i = 0; i < c.count; ++i) {
            Write(sub + "/f" + std::to_string(i) + ".txt");
        }
        auto list = std::make_unique<FileList>(256, FILELIST_FILES);
        list->Scan(System() + "\\" + sub, "*.txt");
        ASSERT_EQ(list->Count(), c.count);
        // The carousel takes over the list here, which is why the count is checked before this
        // line.
        IconCarousel carousel(std::move(list));
        carousel.slotCount = 7;
        carousel.SetAngles(0.0f, 10.0f);
        carousel.firstIndex = c.firstIndex;
        carousel.ringPosition = c.ringPosition;
        carousel.velocity = c.velocity;
        for (int f = 0; f < c.frames; ++f) {
            const int ring = carousel.ringPosition;
            const int first = carousel.firstIndex;
            carousel.Scroll(c.direction, c.ms);
            // Joins both parts of the position into one distance in ring steps. In the last case
            // the first index goes from 3 to 2 with the ring back at 14, which makes exactly one
            // slot.
            const int moved =
                carousel.ringPosition - ring + (first - carousel.firstIndex) * CAROUSEL_SLOT_STEPS;
            EXPECT_LE(std::abs(moved), CAROUSEL_SLOT_STEPS) << "one slot per frame at most";
            EXPECT_LE(std::abs(carousel.velocity), 1.0f) << "a tenth of the step per ms";
        }
        EXPECT_EQ(carousel.firstIndex, c.endFirst) << c.direction << " " << c.count;
        EXPECT_EQ(carousel.ringPosition, c.endRing) << c.direction << " " << c.count;
        // Reduces the speed to its direction, since the table gives no exact value for it.
        const int sign = carousel.velocity > 0.0f ? 1 : carousel.velocity < 0.0f ? -1 : 0;
        EXPECT_EQ(sign, c.velocitySign) << c.direction << " " << c.count;
    }
}

TEST_F(FolderTest, ReleasedCarouselCoastsToRestWithoutTurningRound) {
    IconCarousel carousel(std::make_unique<FileList>(256, FILELIST_FILES));
    carousel.slotCount = 7;
    carousel.SetAngles(0.0f, 10.0f);
    carousel.hidden = 1; // no list to walk: only the velocity counts here
    carousel.velocity = -0.5f;
    for (int f = 0; f < 200; ++f) {
        // Direction 0 means released. The check after each frame catches a decay that overshoots
        // zero, which the final value alone would not show.
        carousel.Scroll(0, 16);
        EXPECT_LE(carousel.velocity, 0.0f);
    }
    EXPECT_EQ(carousel.velocity, 0.0f);
}

} // namespace
