// Loading the Glide stand-in from the driver's own folder.
#include "KVX/KVXvoodoo/KVXglideLibrary.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

const GlideApi* testApi = nullptr;
GlideApi table = {};

std::string OwnFolder() {
    const std::string path = OsModulePathOf(reinterpret_cast<const void*>(&OwnFolder));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Every operation the driver may call must be there, even those it never reaches: a library
// missing one is not the one the driver was built for.
bool Complete(const GlideApi& api) {
    using Entry = void (*)();
    const size_t first = offsetof(GlideApi, grGet);
    const size_t end = offsetof(GlideApi, UseBoard);
    for (size_t at = first; at < end; at += sizeof(Entry)) {
        Entry entry = nullptr;
        std::memcpy(&entry, reinterpret_cast<const char*>(&api) + at, sizeof(entry));
        if (entry == nullptr) {
            return false;
        }
    }
    return true;
}

} // namespace

void KVXglideUseApi(const GlideApi* api) {
    testApi = api;
}

const GlideApi& KVXgr() {
    return table;
}

KVXglideLoadResult KVXglideLoad(OsModule* module) {
    *module = nullptr;
    const GlideApi* api = testApi;
    if (api == nullptr) {
        // NOTE: always by full path, so that no other glide3x.so on the search path stands in.
        const std::string folder = OwnFolder();
        if (folder.empty()) {
            return KVXGLIDE_NO_LIBRARY;
        }
        *module = OsLoadLibrary(folder + KVXGLIDE_LIBRARY_NAME);
        if (*module == nullptr) {
            return KVXGLIDE_NO_LIBRARY;
        }
        auto entry =
            reinterpret_cast<GlideGetApiFunc>(OsGetProcAddress(*module, GLIDE_ENTRY_POINT));
        api = entry != nullptr ? entry() : nullptr;
    }
    if (api == nullptr || api->size < sizeof(GlideApi) || !Complete(*api)) {
        KVXglideUnload(*module, true);
        *module = nullptr;
        return KVXGLIDE_NO_ENTRY;
    }
    table = *api;
    return KVXGLIDE_LOADED;
}

void KVXglideUnload(OsModule module, bool freeModule) {
    table = GlideApi();
    if (freeModule) {
        OsFreeLibrary(module);
    }
}
