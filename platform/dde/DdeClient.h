// The client end of a DDE conversation: connects to a service and topic, then sends
// transactions one at a time and waits for each answer.
#pragma once

#include "platform/dde/DdeWire.h"

#include <string>

struct DdeAnswer {
    bool acknowledged = false;
    std::string note; // the server's word on the outcome, may be empty
    unsigned format = 0;
    std::string data; // a request's answer
};

class DdeClientConversation {
  public:
    explicit DdeClientConversation(int timeoutMs = 60000) : timeoutMs(timeoutMs) {}
    ~DdeClientConversation() { Disconnect(); }
    DdeClientConversation(const DdeClientConversation&) = delete;
    DdeClientConversation& operator=(const DdeClientConversation&) = delete;

    // False with the reason in error when there is no such server, it runs as another user or
    // it refuses the topic (the refusal's answer then holds its note).
    bool Connect(const std::string& service, const std::string& topic, DdeAnswer& answer,
                 std::string& error);
    // One transaction (DDE_WIRE_ADVSTART, ADVSTOP, REQUEST, POKE or EXECUTE); false with the
    // reason in error when the conversation broke or no answer came in time. A refusal is an
    // answer: true, with acknowledged false.
    bool Transact(DdeWireKind kind, const std::string& item, unsigned format,
                  const std::string& data, DdeAnswer& answer, std::string& error);
    void Disconnect();
    bool Connected() const { return fd >= 0; }

  private:
    bool Exchange(const DdeFrame& frame, DdeAnswer& answer, std::string& error);
    // The answer already received when sending failed; false when there is none.
    bool ReadAnswerLeft(DdeAnswer& answer);

    int fd = -1;
    int timeoutMs;
    std::string pending; // bytes read past the last answer
};
