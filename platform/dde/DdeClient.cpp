// A client conversation: one frame out, one answer back, within a time limit.
#include "platform/dde/DdeClient.h"

#include "platform/dde/DdeSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The reply carries the server's note in name1, the field that holds a name in the other frames.
void TakeAnswer(const DdeFrame& reply, DdeAnswer& answer) {
    answer.acknowledged = reply.status != 0;
    answer.note = reply.name1;
    answer.format = reply.format;
    answer.data = reply.data;
}

} // namespace

bool DdeClientConversation::Connect(const std::string& service, const std::string& topic,
                                    DdeAnswer& answer, std::string& error) {
    // Any earlier conversation ends first, so that its unread bytes are not taken for the answer
    // to this connect.
    Disconnect();
    if (service.size() > DDE_MAX_NAME || topic.size() > DDE_MAX_NAME) {
        error = "service and topic names hold at most 255 characters";
        return false;
    }
    fd = DdeConnectSocket(service, error);
    if (fd < 0) {
        return false;
    }
    DdeFrame frame;
    frame.kind = DDE_WIRE_CONNECT;
    frame.name1 = service;
    frame.name2 = topic;
    if (!Exchange(frame, answer, error)) {
        Disconnect();
        return false;
    }
    // The exchange worked but the server said no. Connect reports that as a failure, with the
    // answer still filled in for the caller.
    if (!answer.acknowledged) {
        // A server that gives a reason refused for it (it is full, say); without one it
        // refused the topic.
        error = answer.note.empty() ? "the server refused the topic \"" + topic +
                                          "\" of the service \"" + service + "\""
                                    : "the server refused the conversation: " + answer.note;
        Disconnect();
        return false;
    }
    return true;
}

// True means that an answer came, not that the server agreed: the caller must still look at
// answer.acknowledged.
bool DdeClientConversation::Transact(DdeWireKind kind, const std::string& item, unsigned format,
                                     const std::string& data, DdeAnswer& answer,
                                     std::string& error) {
    if (fd < 0) {
        error = "not connected";
        return false;
    }
    DdeFrame frame;
    frame.kind = kind;
    frame.format = static_cast<uint16_t>(format);
    frame.name1 = item;
    frame.data = data;
    // Connect sends its own frame, and replies only travel from server to client.
    if (kind == DDE_WIRE_CONNECT || kind == DDE_WIRE_REPLY) {
        error = "not a transaction";
        return false;
    }
    return Exchange(frame, answer, error);
}

// May be called when nothing is open. Unread bytes go too, as they belong to the conversation that
// ended.
void DdeClientConversation::Disconnect() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    pending.clear();
}

// Sends the whole frame, then collects bytes in pending until they make one reply. An answer is
// reset first, so a failure does not leave the previous one in it.
bool DdeClientConversation::Exchange(const DdeFrame& frame, DdeAnswer& answer, std::string& error) {
    answer = DdeAnswer{};
    std::string bytes;
    if (!DdeEncodeFrame(frame, bytes)) {
        error = "names hold at most 255 characters and no zero byte; data at most 65536 bytes";
        return false;
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a closed socket into an error instead of a SIGPIPE that would end the
        // process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error =
                std::string("the server closed the conversation (") + std::strerror(errno) + ")";
            // A server that turned us away answered before closing: that answer tells why.
            return ReadAnswerLeft(answer);
        }
        sent += static_cast<size_t>(n);
    }
    // One deadline covers the whole wait for the answer, counted from the end of sending.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        DdeFrame reply;
        size_t used = 0;
        // Parsing comes before waiting, because pending may already hold a full reply.
        const DdeParse result = DdeParseFrame(reinterpret_cast<const uint8_t*>(pending.data()),
                                              pending.size(), reply, used);
        if (result == DdeParse::Broken ||
            (result == DdeParse::Frame && reply.kind != DDE_WIRE_REPLY)) {
            error = "the server sent a broken answer";
            return false;
        }
        if (result == DdeParse::Frame) {
            pending.erase(0, used);
            TakeAnswer(reply, answer);
            return true;
        }
        // The time left is worked out anew each round, so an answer arriving in small pieces
        // cannot stretch the limit: with timeoutMs 2000 and 1500 gone, poll waits at most 500.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            error = "no answer from the server in time";
            return false;
        }
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
            error = std::string("poll: ") + std::strerror(errno);
            return false;
        }
        char chunk[16 * 1024];
        // poll may have returned for a timeout or a signal with nothing to read. MSG_DONTWAIT then
        // gives EAGAIN rather than blocking, and the next round checks the deadline.
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got == 0) {
            error = "the server closed the conversation";
            return false;
        }
        if (got > 0) {
            pending.append(chunk, static_cast<size_t>(got));
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = std::string("the conversation broke (") + std::strerror(errno) + ")";
            return false;
        }
    }
}

// Reads what had already arrived, without waiting. True only when it makes a complete reply;
// otherwise Exchange fails with the error text it set before the call.
bool DdeClientConversation::ReadAnswerLeft(DdeAnswer& answer) {
    char chunk[16 * 1024];
    ssize_t got;
    // Ends at the close of the stream as well as on an error, since either way only the bytes
    // received so far can hold the answer.
    while ((got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
        pending.append(chunk, static_cast<size_t>(got));
    }
    DdeFrame reply;
    size_t used = 0;
    if (DdeParseFrame(reinterpret_cast<const uint8_t*>(pending.data()), pending.size(), reply,
                      used) != DdeParse::Frame ||
        reply.kind != DDE_WIRE_REPLY) {
        return false;
    }
    pending.erase(0, used);
    TakeAnswer(reply, answer);
    return true;
}
