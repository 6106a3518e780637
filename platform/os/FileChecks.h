// Checks on a file before the system reads it for someone else's benefit: that it is an
// ordinary file (no device, pipe or folder) and lies inside a given folder.
#pragma once

#include <cstdint>
#include <string>

// True when systemPath names a regular file inside systemFolder once both are resolved and
// every link is followed; size receives its size in bytes, exists whether anything at all is
// found under the path.
bool OsRegularFileInside(const std::string& systemPath, const std::string& systemFolder,
                         int64_t& size, bool& exists);
