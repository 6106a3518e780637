// The sockets of a DDE instance: registering a service binds its socket in the user's folder,
// and the poll accepts peers of the same user, reads their frames and writes the answers,
// never blocking the UI thread.
#include "platform/dde/DdeSocket.h"
#include "platform/dde/DdeWire.h"
#include "platform/dde/Dde_local.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr size_t READ_CHUNK = 16 * 1024;
constexpr int LISTEN_BACKLOG = 8;

bool inPoll = false;

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Clears the way for binding path: a socket left by a server that has ended is removed; a live
// server's socket, or anything that is not a socket of ours, is left alone and refuses (the
// reason in error).
bool PathIsFree(const std::string& path, const sockaddr_un& address, std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = SystemError(path);
        return false;
    }
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
        error = path + " is in the way: it is not a socket of this user";
        return false;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        error = SystemError("socket");
        return false;
    }
    const bool live =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    if (live) {
        error = "another program of this user (an editor already running?) serves the name";
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        error = SystemError(path);
        return false;
    }
    return true;
}

int Listen(const std::string& path, std::string& error) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        error = path + ": the socket path is too long";
        return -1;
    }
    if (!PathIsFree(path, address, error)) {
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = SystemError("socket");
        return -1;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, LISTEN_BACKLOG) != 0) {
        error = SystemError(path);
        ::close(fd);
        return -1;
    }
    return fd;
}

void Unregister(DdeInstanceState& state, const std::string& name) {
    for (auto it = state.services.begin(); it != state.services.end();) {
        if (name.empty() || DdeServiceFileName(it->name) == DdeServiceFileName(name)) {
            ::close(it->fd);
            ::unlink(it->path.c_str());
            it = state.services.erase(it);
        } else {
            ++it;
        }
    }
}

// A peer turned away because every place is taken is told so: the answer to its first frame is
// written at once (it is a few bytes, which a fresh socket always takes), what it has sent is
// read away, so that closing does not reset the connection before it reads the answer.
void RefuseFull(int fd) {
    DdeFrame reply;
    reply.kind = DDE_WIRE_REPLY;
    reply.name1 = "the server is full: " + std::to_string(DDE_MAX_PEERS) +
                  " conversations are open; try again later";
    std::string bytes;
    if (DdeEncodeFrame(reply, bytes)) {
        ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    char chunk[READ_CHUNK];
    for (int i = 0; i < 4 && ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT) > 0; ++i) {
    }
    ::close(fd);
}

void AcceptPeers(DdeInstanceState& state, const DdeService& service) {
    for (;;) {
        const int fd = ::accept4(service.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        // Only programs of our own user may drive the editor.
        if (!DdePeerIsUs(fd)) {
            ::close(fd);
            continue;
        }
        if (state.peers.size() >= DDE_MAX_PEERS) {
            RefuseFull(fd);
            continue;
        }
        auto peer = std::make_unique<DdePeer>();
        peer->fd = fd;
        peer->id = DdeNewConversationId();
        peer->connectedAt = peer->lastHeard = DdeNow();
        state.peers.push_back(std::move(peer));
    }
}

// A peer that has not had its conversation accepted in time, or has gone silent too long,
// as of now.
bool TimedOut(const DdePeer& peer, uint64_t now) {
    const uint64_t since = peer.accepted ? peer.lastHeard : peer.connectedAt;
    return now > since && now - since > (peer.accepted ? DDE_IDLE_MS : DDE_CONNECT_WAIT_MS);
}

// Reads what the peer sent; marks it broken when it has gone or sends more than one frame can
// hold before being served.
void ReadPeer(DdePeer& peer) {
    char chunk[READ_CHUNK];
    while (peer.in.size() < DDE_HEADER_BYTES + DDE_MAX_BODY) {
        const ssize_t got = ::recv(peer.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            peer.in.append(chunk, static_cast<size_t>(got));
            peer.lastHeard = DdeNow();
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            peer.broken = true;
        }
        return;
    }
}

void WritePeer(DdePeer& peer) {
    while (!peer.out.empty()) {
        const ssize_t sent =
            ::send(peer.fd, peer.out.data(), peer.out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                peer.broken = true;
            }
            break;
        }
        peer.out.erase(0, static_cast<size_t>(sent));
    }
    // A peer that sends without reading its answers would make us hold them without end.
    if (peer.out.size() > DDE_MAX_PENDING_OUT) {
        peer.broken = true;
    }
}

void ServePeers(DdeInstanceState& state) {
    // Peers are judged as of the poll's start: time spent in another peer's action (a long
    // save and export) is not held against those whose frames waited meanwhile.
    const uint64_t now = DdeNow();
    for (size_t i = 0; i < state.peers.size() && !state.ending; ++i) {
        DdePeer& peer = *state.peers[i];
        if (!peer.broken && !peer.closeWhenSent) {
            ReadPeer(peer);
            DdeServeFrames(state, peer);
        }
        WritePeer(peer);
    }
    for (auto it = state.peers.begin(); it != state.peers.end() && !state.ending;) {
        DdePeer& peer = **it;
        if (peer.broken || (peer.closeWhenSent && peer.out.empty()) || TimedOut(peer, now)) {
            DdeNotifyDisconnect(state, peer);
            ::close(peer.fd);
            it = state.peers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

DdeData OsDdeNameService(DdeInstance instance, DdeString service, DdeString, unsigned command) {
    DdeInstanceState* state = DdeFindInstance(instance);
    if (!state) {
        return DDE_FALSE;
    }
    const auto it = state->strings.find(service);
    const std::string name = it == state->strings.end() ? std::string() : it->second;
    if (command == DNS_UNREGISTER) {
        Unregister(*state, name); // no name: every service of the instance
        return DDE_TRUE;
    }
    if (command != DNS_REGISTER || name.empty()) {
        return DDE_FALSE;
    }
    const std::string file = DdeServiceFileName(name);
    std::string& error = state->registerError;
    error.clear();
    if (file.empty()) {
        error = "the name \"" + name + "\" cannot be a DDE service";
        return DDE_FALSE;
    }
    const std::string folder = DdeSocketFolder(true, error);
    if (folder.empty()) {
        return DDE_FALSE;
    }
    Unregister(*state, name);
    DdeService entry;
    entry.name = name;
    entry.path = folder + "/" + file;
    entry.fd = Listen(entry.path, error);
    if (entry.fd < 0) {
        return DDE_FALSE;
    }
    state->services.push_back(entry);
    return DDE_TRUE;
}

void DdeCloseSockets(DdeInstanceState& state) {
    for (auto& peer : state.peers) {
        if (peer->fd >= 0) {
            WritePeer(*peer); // answers still waiting go out if the socket takes them
            ::close(peer->fd);
        }
    }
    state.peers.clear();
    Unregister(state, std::string());
}

void OsDdePoll() {
    if (inPoll) {
        return;
    }
    inPoll = true;
    for (DdeInstance id : DdeInstanceIds()) {
        DdeInstanceState* state = DdeFindInstance(id);
        if (!state) {
            continue;
        }
        // Conversations that have ended free their places before new peers are counted.
        ServePeers(*state);
        for (size_t i = 0; i < state->services.size() && !state->ending; ++i) {
            AcceptPeers(*state, state->services[i]);
        }
        if (state->ending) {
            // Uninitialised from its callback: closing sends the last answers first.
            DdeReleaseInstance(id);
        }
    }
    inPoll = false;
}
