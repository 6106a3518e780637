// The process-wide hooks through which worlds reach the importer, materials and gestures.
#include "core/scene/WorldServices.h"

#include "core/scene/Import3ds.h"
#include "core/scene/WorldGestureBank.h"

#include <utility>

namespace {

WorldServices& Services() {
    static WorldServices services = DefaultWorldServices();
    return services;
}

} // namespace

WorldServices DefaultWorldServices() {
    WorldServices services;
    services.importMesh = [](const std::string& path, bool weld) {
        return Import3dsObject(path, weld);
    };
    return services;
}

void SetWorldServices(WorldServices services) {
    Services() = std::move(services);
}

const WorldServices& GetWorldServices() {
    return Services();
}
