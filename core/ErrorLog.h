// The log of the section-file layer's errors: the latest 50 messages with their severity. The
// two graver severities tell the user at once in a box.
#pragma once

#include <string>

constexpr int ERRORLOG_ENTRIES = 50; // beyond this the oldest entry is reused
constexpr int ERRORLOG_TEXT_SIZE = 256; // bytes per message, terminator included

// Severities. Any other non-zero value behaves like ERRORLOG_RECORDED.
constexpr int ERRORLOG_FREE = 0;
constexpr int ERRORLOG_SEVERE = 1; // box, then the program ends at the next message loop turn
constexpr int ERRORLOG_STOP = 2; // box
constexpr int ERRORLOG_RECORDED = 3; // recorded only

// Exit code posted by a severe error.
constexpr int ERRORLOG_SEVERE_EXIT_CODE = -1;

struct ErrorLogEntry {
    char Text[ERRORLOG_TEXT_SIZE];
    int Severity; // ERRORLOG_FREE when unused
    ErrorLogEntry* Next;
};

class ErrorLog {
  public:
    ErrorLog();
    virtual ~ErrorLog();
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    // Records one printf-style message (cut to 255 characters) and reacts to its severity.
    void Raise(int severity, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Records text as recorded only and writes it to stderr as well: for problems that stop
    // nothing but must not pass without a word (a missing setting or start-up file).
    void Tell(const std::string& text);

    // The oldest message; the list runs in order of arrival.
    const ErrorLogEntry* Head() const { return head; }

  private:
    ErrorLogEntry* TakeEntry();

    ErrorLogEntry* head;
    ErrorLogEntry entries[ERRORLOG_ENTRIES];
};
