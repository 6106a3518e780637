// The path resolver against a small folder tree with case variants.
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a small mixed-case tree under /tmp, asks for its entries through system paths in other
// spellings, and checks the host path, file or listing that comes back. Sys joins the mapped root
// and a tail, so a test writes just the part it varies and compares the result with root. The
// wildcard test needs no tree.
class PathResolverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvel-paths-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        ::mkdir((root + "/Data").c_str(), 0755);
        ::mkdir((root + "/Data/Models").c_str(), 0755);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the test starts.
        std::ofstream(root + "/Data/Models/Body.3DS") << "x";
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    std::string Sys(const std::string& tail) const { return OsToSystemPath(root) + tail; }

    std::string root;
};

TEST_F(PathResolverTest, MapsSeparatorsCaseAndDoubledSeparators) {
    // Parts that exist take their spelling from the disk, and those after the first missing one
    // stay as asked: \data\New\File.txt becomes /Data/New/File.txt. A separator at the end is
    // dropped.
    struct Case {
        const char* systemTail;
        const char* hostTail;
    } cases[] = {
        {"\\Data\\Models\\Body.3DS", "/Data/Models/Body.3DS"},
        {"\\data\\MODELS\\body.3ds", "/Data/Models/Body.3DS"},
        {"\\Data\\\\Models\\\\Body.3DS", "/Data/Models/Body.3DS"},
        {"\\Data/Models\\Body.3DS", "/Data/Models/Body.3DS"},
        {"\\Data\\.\\Models\\Body.3DS", "/Data/Models/Body.3DS"},
        {"\\data\\New\\File.txt", "/Data/New/File.txt"},
        {"\\data\\", "/Data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsResolvePath(Sys(c.systemTail)), root + c.hostTail) << c.systemTail;
    }
}

TEST_F(PathResolverTest, CreatingReusesAnExistingCaseVariant) {
    FILE* f = OsOpenFile(Sys("\\DATA\\models\\BODY.3ds"), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    // Read under the original spelling: had the write made a second file, this one would still
    // hold "x".
    std::ifstream in(root + "/Data/Models/Body.3DS");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "new");
}

TEST_F(PathResolverTest, FolderServices) {
    EXPECT_TRUE(OsMakeDirectory(Sys("\\data\\Capture")));
    EXPECT_TRUE(OsMakeDirectory(Sys("\\data\\capture"))); // existing folder: no error
    EXPECT_TRUE(OsDirectoryExists(Sys("\\DATA\\CAPTURE")));
    EXPECT_TRUE(OsFileExists(Sys("\\data\\models\\body.3ds")));
    EXPECT_FALSE(OsFileExists(Sys("\\data\\models")));
    const auto found = OsFindFiles(Sys("\\data\\models\\*.3ds"));
    ASSERT_EQ(found.size(), 1u);
    // Names come back without their folder and as spelled on disk, not as in the pattern.
    EXPECT_EQ(found[0], "Body.3DS");
}

TEST(WildcardMatch, Patterns) {
    // Case is ignored, "*" also matches nothing at all, and "?" takes exactly one character, so
    // "?.sap" does not match "ab.sap".
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"KVX*", "KVXd3d.so", true}, {"kvx*", "KVXd3d.so", true}, {"KVX*", "Pxm.so", false},
        {"*.sap", "a.SAP", true},    {"?.sap", "ab.sap", false},  {"*", "", true},
        {"a*b*c", "aXbYc", true},    {"a*b*c", "aXbY", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

} // namespace
