// After the texture image is written: the output compressed in place and the template's
// command started, in the order the template asked for.
#include "anim/vrml/TemplateExporter.h"
#include "core/Gzip.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "platform/os/Process.h"

bool VrmlTemplateExporter::PostProcess() {
    bool ok = true;
    if (gzipFlags & TEMPLATE_GZIP_BEFORE_COMMAND) {
        ok = CompressOutput() && ok;
    }
    if (!command.empty()) {
        // SAFETY: the command is opened as one file or web address, never handed to a shell,
        // so what the fields put into it (file names) cannot add commands or arguments.
        const std::string& folder = !commandFolder.empty() ? commandFolder : fallbackFolder;
        OsShellOpen(command, folder); // not waited for; its result is of no use here
    }
    if (gzipFlags & TEMPLATE_GZIP_AFTER_COMMAND) {
        ok = CompressOutput() && ok;
    }
    return ok;
}

// The output moves to a temporary name beside it and comes back compressed. When it cannot
// move, or cannot be compressed, it stays uncompressed under its own name and the step fails.
// NOTE: the temporary name is the output's own with a suffix, so it lies in the output's folder
// whatever the path looks like, and no other file of that folder is touched.
bool VrmlTemplateExporter::CompressOutput() {
    std::string temporary;
    for (uint32_t n = OsGetTickCount();; ++n) {
        temporary = outputPath + "." + std::to_string(n) + ".temp";
        if (!OsFileExists(temporary)) {
            break;
        }
    }
    if (!OsRenameFile(outputPath, temporary)) {
        warnings.push_back("the export " + outputPath + " could not be compressed");
        return false;
    }
    if (GzipHelper::GzipFile(temporary, outputPath)) {
        OsRemoveFile(temporary);
        return true;
    }
    // NOTE: removing the temporary file now would lose the export.
    OsRemoveFile(outputPath);
    OsRenameFile(temporary, outputPath);
    warnings.push_back("the export " + outputPath + " could not be compressed");
    return false;
}
