/*
 * Turns the number of a failed import step into a short message and shows it with the file's path
 * in a warning box, worded differently for camera imports.
 */
#include "core/scene/Import3dsError.h"

#include "core/MessageBoxes.h"

#include <cstdio>

namespace {

void ShowStepError(const std::string& path, const char* format, Import3dsStep step) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(step));
    ShowWarningMessage(2, path, text);
}

} // namespace

void ShowImport3dsError(const std::string& path, Import3dsStep step) {
    ShowStepError(path, "Import 3DS :error #%d", step);
}

void ShowImport3dsCameraError(const std::string& path, Import3dsStep step) {
    ShowStepError(path, "Import Camera 3DS :error #%d", step);
}
