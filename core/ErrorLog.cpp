// The 50 recycled log entries and the boxes of the severe and stop severities.
#include "core/ErrorLog.h"

#include "core/MessageBoxes.h"
#include "platform/window/Messages.h"
#include "platform/window/MessageBox.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>

ErrorLog::ErrorLog() : head(&entries[0]) {
    for (int i = 0; i < ERRORLOG_ENTRIES; i++) {
        entries[i].Text[0] = '\0';
        entries[i].Severity = ERRORLOG_FREE;
        entries[i].Next = i + 1 < ERRORLOG_ENTRIES ? &entries[i + 1] : nullptr;
    }
}

ErrorLog::~ErrorLog() = default;

// Free entries only ever follow used ones, so the first free entry keeps arrival order; when
// none is free the oldest moves to the end of the list and is reused.
ErrorLogEntry* ErrorLog::TakeEntry() {
    ErrorLogEntry* last = nullptr;
    for (ErrorLogEntry* e = head; e; e = e->Next) {
        if (e->Severity == ERRORLOG_FREE) {
            return e;
        }
        last = e;
    }
    ErrorLogEntry* oldest = head;
    if (oldest == last) {
        return oldest;
    }
    head = oldest->Next;
    oldest->Next = nullptr;
    last->Next = oldest;
    return oldest;
}

void ErrorLog::Raise(int severity, const char* format, ...) {
    assert(severity != ERRORLOG_FREE);
    char message[ERRORLOG_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    ErrorLogEntry* entry = TakeEntry();
    entry->Severity = severity;
    std::snprintf(entry->Text, sizeof entry->Text, "%s", message);

    if (severity == ERRORLOG_SEVERE) {
        ShowAppMessageBox(std::string("Severe Error Raised :\n") + message, MB_OK);
        OsPostQuitMessage(ERRORLOG_SEVERE_EXIT_CODE); // ends the message loop
    } else if (severity == ERRORLOG_STOP) {
        ShowAppMessageBox(std::string("Stop Error Raised :\n") + message, MB_OK);
    }
}

void ErrorLog::Tell(const std::string& text) {
    std::fprintf(stderr, "Zorvel: %s\n", text.c_str());
    Raise(ERRORLOG_RECORDED, "%s", text.c_str());
}
