// The file-open boundary: system paths ('\' separators, any case) mapped to this machine's
// files, and the few file operations the system asks of the platform.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Maps a system path to a host path: '\' becomes '/', doubled separators are folded, and each
// component is matched against the existing entries without regard to case (an exact match
// wins; among case variants the first in name order). Components that do not exist are kept as
// given, so a new file is created beside an existing case variant only when none exists.
// A drive letter is never invented; "C:" is an ordinary component here.
std::string OsResolvePath(const std::string& systemPath);

// fopen through the resolver.
FILE* OsOpenFile(const std::string& systemPath, const char* mode);

bool OsFileExists(const std::string& systemPath);
bool OsDirectoryExists(const std::string& systemPath);

// Creates one folder (like _mkdir): true when it was created or already exists as a folder.
bool OsMakeDirectory(const std::string& systemPath);

bool OsRemoveFile(const std::string& systemPath);
bool OsRenameFile(const std::string& from, const std::string& to);

// A fresh, private, empty file for a temporary copy (the runtime's temporary-file name), under
// $TMPDIR or /tmp; a host path, empty when none can be made. The caller removes it.
std::string OsMakeTemporaryFile();

// The working folder in system form ('\' separators, no trailing '\').
std::string OsGetCurrentDirectory();

// Host path to system form: '/' becomes '\'.
std::string OsToSystemPath(const std::string& hostPath);

// Names of the entries of a folder matching a pattern with '*' and '?' (without regard to
// case), in name order: FindFirstFile/FindNextFile. The pattern is the last component of
// systemPattern; folders are reported too when includeFolders is set.
std::vector<std::string> OsFindFiles(const std::string& systemPattern, bool includeFolders = false);

// True when name matches a '*'/'?' pattern without regard to case.
bool OsWildcardMatch(const char* pattern, const char* name);
