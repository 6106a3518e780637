// Path-string helpers: one table of (function, input, expected) over the edge cases that the
// callers depend on, including dotted folders and '/' as an ordinary character.
#include "core/PathHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using PathFunction = std::function<std::string(const std::string&)>;

// Each row pairs a callable with its name, which serves only to identify the failing function in
// the message.
struct PathCase {
    const char* function;
    PathFunction call;
    const char* input;
    const char* expected;
};

PathFunction ReplaceWith(const char* extension) {
    // The lambda keeps the pointer and not a copy of the text, so the extension must outlive the
    // returned function. The string literals passed in the table do. StripPrefix has the same
    // condition.
    return [extension](const std::string& path) { return ReplacePathExtension(path, extension); };
}

PathFunction StripPrefix(const char* prefix) {
    return [prefix](const std::string& path) { return StripPathPrefix(prefix, path); };
}

TEST(PathHelpers, EdgeCases) {
    // Only a backslash separates folders in these rows. GetPathExtension takes what follows the
    // last dot of the whole string, so a dotted folder gives "old\a", while the title, strip and
    // replace functions look for a dot in the file name alone. StripPathPrefix goes by the length
    // of the prefix, not its content: eight X characters remove the eight characters of
    // "C:\data\", and a prefix longer than the path leaves an empty string.
    const PathCase cases[] = {
        {"GetPathDirectory", GetPathDirectory, "C:\\data\\a.pcx", "C:\\data\\"},
        {"GetPathDirectory", GetPathDirectory, "a.pcx", ""},
        {"GetPathDirectory", GetPathDirectory, "C:/data/a.pcx", ""},
        {"GetPathDirectory", GetPathDirectory, "C:\\data\\", "C:\\data\\"},

        {"GetPathFileName", GetPathFileName, "C:\\data\\a.pcx", "a.pcx"},
        {"GetPathFileName", GetPathFileName, "C:/data/a.pcx", "C:/data/a.pcx"},
        {"GetPathFileName", GetPathFileName, "C:\\data\\", ""},

        {"GetPathTitle", GetPathTitle, "C:\\data\\a.b.pcx", "a.b"},
        {"GetPathTitle", GetPathTitle, "C:\\data\\.pcx", ".pcx"},
        {"GetPathTitle", GetPathTitle, "C:\\data\\readme", "readme"},
        {"GetPathTitle", GetPathTitle, "C:\\dir.old\\a", "a"},
        {"GetPathTitle", GetPathTitle, "a.pcx", "a"},

        {"GetPathExtension", GetPathExtension, "C:\\data\\a.pcx", "pcx"},
        {"GetPathExtension", GetPathExtension, "C:\\data\\a", ""},
        {"GetPathExtension", GetPathExtension, "C:\\dir.old\\a", "old\\a"},
        {"GetPathExtension", GetPathExtension, "a.", ""},

        {"ReplacePathExtension", ReplaceWith("TGA"), "C:\\data\\a.pcx", "C:\\data\\a.TGA"},
        {"ReplacePathExtension", ReplaceWith("TGA"), "C:\\data\\a", "C:\\data\\a.TGA"},
        {"ReplacePathExtension", ReplaceWith("TGA"), "C:\\data\\a.b.pcx", "C:\\data\\a.b.TGA"},
        {"ReplacePathExtension", ReplaceWith("TGA"), "a.", "a.TGA"},
        // A dotted folder must not lose the file name and land the file one folder up.
        {"ReplacePathExtension", ReplaceWith("TGA"), "C:\\dir.old\\a", "C:\\dir.old\\a.TGA"},
        {"ReplacePathExtension", ReplaceWith("3DS"), "C:\\dir.old\\a.sap", "C:\\dir.old\\a.3DS"},

        {"StripPathExtension", StripPathExtension, "C:\\data\\a.pcx", "C:\\data\\a"},
        {"StripPathExtension", StripPathExtension, "C:\\data\\a", "C:\\data\\a"},
        {"StripPathExtension", StripPathExtension, "C:\\dir.old\\a", "C:\\dir.old\\a"},
        {"StripPathExtension", StripPathExtension, "C:\\dir.old\\a.b", "C:\\dir.old\\a"},

        {"StripPathPrefix", StripPrefix("C:\\data\\"), "C:\\data\\Avatars\\x.sav",
         "Avatars\\x.sav"},
        {"StripPathPrefix", StripPrefix("C:\\data\\"), "C:\\data\\", ""},
        {"StripPathPrefix", StripPrefix("C:\\data\\"), "C:\\", ""},
        {"StripPathPrefix", StripPrefix("XXXXXXXX"), "C:\\data\\a.pcx", "a.pcx"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(c.call(c.input), c.expected) << c.function << "(\"" << c.input << "\")";
    }
}

TEST(PathHelpers, ReplaceExtensionFormsAgree) {
    // The C string and std::string forms must agree with and without an extension, below a dotted
    // folder, and for an empty path.
    for (const char* path : {"C:\\data\\a.pcx", "C:\\data\\a", "C:\\dir.old\\a", ""}) {
        EXPECT_EQ(ReplacePathExtension(path, "TGA"), ReplacePathExtension(std::string(path), "TGA"))
            << path;
    }
}

} // namespace

TEST(PathHelpers, ContainedRelativePaths) {
    const struct {
        const char* path;
        bool contained;
    } cases[] = {
        {"Collections\\Peau.SAP", true}, {"a..b\\c", true},       {"..a", true},
        {"", false},                     {"..", false},           {"..\\x", false},
        {"a\\..\\..\\x", false},         {"a/../x", false},       {"\\etc\\passwd", false},
        {"/etc/passwd", false},          {"C:\\Windows", false},  {"a\\..", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsContainedRelativePath(c.path), c.contained) << c.path;
    }
}
