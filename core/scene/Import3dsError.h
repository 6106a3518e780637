// The steps an import shares between meshes, cameras and animations, and its error boxes.
#pragma once

#include "core/scene/Import3dsFile.h"

#include <string>

class SceneImporter;

// The box with the path and "Import 3DS :error #<step>".
void ShowImport3dsError(const std::string& path, Import3dsStep step);
// The box with the path and "Import Camera 3DS :error #<step>".
void ShowImport3dsCameraError(const std::string& path, Import3dsStep step);

// Steps 4 to 6 on an opened file: nodes, the material map and every mesh converted.
Import3dsStep ReadImport3dsMeshes(Import3dsFile& file, SceneImporter& importer);
