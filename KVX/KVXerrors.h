// Error classes, the 68 error codes with their texts, and the reporter that turns a failed
// check into one line for the host's log callback.
#pragma once

#include "KVX/KVXtypes.h"

class KVXdriver;

enum KVXerrorClass {
    KVX_ERRCLASS_NONE = 0,
    KVX_ERRCLASS_API = 1, // low-level API or library failure
    KVX_ERRCLASS_RESOURCE = 2, // resource or memory
    KVX_ERRCLASS_STATE = 4, // call in the wrong state
    KVX_ERRCLASS_VALUE = 5, // bad argument
    KVX_ERRCLASS_UNINIT = 6, // not initialised, or an invalid buffer
    KVX_ERRCLASS_OVERFLOW = 7, // a fixed table or list is full
    KVX_ERRCLASS_PRIMITIVE = 9,
};

enum KVXerrorCode {
    KVX_ERR_NONE = 0,
    KVX_ERR_GENERIC_ERROR,
    KVX_ERR_HARDWARE_NOT_FOUND,
    KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE,
    KVX_ERR_CANNOT_CREATE_BITMAP_SURFACE,
    KVX_ERR_CANNOT_CREATE_BITMAP_CACHE,
    KVX_ERR_CANNOT_CREATE_VIEWPORT,
    KVX_ERR_CANNOT_CREATE_CLIPPER,
    KVX_ERR_CANNOT_CREATE_CLIPPER_2,
    KVX_ERR_CANNOT_CREATE_3D_DEVICE,
    KVX_ERR_CANNOT_ENUMERATE_BITMAP_FORMAT,
    KVX_ERR_CANNOT_DELETE_RENDERING_SURFACE,
    KVX_ERR_CANNOT_DELETE_BITMAP_SURFACE,
    KVX_ERR_CANNOT_DELETE_BITMAP_CACHE,
    KVX_ERR_CANNOT_DELETE_VIEWPORT,
    KVX_ERR_CANNOT_DELETE_CLIPPER,
    KVX_ERR_CANNOT_DELETE_CLIPPER_2,
    KVX_ERR_CANNOT_DELETE_3D_DEVICE,
    KVX_ERR_CANNOT_LOCK_RENDERING_SURFACE,
    KVX_ERR_CANNOT_LOCK_BITMAP_SURFACE,
    KVX_ERR_CANNOT_UNLOCK_RENDERING_SURFACE,
    KVX_ERR_CANNOT_UNLOCK_BITMAP_SURFACE,
    KVX_ERR_CANNOT_DESCRIBE_RENDERING_SURFACE,
    KVX_ERR_CANNOT_DESCRIBE_BITMAP_SURFACE,
    KVX_ERR_CANNOT_FIND_SUITABLE_RENDERING_SURFACE_FORMAT,
    KVX_ERR_CANNOT_FIND_SUITABLE_BITMAP_SURFACE_FORMAT,
    KVX_ERR_CANNOT_RUN_WINDOWED,
    KVX_ERR_CANNOT_RUN_FULL_SCREEN,
    KVX_ERR_CANNOT_FIND_LOW_LEVEL_DLL,
    KVX_ERR_LOW_LEVEL_API_ERROR,
    KVX_ERR_LOW_LEVEL_FUNC_RELOCATION,
    KVX_ERR_LOW_LEVEL_API_VERSION,
    KVX_ERR_INVALID_OBJECT,
    KVX_ERR_INVALID_BOUNDING_VALUES,
    KVX_ERR_INVALID_COORDINATES_VALUES,
    KVX_ERR_INVALID_BITMAP_NAME,
    KVX_ERR_INVALID_BITMAP_DATA,
    KVX_ERR_INVALID_BITMAP_FORMAT,
    KVX_ERR_INVALID_BITMAP_HANDLE,
    KVX_ERR_INVALID_BITMAP_SURFACE,
    KVX_ERR_INVALID_PRIMITIVE,
    KVX_ERR_INVALID_CALLBACK_FUNC,
    KVX_ERR_MUST_BE_INITIALIZED,
    KVX_ERR_ALREADY_INITIALIZED,
    KVX_ERR_MUST_BE_IN_SCENE,
    KVX_ERR_SCENE_NOT_COMPLETED,
    KVX_ERR_MUST_BE_IN_OBJECT,
    KVX_ERR_OBJECT_NOT_COMPLETED,
    KVX_ERR_MUST_BE_IN_PRIMITIVE,
    KVX_ERR_PRIMITIVE_NOT_COMPLETED,
    KVX_ERR_VERTEX_COUNT_OVERFLOW,
    KVX_ERR_PRIMITIVE_COUNT_OVERFLOW,
    KVX_ERR_BITMAP_COUNT_OVERFLOW,
    KVX_ERR_BITMAP_DRAWING_LIST_OVERFLOW,
    KVX_ERR_INVALID_VIDEO_MODE,
    KVX_ERR_CANNOT_ENUMERATE_VIDEO_MODES,
    KVX_ERR_CANNOT_RESTORE_VIDEO_MODE,
    KVX_ERR_CANNOT_SET_DISPLAY_MODE,
    KVX_ERR_CANNOT_GET_DISPLAY_MODE,
    KVX_ERR_CANNOT_SET_DISPLAY_MODE_2,
    KVX_ERR_CANNOT_RESTORE_DISPLAY_MODE,
    KVX_ERR_INVALID_DISPLAY_MODE,
    KVX_ERR_INVALID_OPERATION_FOR_BUFFER,
    KVX_ERR_INVALID_OPERATION_FOR_SCENE,
    KVX_ERR_INVALID_OPERATION_FOR_OBJECT,
    KVX_ERR_INVALID_OPERATION_FOR_PRIMITIVE,
    KVX_ERR_PRIVATE_DATAS,
    KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR,
    KVX_ERR_COUNT
};
static_assert(KVX_ERR_COUNT == 68, "the contract has 68 error codes");

// The message of a code; "Generic error" for a number outside the table.
const char* KVXerrorText(int code);

// The two line forms: the Direct3D libraries name the API result, the Glide ones do not.
enum KVXreportForm { KVX_REPORT_API, KVX_REPORT_PLAIN };

// Every line of the contract fits; one static buffer per library.
constexpr int KVX_REPORT_LINE_BYTES = 512;

// Stores the class in the driver's last-error word and hands one formatted line to its log
// callback with critical 0. Returns the callback's result, which becomes the failing
// operation's result; 0 without a callback. apiName may be null ("none").
int KVXreport(KVXdriver& driver, KVXreportForm form, int errorClass, int code, const char* apiName,
              const char* file, int line);

// A driver's reporter: the object whose head is written and the line form of its library.
struct KVXreporter {
    KVXdriver* driver;
    KVXreportForm form;

    int Report(int errorClass, int code, const char* file, int line,
               const char* apiName = nullptr) const {
        return KVXreport(*driver, form, errorClass, code, apiName, file, line);
    }
};

#define KVX_REPORT(reporter, errorClass, code)                                                     \
    (reporter).Report((errorClass), (code), __FILE__, __LINE__)

// last error class := 0, then the callback (when set) gets (0, "No error", 0).
int KVXclearErrorOf(KVXdriver& driver);

// The only critical report of the contract: the object itself could not be allocated.
void KVXreportAllocationFailure(KVXlogCallback log);
