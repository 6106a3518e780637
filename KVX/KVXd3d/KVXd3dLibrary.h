// Where the Direct3D driver finds the DirectDraw/Direct3D stand-in: ddraw.so in the driver's
// own folder, reached through its one entry point, or a table a test hands over instead.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/os/Modules.h"

constexpr const char* KVXD3D_LIBRARY_NAME = "ddraw.so";

struct KVXd3dLibrary {
    OsModule module = nullptr; // null when the table came from a test
    const DDrawApi* api = nullptr;
};

enum KVXd3dLoadResult {
    KVXD3D_LOADED,
    KVXD3D_NO_LIBRARY, // the file is missing or cannot be loaded
    KVXD3D_NO_ENTRY, // the entry point, or one of the two entries every version has, is missing
};

KVXd3dLoadResult KVXd3dLoadLibrary(KVXd3dLibrary* library);
void KVXd3dFreeLibrary(KVXd3dLibrary* library);

// For tests: the table every later load hands out, without loading a file; null loads
// ddraw.so again.
void KVXd3dUseApi(const DDrawApi* api);
