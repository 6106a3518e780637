// Fuzzes the packed object cache reader: the bytes are a cache file. A mesh it accepts must
// pass the block check and is then re-centred and measured as the importer does, both as it
// was loaded (the unwelded import and accessories) and welded.
#include "core/MathTables.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "core/scene/PackedObjectCache.h"
#include "core/scene/SceneImporter.h"
#include "platform/window/MessageBox.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        OsSetMessageBoxAnswerer(
            [](const std::string&, const std::string&, unsigned) { return IDOK; });
        return InitMathTables();
    }();
    if (!ready) {
        return 0;
    }
    EngineObject* object = PackedObjectCache::LoadFromBytes(data, size, "fuzz\\");
    if (object) {
        if (!CheckEngineObjectBlock(object, object->totalSize)) {
            std::abort();
        }
        // The unwelded import walks the links exactly as the file gave them.
        EngineObject* unwelded = CloneEngineObject(object);
        if (unwelded) {
            EngineObject::RenumberVertices(unwelded);
            BoundingBox box;
            EngineObject::GetBounds(box, unwelded);
            FreeEngineObject(unwelded);
        }
        object = SceneImporter::TieSharedVertices(object);
        if (!CheckEngineObjectBlock(object, object->totalSize)) {
            std::abort();
        }
        EngineObject::RenumberVertices(object);
        BoundingBox box;
        EngineObject::GetBounds(box, object);
        FreeEngineObject(object);
    }
    // Materials pile up otherwise; the table is full after a few inputs.
    GlobalMaterials.Clear();
    return 0;
}
