// Cutting and rebuilding file paths held as strings. Text only: nothing here touches the file
// system or normalises anything, and '\' is the only separator ('/' is an ordinary character).
#pragma once

#include <string>

// Everything up to and including the last '\'; empty when there is none.
std::string GetPathDirectory(const std::string& path);

// Everything after the last '.' of the whole path, directories included; empty when there is
// none. NOTE: "C:\dir.old\a" gives "old\a"; callers compare it against known extensions only.
std::string GetPathExtension(const std::string& path);

// Everything after the last '\'; the whole path when there is none.
std::string GetPathFileName(const std::string& path);

// The file name cut before its last '.'; the whole file name when it has no '.' or only one at
// its first character (".pcx" is a title, not an extension).
std::string GetPathTitle(const std::string& path);

// The path with the extension of its file name replaced by extension (given without its dot),
// or with "." and extension appended when the file name has none. A dot in a folder name is
// never taken for the file's extension.
std::string ReplacePathExtension(const std::string& path, const std::string& extension);
std::string ReplacePathExtension(const char* path, const std::string& extension);

// The path with the extension of its file name removed; the whole path when it has none.
std::string StripPathExtension(const std::string& path);

// The path without as many leading characters as prefix has (they are not compared); empty
// when prefix is at least as long as path. Used to store a path relative to the data folder.
std::string StripPathPrefix(const std::string& prefix, const std::string& path);

// True when a relative path read from a file stays inside the folder it is joined to: not
// empty, not absolute (no leading separator, no drive "X:"), and no ".." component. Both '\'
// and '/' count as separators here, as the file-open boundary maps both.
bool IsContainedRelativePath(const std::string& path);
