// Error texts and the reporter shared by every driver library.
#include "KVX/KVXerrors.h"

#include "KVX/KVXdriver.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns an error code into a text and hands it to the host's log callback, after recording the
// error class in the driver's head. KVXreport looks the text up through KVXerrorText, shortens the
// source path with BaseName and builds the line in the shared reportLine. KVXclearErrorOf resets
// the class, while KVXreportAllocationFailure needs only a callback because no driver object
// exists yet. The table is indexed by KVXerrorCode, so its order must match the enum: code 53
// gives "Bitmap drawing list overflow". A missing text at the end would leave a null pointer.
const char* const ERROR_TEXTS[KVX_ERR_COUNT] = {
    "None",
    "Generic error",
    "Hardware not found",
    "Cannot create rendering surface",
    "Cannot create bitmap surface",
    "Cannot create bitmap cache",
    "Cannot create viewport",
    "Cannot create clipper",
    "Cannot create clipper",
    "Cannot create 3D device",
    "Cannot enumerate bitmap format",
    "Cannot delete rendering surface",
    "Cannot delete bitmap surface",
    "Cannot delete bitmap cache",
    "Cannot delete viewport",
    "Cannot delete clipper",
    "Cannot delete clipper",
    "Cannot delete 3D device",
    "Cannot lock rendering surface",
    "Cannot lock bitmap surface",
    "Cannot unlock rendering surface",
    "Cannot unlock bitmap surface",
    "Cannot describe rendering surface",
    "Cannot describe bitmap surface",
    "Cannot find suitable rendering surface format",
    "Cannot find suitable bitmap surface format",
    "Cannot run windowed",
    "Cannot run full screen",
    "Cannot find Low level Dll",
    "Low level API error",
    "Low level func relocation",
    "Low level API version",
    "Invalid KVX object",
    "Invalid bounding values",
    "Invalid coordinates values",
    "Invalid bitmap name",
    "Invalid bitmap data",
    "Invalid bitmap format",
    "Invalid bitmap handle",
    "Invalid bitmap surface",
    "Invalid primitive",
    "Invalid callback func",
    "Must be initialized",
    "Already initialized",
    "Must be in Scene",
    "Scene not completed",
    "Must be in Object",
    "Object not completed",
    "Must be in Primitive",
    "Primitive not completed",
    "Vertex count overflow",
    "Primitive count overflow",
    "Bitmap count overflow",
    "Bitmap drawing list overflow",
    "Invalid video mode",
    "Cannot enumerate video modes",
    "Cannot restore video mode",
    "Cannot set display mode",
    "Cannot get display mode",
    "Cannot set display mode",
    "Cannot restore display mode",
    "Invalid display mode",
    "Invalid operation for buffer",
    "Invalid operation for Scene",
    "Invalid operation for Object",
    "Invalid operation for Primitive",
    "Private KVX datas",
    "General bitmap operation error",
};

// NOTE: one buffer for the whole library; the drivers are used from one thread.
char reportLine[KVX_REPORT_LINE_BYTES];

// Keeps what follows the last '/', so "KVX/KVXclip.cpp" gives "KVXclip.cpp". A null path gives an
// empty string, since %s must not receive null.
const char* BaseName(const char* path) {
    if (path == nullptr) {
        return "";
    }
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace

const char* KVXerrorText(int code) {
    // Checked before indexing, so a negative or too large code still yields a printable text.
    if (code < 0 || code >= KVX_ERR_COUNT) {
        return ERROR_TEXTS[KVX_ERR_GENERIC_ERROR];
    }
    return ERROR_TEXTS[code];
}

int KVXreport(KVXdriver& driver, KVXreportForm form, int errorClass, int code, const char* apiName,
              const char* file, int line) {
    // Stored before the callback is looked at, so the host can read the class even when it logs
    // nothing.
    driver.lastErrorClass = errorClass;
    if (driver.logCallback == nullptr) {
        return 0;
    }
    if (form == KVX_REPORT_API) {
        // Only this form ends in a line break. snprintf cuts an overlong line to the buffer and
        // still terminates it.
        std::snprintf(reportLine, sizeof(reportLine), "%s (API err %s): file %s, line %d\r\n",
                      KVXerrorText(code), apiName != nullptr ? apiName : "none", BaseName(file),
                      line);
    } else {
        std::snprintf(reportLine, sizeof(reportLine), "%s: file %s, line %d", KVXerrorText(code),
                      BaseName(file), line);
    }
    // The next report overwrites reportLine, so a callback that wants to keep the text must copy
    // it.
    return driver.logCallback(errorClass, reportLine, 0);
}

int KVXclearErrorOf(KVXdriver& driver) {
    driver.lastErrorClass = KVX_ERRCLASS_NONE;
    if (driver.logCallback != nullptr) {
        // The callback's result is dropped here, unlike in KVXreport; the function returns 1
        // either way.
        driver.logCallback(KVX_ERRCLASS_NONE, "No error", 0);
    }
    return 1;
}

void KVXreportAllocationFailure(KVXlogCallback log) {
    if (log != nullptr) {
        log(KVX_ERRCLASS_API, "Memory allocation failure for KVX object", 1);
    }
}
