// Meshes, cameras and animations read from 3DS files. Mesh imports try the packed object cache
// beside the file first (same name, extension "ORQ"). Textures named by a file's materials are
// looked up in the file's folder. Paths are written as the system writes them ('\').
#pragma once

#include <cstdint>
#include <string>

struct EngineObject;
class Camera;
class GestureSequence;
class Import3dsFile;

// The mesh of every keyframer node of the file, re-centred on the node pivots; null after an
// error box. weld: vertices shared by sibling nodes go to their parent (the skin stays joined),
// else vertices are joined within each node only. The caller owns the mesh.
EngineObject* Import3dsObject(const std::string& path, bool weld);

// A worn element or accessory: welded per node only, and not re-centred, so vertices and node
// pivots stay in model coordinates.
EngineObject* Import3dsAccessory(const std::string& path);

// The same import on a file already opened; path only names it in error boxes. No cache.
EngineObject* Import3dsOpenedObject(Import3dsFile& file, const std::string& path, bool weld,
                                    bool recentre);

// Fills up to capacity cameras from the file's cameras; the number filled (0 after an error).
int Import3dsCameras(const std::string& path, Camera* cameras, int capacity);

// The keyframer tracks of the file as a gesture of target's nodes (matched by name); null when
// no animated node matches or the file cannot be read. The caller owns the sequence.
GestureSequence* Import3dsAnimation(const std::string& path, const EngineObject* target);
GestureSequence* Import3dsOpenedAnimation(Import3dsFile& file, const std::string& path,
                                          const EngineObject* target);
