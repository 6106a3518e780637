// Fuzzes the export-template interpreter on plain and gzip templates. The first byte chooses
// the path: odd, the rest is gzip-compressed before it is run; even, it is run as it is. The
// template and a small save file to include go to one private folder that is emptied after
// each input and removed at exit; the output goes nowhere.
#include "anim/vrml/TemplateExporter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

class FuzzFolder {
  public:
    FuzzFolder() {
        char pattern[] = "/tmp/zorvel-fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::abort();
        }
        path = pattern;
        ::setenv("TMPDIR", path.c_str(), 1); // decompressed templates go here too
    }
    ~FuzzFolder() {
        Empty();
        ::rmdir(path.c_str());
    }

    void Empty() const {
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    std::remove((path + "/" + name).c_str());
                }
            }
            ::closedir(dir);
        }
    }

    std::string path;
};

bool WriteFile(const std::string& path, const uint8_t* data, size_t size, bool compress) {
    if (compress) {
        gzFile gz = ::gzopen(path.c_str(), "wb");
        if (!gz) {
            return false;
        }
        const bool ok =
            size == 0 || ::gzwrite(gz, data, static_cast<unsigned>(size)) == static_cast<int>(size);
        return ::gzclose(gz) == Z_OK && ok;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

size_t Count(const std::string& text, const char* word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        n++;
    }
    return n;
}

// Loops may run MAXLOOPS passes each, nested: a template can ask for more work than any run
// can finish, which is no fault. Inputs that could are left out, as are included files named
// by a path, which could name a device that never ends. The one file a template may include
// is the save file, by the name "SAVE" that the harness puts in front of the folder.
bool Bounded(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (Count(text, "REPEAT") + Count(text, "WHILE") > 2 || text.find("MAX") != std::string::npos) {
        return false;
    }
    return text.find("INCLUDECOMMENT") == std::string::npos ||
           text.find_first_of("/\\") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    if (size == 0 || size > 8192 || !Bounded(data + 1, size - 1)) {
        return 0;
    }
    static const char embedded[] = "[TYPE]\r\nSAVE\r\n[Layers]\r\nSkin,3\r\n";
    const std::string save = folder.path + "/save";
    const std::string path = folder.path + "/template";
    WriteFile(save, reinterpret_cast<const uint8_t*>(embedded), sizeof embedded - 1, false);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (size_t at = text.find("\"SAVE\""); at != std::string::npos;
         at = text.find("\"SAVE\"", at + save.size() + 2)) {
        text.replace(at + 1, 4, save);
    }
    if (WriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                  (data[0] & 1) != 0)) {
        VrmlTemplateExporter exporter;
        if (!exporter.CreateOutput("/dev/null")) {
            std::abort();
        }
        exporter.ProcessTemplate(path);
        exporter.CloseOutput();
        if (exporter.OpenTag().empty() || exporter.CloseTag().empty()) {
            std::abort();
        }
    }
    folder.Empty();
    return 0;
}
