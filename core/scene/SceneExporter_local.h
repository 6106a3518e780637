// Helpers the exporter's files share.
#pragma once

#include <cstring>
#include <string>

// A name into one of lib3ds's fixed fields, cut to fit and always terminated.
inline void CopyCut(char* target, size_t size, const std::string& name) {
    std::strncpy(target, name.c_str(), size - 1);
    target[size - 1] = '\0';
}

// Engine axes (y up) to 3D Studio's (z up).
inline void ToFileAxes(float* target, float x, float y, float z) {
    target[0] = x;
    target[1] = z;
    target[2] = y;
}
