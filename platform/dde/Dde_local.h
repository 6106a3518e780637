// Bookkeeping of the DDE service shared by its files and the fuzz target: instances, their
// handles, registered services and the peers in conversation with them.
#pragma once

#include "platform/dde/Dde.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr size_t DDE_MAX_PEERS = 16; // conversations at once per instance; more are refused
// A peer must have its conversation accepted this soon after it connected, and an accepted
// conversation that sends nothing for DDE_IDLE_MS is closed, so that silent peers cannot keep
// the places taken.
constexpr uint64_t DDE_CONNECT_WAIT_MS = 5000;
constexpr uint64_t DDE_IDLE_MS = 60000;
constexpr size_t DDE_MAX_PENDING_OUT = 4 * (64 * 1024 + 1024); // answers a peer leaves unread
constexpr int DDE_FRAMES_PER_POLL = 32; // per peer, so that one peer cannot hold the frames up

struct DdePeer {
    int fd = -1; // -1 for a peer fed by hand (the fuzz target)
    DdeConversation id = 0;
    std::string in; // bytes received and not yet served
    std::string out; // answers not yet sent
    std::string topic; // set once the conversation is accepted
    bool accepted = false;
    bool closeWhenSent = false; // a refused connection ends once its answer is out
    bool broken = false; // to be closed at once
    uint64_t connectedAt = 0; // DdeNow() when accepted from the socket
    uint64_t lastHeard = 0; // DdeNow() when it last sent bytes or was last answered
};

struct DdeService {
    std::string name;
    std::string path; // the socket file
    int fd = -1;
};

struct DdeInstanceState {
    DdeInstance id = 0;
    DdeCallbackFunction callback = nullptr;
    uint32_t flags = 0;
    std::map<DdeString, std::string> strings;
    std::map<DdeData, std::string> data;
    std::vector<DdeService> services;
    std::vector<std::unique_ptr<DdePeer>> peers;
    std::string note; // for the answer being made
    std::string registerError; // why the last registration failed
    bool inCallback = false;
    bool ending = false; // uninitialised from inside its callback
};

DdeInstanceState* DdeFindInstance(DdeInstance instance);

// Milliseconds of the service's clock (a steady clock unless a test set its own).
uint64_t DdeNow();

// Serves the complete frames waiting in peer.in (at most DDE_FRAMES_PER_POLL), appending the
// answers to peer.out; a broken or out-of-order frame marks the peer broken.
void DdeServeFrames(DdeInstanceState& instance, DdePeer& peer);

// Tells the callback the conversation has ended (when it was accepted).
void DdeNotifyDisconnect(DdeInstanceState& instance, DdePeer& peer);

// Closes the instance's peers and listening sockets and removes its socket files.
void DdeCloseSockets(DdeInstanceState& instance);

DdeConversation DdeNewConversationId();
std::vector<DdeInstance> DdeInstanceIds();

// Frees the instance's sockets and handles; the instance record is then removed.
void DdeReleaseInstance(DdeInstance instance);
