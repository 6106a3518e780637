// Run-time loading of shared libraries (the driver plug-ins, the image library, the device
// chooser): load by full path, look up exports, free, and find the file a module came from.
#pragma once

#include <string>

using OsModule = void*;

// Loads the library at a host path (never through the library search order: a bare name is
// refused). Null on failure, with the reason in error when given.
OsModule OsLoadLibrary(const std::string& hostPath, std::string* error = nullptr);

// The address of an exported symbol, or null.
void* OsGetProcAddress(OsModule module, const char* name);

void OsFreeLibrary(OsModule module);

// The host path of the loaded file that contains the given code or data address; empty when
// none does.
std::string OsModulePathOf(const void* address);
