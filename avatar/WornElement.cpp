/*
 * Ends the slot's ownership of its mesh, freed exactly once since copying is deleted.
 */
#include "avatar/WornElement.h"

#include "core/scene/EngineObject.h"

WornElement::~WornElement() {
    FreeEngineObject(mesh);
}
