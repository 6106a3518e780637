// Starting outside programs without waiting for them: a program with an argument vector, and
// the shell's "open" of a file or web address. Never through a command interpreter, so no text
// handed in is ever parsed as a command line.
#pragma once

#include <functional>
#include <string>
#include <vector>

// arguments[0] is the program (a host path, or a bare name looked up on PATH); workingFolder is
// a host path, empty for the current one. True when the program was started.
using OsProcessLauncher = std::function<bool(const std::vector<std::string>& arguments,
                                             const std::string& workingFolder)>;

// Starts the program through the launcher in use (posix_spawn unless replaced).
bool OsStartProcess(const std::vector<std::string>& arguments, const std::string& workingFolder);

// Replaces the launcher, so that tests see what would be started; an empty one restores
// posix_spawn.
void OsSetProcessLauncher(OsProcessLauncher launcher);

// What ShellExecute "open" does with a target given as the file and no parameters: a web
// address or a document goes to the desktop's opener (xdg-open) as its only argument, an
// executable file is started without arguments. target and workingFolder are system paths
// (workingFolder may be empty). False when nothing could be started; nobody waits for it.
bool OsShellOpen(const std::string& target, const std::string& workingFolder);
