// Starting programs for real: the argument vector reaches the program untouched by any shell,
// it runs in the working folder it was given, and a program that does not exist is refused.
#include "platform/os/Process.h"

#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program runs on its own; its file appears once it has run (a few seconds at most).
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 500; i++) {
        if (::access(path.c_str(), F_OK) == 0) {
            return true;
        }
        ::usleep(10000);
    }
    return false;
}

TEST(Process, ArgumentsReachTheProgramAsGivenInItsWorkingFolder) {
    TempFolder folder;
    const std::string script = folder.File("write.sh");
    ASSERT_TRUE(
        WriteBytes(script, "#!/bin/sh\nprintf '%s|' \"$@\" > out.tmp && mv out.tmp out.txt\n"));
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    ASSERT_TRUE(OsStartProcess({script, "a b", "$(touch pwned)", ";x"}, folder.path));
    ASSERT_TRUE(WaitForFile(folder.File("out.txt")));
    EXPECT_EQ(ReadBytes(folder.File("out.txt")), "a b|$(touch pwned)|;x|");
    EXPECT_NE(::access(folder.File("pwned").c_str(), F_OK), 0);
}

TEST(Process, MissingProgramsAndFilesStartNothing) {
    EXPECT_FALSE(OsStartProcess({"/nonexistent/program"}, ""));
    EXPECT_FALSE(OsStartProcess({}, ""));
    EXPECT_FALSE(OsShellOpen("\\nonexistent\\file.wrl", ""));
    EXPECT_FALSE(OsShellOpen("", ""));
}

} // namespace
