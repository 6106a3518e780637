// The engine log: every text goes to "KVXLog.txt" at once, the file opened and closed each time
// so that the log survives a crash inside a driver.
#include "core/engine/RenderDevice.h"

#include "platform/os/Paths.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

constexpr const char* ENGINE_LOG_NAME = "KVXLog.txt";
constexpr const char* ENGINE_LOG_REVISION = "Rev: AUGUST.06.1999";
constexpr int ENGINE_LOG_TEXT_BYTES = 2048; // one logged text; longer ones are cut

std::string pending; // texts not yet in the file
EngineLogHold* hold = nullptr; // the innermost hold, which takes every text

} // namespace

EngineLogHold::EngineLogHold() : outer(hold) {
    hold = this;
}

EngineLogHold::~EngineLogHold() {
    hold = outer;
    for (const std::string& text : held) {
        EngineLog("%s", text.c_str());
    }
}

void EngineLogBegin() {
    if (FILE* f = OsOpenFile(ENGINE_LOG_NAME, "w")) {
        std::fprintf(f, "%s\n", ENGINE_LOG_REVISION);
        std::fclose(f);
    }
}

void EngineLog(const char* format, ...) {
    char text[ENGINE_LOG_TEXT_BYTES];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (hold) {
        hold->held.push_back(text);
        return;
    }
    pending += text;
    FILE* f = OsOpenFile(ENGINE_LOG_NAME, "a+");
    if (f == nullptr) {
        return;
    }
    std::fprintf(f, "%s\n", pending.c_str());
    std::fflush(f);
    std::fclose(f);
    pending.clear();
}
