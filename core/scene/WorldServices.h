// The services a world borrows from parts of the engine built beside it: the 3DS importer, the
// global material table and gesture playback. Each part installs its hook at start-up (tests
// install their own); a hook left empty acts as that service failing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct EngineObject;
class World;
class WorldGestureBank;

// An index into the global material table, -1 for none.
using MaterialId = int32_t;

struct WorldServices {
    // A new mesh read from a 3DS file (path as the system writes it, weld: merge equal
    // vertices); the caller owns it. Null when it cannot be read.
    std::function<EngineObject*(const std::string& path, bool weld)> importMesh;
    // The folder the material table looks for textures in.
    std::function<void(const std::string& folder)> setTextureFolder;
    // Adds, or finds, a textured material of that name with the grey level (0..255) in its
    // three colours and textureFile as its texture; its id or -1.
    std::function<MaterialId(const std::string& name, int grey, const std::string& textureFile)>
        addTexturedMaterial;
    // The gesture bank of a new world (WORLD_GESTURE_SEQUENCES, WORLD_GESTURE_PLAYERS); when
    // empty, the world makes its own GestureBank.
    std::function<std::unique_ptr<WorldGestureBank>(World* owner)> createGestureBank;
};

// The hooks a process starts with: the 3DS importer for meshes; the others empty until their
// parts install them.
WorldServices DefaultWorldServices();

// Replaces every hook at once; worlds made afterwards get banks from the new one.
void SetWorldServices(WorldServices services);
const WorldServices& GetWorldServices();
