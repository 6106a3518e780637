// The process-wide hooks through which worlds reach the importer, materials and gestures.
#include "core/scene/WorldServices.h"

#include "core/scene/WorldGestureBank.h"

#include <utility>

namespace {

WorldServices& Services() {
    static WorldServices services;
    return services;
}

} // namespace

void SetWorldServices(WorldServices services) {
    Services() = std::move(services);
}

const WorldServices& GetWorldServices() {
    return Services();
}
