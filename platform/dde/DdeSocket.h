// Where a DDE service's socket lives and who may talk through it: one folder per user, mode
// 0700, under $XDG_RUNTIME_DIR (or /tmp when that is unusable), and peers of the same user only.
#pragma once

#include <string>

constexpr const char* DDE_FOLDER_NAME = "zorvel-dde"; // below $XDG_RUNTIME_DIR
constexpr const char* DDE_TMP_FOLDER_PREFIX = "/tmp/zorvel-dde-"; // followed by the user id
constexpr size_t DDE_MAX_SERVICE_CHARS = 64; // service names make socket file names

// The user's socket folder, made when create is set and missing; empty (with the reason in
// error) when it is not a folder of ours that nobody else can enter.
std::string DdeSocketFolder(bool create, std::string& error);

// The socket file name of a service: its name in lower case, since service names are compared
// without regard to case. Empty when the name cannot name a file safely (characters outside
// letters, digits, '.', '_' and '-', a leading '.', empty or too long).
std::string DdeServiceFileName(const std::string& service);

// True when the peer of a connected socket runs as this process's user.
bool DdePeerIsUs(int socket);

// A connected, blocking socket to the service, or -1 with the reason in error.
int DdeConnectSocket(const std::string& service, std::string& error);
