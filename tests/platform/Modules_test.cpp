// Module loading: full paths only, exports and the path of a loaded file.
#include "platform/os/Modules.h"

#include <gtest/gtest.h>

namespace {

// Checks that OsLoadLibrary answers a bare name or a path without a file with null and a message,
// and that an address found in a loaded library leads back to its file.
TEST(Modules, BareNamesAreRefused) {
    std::string error;
    EXPECT_EQ(OsLoadLibrary("libz.so.1", &error), nullptr);
    EXPECT_NE(error.find("not a full path"), std::string::npos);
}

TEST(Modules, LoadsByPathAndFindsExportsAndTheirFile) {
    const std::string path = OsModulePathOf(reinterpret_cast<const void*>(&OsLoadLibrary));
    EXPECT_FALSE(path.empty()); // our own test binary
    std::string error;
    OsModule module = OsLoadLibrary("/lib/x86_64-linux-gnu/libz.so.1", &error);
    ASSERT_NE(module, nullptr) << error;
    void* symbol = OsGetProcAddress(module, "zlibVersion");
    ASSERT_NE(symbol, nullptr);
    // Compared in part because the path may carry a longer version number than the one asked for.
    EXPECT_NE(OsModulePathOf(symbol).find("libz.so"), std::string::npos);
    EXPECT_EQ(OsGetProcAddress(module, "NoSuchExport"), nullptr);
    OsFreeLibrary(module);
    EXPECT_EQ(OsLoadLibrary("/no/such/library.so", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
