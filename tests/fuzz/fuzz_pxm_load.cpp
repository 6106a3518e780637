// Fuzzes the image library's PCX and TGA decoders. The first byte chooses the extension the
// file is given (odd: ".pcx", even: ".tga"); the rest is the file. A decoded image is also
// converted to four channels and resized, which walks every pixel it claims to have. The
// private folder is removed at exit.
#include "platform/pxm/Pxm.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A plain array, so that it outlives every destructor run at exit, where the folder goes.
char folder[] = "/tmp/zorvel-pxm-fuzz-XXXXXX";

const char* Folder() {
    static const bool made = [] {
        if (!::mkdtemp(folder)) {
            std::abort();
        }
        std::atexit([] { ::rmdir(folder); });
        return true;
    }();
    (void)made;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string path = std::string(Folder()) + ((data[0] & 1) ? "/input.pcx" : "/input.tga");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    if (size > 1) {
        std::fwrite(data + 1, 1, size - 1, file);
    }
    std::fclose(file);
    PXMimage* image = nullptr;
    if (PXMopen(&image, path.c_str(), PXM_MODE_READ) == PXM_OK) {
        if (image->load(image) == PXM_OK && image->width * image->height <= 1 << 16) {
            image->convert(image, PXM_FORMAT_BGRA32);
            image->resize(image, 7, 5, PXM_RESIZE_FILTERED);
        }
        PXMclose(image);
    }
    ::unlink(path.c_str());
    return 0;
}
