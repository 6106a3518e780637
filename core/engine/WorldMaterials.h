// The world reaches the global material table through its service hooks: its texture folder
// and the textured materials it makes by name (the sky). Installed once at start-up.
#pragma once

#include "core/scene/WorldServices.h"

#include <string>

// A textured material of that name whose three colours are grey on the 0..255 scale, or the
// existing one of that name; its id, -1 when the table is full.
MaterialId AddGreyTexturedMaterial(const std::string& name, int grey, const std::string& texture);

// Sets the texture-folder and textured-material hooks; the other hooks are kept.
void InstallWorldMaterialServices();
