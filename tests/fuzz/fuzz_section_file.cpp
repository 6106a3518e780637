// Fuzzes the section-file reader on plain and gzip input. The first byte chooses the path:
// odd, the rest is gzip-compressed before it is read; even, the rest is read as it is (gzip
// data in it takes the decompression path too). Every file goes to one private folder that
// is emptied after each input and removed at exit.
#include "core/ErrorLog.h"
#include "core/SectionFile.h"
#include "platform/window/MessageBox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
        // Decompressed copies are made here as well.
        ::setenv("TMPDIR", path.c_str(), 1);
        OsSetMessageBoxAnswerer(
            [](const std::string&, const std::string&, unsigned) { return IDOK; });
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

bool WriteInput(const std::string& path, const uint8_t* data, size_t size, bool compress) {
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

// What every successful read must satisfy, whatever the bytes.
void CheckStructure(const QRN_File& file) {
    if (file.SectionCount() < 0 || file.SectionCount() > QRN_MAX_SECTIONS) {
        std::abort();
    }
    for (int i = 0; i < file.SectionCount(); i++) {
        const QRN_Section* section = file.Section(i);
        if (!section || section->LineCount() > QRN_MAX_LINES) {
            std::abort();
        }
        for (int j = 0; j < section->LineCount(); j++) {
            const std::string& line = section->Line(j);
            if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '[' ||
                line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) {
                std::abort();
            }
        }
    }
}

void ReadEverything(QRN_File& file) {
    for (int i = 0; i < file.SectionCount(); i++) {
        if (!file.SelectSection(file.Section(i)->Name())) {
            std::abort();
        }
        int field = 0;
        while (!file.EndOfSection && !file.NoSection) {
            std::string text;
            switch (field++ % 3) {
            case 0:
                file.ReadString(text);
                break;
            case 1:
                file.ReadInt();
                break;
            default:
                file.ReadFloat();
                break;
            }
            if (file.EndOfLine) {
                file.NextLine();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    if (size == 0) {
        return 0;
    }
    const std::string input = folder.path + "/input";
    if (WriteInput(input, data + 1, size - 1, (data[0] & 1) != 0)) {
        ErrorLog log;
        QRN_File file(&log);
        if (file.Open(input)) {
            CheckStructure(file);
            ReadEverything(file);
            const std::string saved = folder.path + "/saved";
            if (file.Save(saved.c_str())) {
                QRN_File again(&log);
                if (again.Open(saved)) {
                    CheckStructure(again);
                }
            }
        }
    }
    folder.Empty();
    return 0;
}
