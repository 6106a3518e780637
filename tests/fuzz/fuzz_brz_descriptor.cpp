// Fuzzes the browser's icon descriptors: every input is a ".brz" file listed in its folder, and
// every zone of every descriptor read from it is looked up at a grid of points; the texts that
// come back must stay inside the data folder and the count within the list.
#include "app/gui/FileList.h"
#include "platform/os/Paths.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::string& Folder() {
    static const std::string folder = MakeFuzzFolder();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    if (!WriteFuzzFile(folder + "/input.brz",
                       std::string(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }
    BrzFileList list(BRZ_LIST_CAPACITY);
    list.Scan(OsToSystemPath(folder), "*.brz");
    if (list.Count() < 0 || list.Count() > BRZ_LIST_CAPACITY) {
        std::abort();
    }
    for (int entry = 0; entry < list.Count(); ++entry) {
        if (list.Descriptor(entry).zoneCount < 1 || list.Descriptor(entry).zoneCount > BRZ_MAX_ZONES) {
            std::abort();
        }
        for (int i = 0; i <= 10; ++i) {
            const std::string& text = list.ZoneAt(entry, float(i) / 10.0f, float(10 - i) / 10.0f);
            if (!text.empty() && !StaysInsideFolder(text)) {
                std::abort();
            }
        }
    }
    return 0;
}
