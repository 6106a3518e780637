// Module loading on dlopen.
#include "platform/os/Modules.h"

#include <dlfcn.h>

OsModule OsLoadLibrary(const std::string& hostPath, std::string* error) {
    // dlopen searches the library folders only for names without a slash, so "a.so" is refused
    // while "./a.so" passes.
    if (hostPath.find('/') == std::string::npos) {
        if (error) {
            *error = "not a full path: " + hostPath;
        }
        return nullptr;
    }
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call. RTLD_LOCAL keeps
    // the module's exports from satisfying libraries loaded afterwards.
    OsModule module = ::dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module && error) {
        const char* reason = ::dlerror();
        *error = reason ? reason : "cannot load " + hostPath;
    }
    return module;
}

void* OsGetProcAddress(OsModule module, const char* name) {
    return module && name ? ::dlsym(module, name) : nullptr;
}

void OsFreeLibrary(OsModule module) {
    if (module) {
        ::dlclose(module);
    }
}

std::string OsModulePathOf(const void* address) {
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname) {
        return std::string();
    }
    return info.dli_fname;
}
