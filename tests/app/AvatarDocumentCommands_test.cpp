// The avatar document commands without a builder to read the document, or without a document:
// each is a failure with its warning, and nothing is read.
#include "app/AppCore.h"
#include "platform/os/Paths.h"
#include "platform/window/MessageBox.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(AvatarDocumentCommands, FailuresWarnAndReadNothing) {
    TempFolder folder;
    std::ofstream(folder.File("good.orv")) << "[TYPE]\nORVIDAL\n[BANK]\nhat\n";
    std::ofstream(folder.File("empty.orv")) << "";
    std::vector<std::string> boxes;
    OsSetMessageBoxAnswerer([&boxes](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return IDOK;
    });
    const struct {
        const char* file;
        bool merge;
        const char* warning;
    } cases[] = {
        {"missing.orv", false, "PARSER OPEN FAILED"},
        {"missing.orv", true, "PARSER OPEN FAILED"},
        {"empty.orv", false, "PARSER OPEN FAILED"},
        {"good.orv", false, "OrVi is not there"}, // no builder has read it
        {"good.orv", true, "OrVi is not there"},
    };
    for (const auto& c : cases) {
        AppCore core;
        boxes.clear();
        const std::string path = OsToSystemPath(folder.File(c.file));
        EXPECT_FALSE(c.merge ? core.MergeAvatar(path) : core.LoadAvatar(path)) << c.file;
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_NE(boxes[0].find(c.warning), std::string::npos) << boxes[0];
    }
    OsSetMessageBoxAnswerer(nullptr);
}

} // namespace
