// The template run as a whole: opening a plain or compressed template, the output it writes
// to, and the closing comment line.
#include "anim/vrml/TemplateExporter.h"

#include "core/Gzip.h"
#include "platform/os/Paths.h"

VrmlTemplateExporter::VrmlTemplateExporter() = default;

VrmlTemplateExporter::~VrmlTemplateExporter() {
    CloseOutput();
    FreeCopy();
}

bool VrmlTemplateExporter::CreateOutput(const std::string& path) {
    // Closes an output still open before its handle is overwritten; if the new one fails to open,
    // output is null and Write does nothing.
    CloseOutput();
    output = OsOpenFile(path, "wb");
    return output != nullptr;
}

void VrmlTemplateExporter::CloseOutput() {
    if (output) {
        std::fclose(output);
        output = nullptr;
    }
}

void VrmlTemplateExporter::Write(const char* bytes, size_t count) {
    if (!output || count == 0 || runStopped) {
        return;
    }
    // A piece that would pass the limit is dropped whole, not cut. The count is raised only after
    // this test, so it stays within the limit.
    if (outputBytes + int64_t(count) > TEMPLATE_MAX_OUTPUT_BYTES) {
        StopRun("the template writes more than " + std::to_string(TEMPLATE_MAX_OUTPUT_BYTES >> 20) +
                " MB: the output stops there");
        return;
    }
    outputBytes += int64_t(count);
    std::fwrite(bytes, 1, count, output);
}

void VrmlTemplateExporter::StopRun(const std::string& why) {
    // Only the first reason is reported; later calls find the run already stopped.
    if (!runStopped) {
        warnings.push_back("VRML template " + templatePath + ": " + why);
    }
    runStopped = true;
    endOfTemplate = true;
}

bool VrmlTemplateExporter::CountPass() {
    if (runStopped) {
        return false;
    }
    // Counts before comparing, so pass 1000000 still runs and the next one stops the run.
    if (++passes > TEMPLATE_MAX_PASSES) {
        StopRun("its loops run more than " + std::to_string(TEMPLATE_MAX_PASSES) +
                " passes: the run stops there");
        return false;
    }
    return true;
}

bool VrmlTemplateExporter::ProcessTemplate(const std::string& templatePath) {
    FILE* file = OsOpenFile(templatePath, "rb");
    if (!file) {
        return false;
    }
    unsigned char magic[2] = {0, 0};
    const size_t got = std::fread(magic, 1, sizeof magic, file);
    // An empty file fails here, while a file of one byte goes on as plain text.
    if (got == 0) {
        std::fclose(file);
        return false;
    }
    std::string copy;
    // These two bytes open every gzip file. Such a template is unpacked to a temporary file, which
    // is then read like a plain one.
    if (got == 2 && magic[0] == 0x1F && magic[1] == 0x8B) {
        std::fclose(file);
        copy = OsMakeTemporaryFile();
        if (copy.empty()) {
            return false;
        }
        // The copy already exists at this point, so it is removed whether unpacking or reopening
        // failed.
        if (!GzipHelper::GunzipFile(templatePath, copy) || !(file = OsOpenFile(copy, "rb"))) {
            std::remove(copy.c_str());
            return false;
        }
    } else {
        // Hands the two bytes read for the test back to the interpreter.
        std::rewind(file);
    }

    char topLine[TEMPLATE_LINE_SIZE] = "";
    templateFile = file;
    // The cursor points into topLine, a buffer on this call's stack, so it is cleared again before
    // returning.
    cursor = Cursor{topLine, topLine, topLine};
    inside = false;
    endOfTemplate = false;
    maxLoops = TEMPLATE_DEFAULT_MAXLOOPS;
    // The bounds apply to one run, so the counters and the stop flag start afresh before Run.
    passes = 0;
    outputBytes = 0;
    runStopped = false;
    longLineWarned = false;
    Run(0);

    // NOTE: written past the bounds too; a stopped run still ends as every output does.
    if (output) {
        const std::string closing = std::string("#") + TEMPLATE_MAKER_NOTICE + "\n";
        std::fwrite(closing.data(), 1, closing.size(), output);
    }
    // Closed before the copy is removed, as some systems refuse to delete an open file.
    std::fclose(file);
    templateFile = nullptr;
    cursor = Cursor{};
    if (!copy.empty()) {
        std::remove(copy.c_str()); // a copy that cannot be removed is left behind
    }
    return true;
}
