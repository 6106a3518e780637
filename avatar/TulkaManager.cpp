// Placeholder for the deformation-preset manager until it is built.
#include "avatar/TulkaManager.h"

#include "core/SectionFile.h"

bool TulkaManager::HasSection(QRN_File* file) {
    return file && file->SelectSection("DEFORMATIONS");
}
