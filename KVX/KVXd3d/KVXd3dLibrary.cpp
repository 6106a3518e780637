// Loading the DirectDraw/Direct3D stand-in from the driver's own folder.
#include "KVX/KVXd3d/KVXd3dLibrary.h"

#include <string>

namespace {

const DDrawApi* testApi = nullptr;

// The folder of the file this code was loaded from, with its final '/'.
std::string OwnFolder() {
    const std::string path = OsModulePathOf(reinterpret_cast<const void*>(&OwnFolder));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

void KVXd3dUseApi(const DDrawApi* api) {
    testApi = api;
}

KVXd3dLoadResult KVXd3dLoadLibrary(KVXd3dLibrary* library) {
    *library = KVXd3dLibrary();
    const DDrawApi* api = testApi;
    if (api == nullptr) {
        // NOTE: always by full path, so that no other ddraw.so on the search path stands in.
        const std::string folder = OwnFolder();
        if (folder.empty()) {
            return KVXD3D_NO_LIBRARY;
        }
        library->module = OsLoadLibrary(folder + KVXD3D_LIBRARY_NAME);
        if (library->module == nullptr) {
            return KVXD3D_NO_LIBRARY;
        }
        auto entry =
            reinterpret_cast<DDrawGetApiFunc>(OsGetProcAddress(library->module, DDRAW_ENTRY_POINT));
        api = entry != nullptr ? entry() : nullptr;
    }
    if (api == nullptr || api->size < sizeof(DDrawApi) || api->Create == nullptr ||
        api->Enumerate == nullptr) {
        KVXd3dFreeLibrary(library);
        return KVXD3D_NO_ENTRY;
    }
    library->api = api;
    return KVXD3D_LOADED;
}

void KVXd3dFreeLibrary(KVXd3dLibrary* library) {
    OsFreeLibrary(library->module);
    *library = KVXd3dLibrary();
}
