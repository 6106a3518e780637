// zorvel-dde: connects to a DDE service and topic of the editor, then runs the given
// transactions in order, printing each answer. End-to-end runs drive the editor through it.
#include "platform/dde/DdeClient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns the command line into a series of DDE transactions run over a single conversation. Options
// come first, then the topic, then command and item pairs, and all of it is checked before
// connecting. Answer text goes to stdout, while notes and errors go to stderr, so a script can
// capture the answers alone. A refusal is remembered and the run goes on, but a failed transaction
// ends it at once.
constexpr const char* DEFAULT_SERVICE = "Zorvel";
constexpr unsigned FORMAT_TEXT = 1; // the clipboard's text format
constexpr int DEFAULT_TIMEOUT_MS = 120000; // a save and export can take a while

// Exit codes.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_USAGE = 1;
constexpr int EXIT_NO_CONVERSATION = 2; // no server, or it refused the topic
constexpr int EXIT_REFUSED = 3; // a transaction was refused
constexpr int EXIT_BROKEN = 4; // the conversation broke off

void Usage() {
    std::fprintf(stderr,
                 "usage: zorvel-dde [-s SERVICE] [-t MILLISECONDS] TOPIC [COMMAND ITEM]...\n"
                 "  connects to SERVICE (default Zorvel) on TOPIC, then for each command:\n"
                 "    advise ITEM    starts an advise loop on ITEM\n"
                 "    request ITEM   requests ITEM as text and prints the answer\n"
                 "    unadvise ITEM  stops the advise loop on ITEM\n"
                 "  exit 0 when every transaction was acknowledged, 2 without a conversation,\n"
                 "  3 when one was refused, 4 when the conversation broke off\n");
}

// Leaves kind unset when it returns false, so callers must check the result or give kind a value
// first.
bool KindOf(const char* command, DdeWireKind& kind) {
    if (std::strcmp(command, "advise") == 0) {
        kind = DDE_WIRE_ADVSTART;
    } else if (std::strcmp(command, "request") == 0) {
        kind = DDE_WIRE_REQUEST;
    } else if (std::strcmp(command, "unadvise") == 0) {
        kind = DDE_WIRE_ADVSTOP;
    } else {
        return false;
    }
    return true;
}

void PrintNote(const char* what, const DdeAnswer& answer) {
    std::fprintf(stderr, "zorvel-dde: %s%s%s\n", what, answer.note.empty() ? "" : ": ",
                 answer.note.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::string service = DEFAULT_SERVICE;
    int timeoutMs = DEFAULT_TIMEOUT_MS;
    int at = 1;
    // Options stop at the first argument without a leading dash, so a topic cannot begin with one.
    // An option that lacks its value ends in the usage text.
    while (at < argc && argv[at][0] == '-') {
        if ((std::strcmp(argv[at], "-s") == 0 || std::strcmp(argv[at], "-t") == 0) &&
            at + 1 < argc) {
            if (argv[at][1] == 's') {
                service = argv[at + 1];
            } else {
                // Text that is not a number gives 0 here, which the check after the loop rejects.
                timeoutMs = std::atoi(argv[at + 1]);
            }
            at += 2;
        } else {
            Usage();
            return EXIT_USAGE;
        }
    }
    // What follows the topic must pair up: with "T advise A", argc is 4 and at is 1, leaving 2. A
    // topic alone passes and only tests the connection.
    if (at >= argc || (argc - at - 1) % 2 != 0 || timeoutMs <= 0) {
        Usage();
        return EXIT_USAGE;
    }
    const std::string topic = argv[at++];
    // Checking every command first keeps a misspelt later one from stopping the run halfway.
    for (int i = at; i < argc; i += 2) {
        DdeWireKind kind;
        if (!KindOf(argv[i], kind)) {
            Usage();
            return EXIT_USAGE;
        }
    }

    DdeClientConversation conversation(timeoutMs);
    DdeAnswer answer;
    std::string error;
    if (!conversation.Connect(service, topic, answer, error)) {
        std::fprintf(stderr, "zorvel-dde: %s\n", error.c_str());
        return EXIT_NO_CONVERSATION;
    }
    int result = EXIT_DONE;
    for (int i = at; i < argc; i += 2) {
        DdeWireKind kind = DDE_WIRE_REQUEST;
        KindOf(argv[i], kind);
        if (!conversation.Transact(kind, argv[i + 1], FORMAT_TEXT, std::string(), answer, error)) {
            std::fprintf(stderr, "zorvel-dde: %s: %s\n", argv[i], error.c_str());
            return EXIT_BROKEN;
        }
        if (!answer.acknowledged) {
            PrintNote((std::string(argv[i]) + " refused").c_str(), answer);
            // Later successes do not clear this, though a broken conversation still returns its
            // own code.
            result = EXIT_REFUSED;
            continue;
        }
        if (kind == DDE_WIRE_REQUEST) {
            // Text answers end with a zero, which is not part of the text.
            const size_t end = answer.data.find('\0');
            // No newline is added, so successive answers run together unless their text ends in
            // one.
            std::fwrite(answer.data.data(), 1, end == std::string::npos ? answer.data.size() : end,
                        stdout);
            // Lets a reader on a pipe see this answer before the next transaction starts.
            std::fflush(stdout);
        }
        if (!answer.note.empty()) {
            PrintNote(argv[i], answer);
        }
    }
    return result;
}
