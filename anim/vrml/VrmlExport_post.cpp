// After the texture image is written: the output compressed in place and the template's
// command started, in the order the template asked for.
#include "anim/vrml/TemplateExporter.h"
#include "core/Gzip.h"
#include "platform/os/Paths.h"
#include "platform/os/Process.h"

bool VrmlTemplateExporter::PostProcess() {
    if (gzipFlags & TEMPLATE_GZIP_BEFORE_COMMAND) {
        CompressOutput();
    }
    if (!command.empty()) {
        // SAFETY: the command is opened as one file or web address, never handed to a shell,
        // so what the fields put into it (file names) cannot add commands or arguments.
        const std::string& folder = !commandFolder.empty() ? commandFolder : fallbackFolder;
        OsShellOpen(command, folder); // not waited for; its result is of no use here
    }
    if (gzipFlags & TEMPLATE_GZIP_AFTER_COMMAND) {
        CompressOutput();
    }
    return true;
}

// The output moves to a temporary name beside it and comes back compressed. When it cannot
// move, or cannot be compressed, it stays uncompressed under its own name.
void VrmlTemplateExporter::CompressOutput() {
    const std::string temporary = targetPath + "\\avatar.temp";
    if (OsFileExists(temporary)) {
        OsRemoveFile(temporary);
    }
    if (!OsRenameFile(outputPath, temporary)) {
        return;
    }
    if (GzipHelper::GzipFile(temporary, outputPath)) {
        OsRemoveFile(temporary);
        return;
    }
    // NOTE: removing the temporary file now would lose the export.
    OsRemoveFile(outputPath);
    OsRenameFile(temporary, outputPath);
}
