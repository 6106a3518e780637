// Where the Glide drivers find the Glide stand-in: glide3x.so in the driver's own folder,
// reached through its one entry point, or a table a test hands over instead. The entries live
// in one process-wide table, as the library's exports do.
#pragma once

#include "platform/glide/Glide.h"
#include "platform/os/Modules.h"

constexpr const char* KVXGLIDE_LIBRARY_NAME = "glide3x.so";

enum KVXglideLoadResult {
    KVXGLIDE_LOADED,
    KVXGLIDE_NO_LIBRARY, // the file is missing or cannot be loaded
    KVXGLIDE_NO_ENTRY, // the entry point, or one of the operations, is missing
};

// Loads the library and fills the process-wide table. *module is null when the table came
// from a test.
KVXglideLoadResult KVXglideLoad(OsModule* module);
// Clears the process-wide table; the module is freed only when freeModule says so.
void KVXglideUnload(OsModule module, bool freeModule);
// The process-wide table (all null while nothing is loaded).
const GlideApi& KVXgr();

// For tests: the table every later load hands out, without loading a file; null loads
// glide3x.so again.
void KVXglideUseApi(const GlideApi* api);
