// The per-user socket folder, service file names and the peer check.
#include "platform/dde/DdeSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// True when path is a real folder (not a link) owned by us that no one else may enter.
bool FolderIsPrivate(const std::string& path, std::string& error) {
    // lstat does not follow links, so a symbolic link at path is judged as a link and fails the
    // folder test below, even when it points to a good folder.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = path + " is not a folder";
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        error = path + " belongs to another user";
        return false;
    }
    // The mask keeps the group and other bits: mode 0750 leaves 0050 and is refused, 0700 leaves 0
    // and passes.
    if ((info.st_mode & 0077) != 0) {
        error = path + " is open to other users";
        return false;
    }
    return true;
}

// The private folder at path, made with mode 0700 when create is set and it is missing.
bool EnsurePrivateFolder(const std::string& path, bool create, std::string& error) {
    // An existing entry is no failure here, because FolderIsPrivate judges it the same way as a
    // new one. Without create, a missing folder fails there with the lstat error.
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return FolderIsPrivate(path, error);
}

} // namespace

std::string DdeSocketFolder(bool create, std::string& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unusable runtime folder only selects the /tmp path, so its reason is dropped. Once the
    // runtime folder passes, a failure below it is final and /tmp is not tried. Client and server
    // share this choice, which lets them meet in the same folder.
    std::string ignored;
    if (runtime && runtime[0] == '/' && FolderIsPrivate(runtime, ignored)) {
        const std::string folder = std::string(runtime) + "/" + DDE_FOLDER_NAME;
        return EnsurePrivateFolder(folder, create, error) ? folder : std::string();
    }
    const std::string folder = DDE_TMP_FOLDER_PREFIX + std::to_string(::geteuid());
    return EnsurePrivateFolder(folder, create, error) ? folder : std::string();
}

std::string DdeServiceFileName(const std::string& service) {
    // The leading dot rule also keeps out "." and "..", and the loop refuses '/', so the result
    // stays a plain entry of the socket folder.
    if (service.empty() || service.size() > DDE_MAX_SERVICE_CHARS || service[0] == '.') {
        return std::string();
    }
    std::string name;
    for (char c : service) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!safe) {
            return std::string();
        }
        name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return name;
}

bool DdePeerIsUs(int socket) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    // The kernel fills in these credentials, not the peer. A failed query counts as a different
    // user.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) {
        return false;
    }
    return peer.uid == ::geteuid();
}

int DdeConnectSocket(const std::string& service, std::string& error) {
    const std::string file = DdeServiceFileName(service);
    if (file.empty()) {
        error = "no such service: the name \"" + service + "\" cannot be a DDE service";
        return -1;
    }
    const std::string folder = DdeSocketFolder(false, error);
    if (folder.empty()) {
        return -1;
    }
    const std::string path = folder + "/" + file;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, since the copy below includes the terminating zero byte.
    if (path.size() >= sizeof address.sun_path) {
        error = path + ": the socket path is too long";
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The message is built before close, which may change errno.
        error = "no server for the service \"" + service + "\" (" + std::strerror(errno) + ")";
        ::close(fd);
        return -1;
    }
    // The peer's identity is known only once connected, so this check comes after connect and
    // before the caller can send anything. On success the caller owns the descriptor.
    if (!DdePeerIsUs(fd)) {
        error = path + ": the server runs as another user";
        ::close(fd);
        return -1;
    }
    return fd;
}
