// Fuzzes 3DS import through lib3ds: the bytes are a 3DS file, read into lib3ds's database and
// imported as a mesh (both weldings, with and without re-centring) and as an animation of the
// mesh it gave.
#include "core/MathTables.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/Import3ds.h"
#include "core/scene/Import3dsFile.h"
#include "core/scene/Material.h"
#include "platform/window/MessageBox.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

EngineObject* ImportBytes(const uint8_t* data, size_t size, bool weld, bool recentre) {
    Import3dsFile file;
    if (file.OpenBytes(data, size) != IMPORT3DS_OK) {
        return nullptr;
    }
    EngineObject* object = Import3dsOpenedObject(file, "fuzz.3ds", weld, recentre);
    if (object && !CheckEngineObjectBlock(object, object->totalSize)) {
        std::abort();
    }
    return object;
}

} // namespace

// lib3ds drops the records of a chunk it fails to read without freeing them; those leaks are
// the library's, and only a damaged file causes them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:lib3ds_\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        OsSetMessageBoxAnswerer(
            [](const std::string&, const std::string&, unsigned) { return IDOK; });
        return InitMathTables();
    }();
    if (!ready) {
        return 0;
    }
    FreeEngineObject(ImportBytes(data, size, false, false));
    if (EngineObject* object = ImportBytes(data, size, true, true)) {
        BoundingBox box;
        EngineObject::GetBounds(box, object);
        Import3dsFile file;
        if (file.OpenBytes(data, size) == IMPORT3DS_OK) {
            std::unique_ptr<GestureSequence> sequence(
                Import3dsOpenedAnimation(file, "fuzz.3ds", object));
        }
        FreeEngineObject(object);
    }
    GlobalMaterials.Clear();
    return 0;
}
