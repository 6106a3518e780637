// Command-line parsing and the start-up settings' checks.
#include "app/CommandLine.h"

#include "platform/os/Paths.h"

#include <cstdio>
#include <strings.h>

namespace {

std::string Trim(const std::string& text) {
    // Carriage returns count as blanks because the file is read in binary and split at line feeds,
    // so CRLF lines end in one. "  DataPath \r" gives "DataPath"; a line of blanks alone gives an
    // empty string.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The ini file's problems; the data folder is checked by the caller.
void CheckIniFile(const std::string& iniPath, const std::string& workingFolder,
                  std::vector<std::string>& problems) {
    FILE* file = OsOpenFile(iniPath, "rb");
    if (!file) {
        problems.push_back(iniPath + " was not found or cannot be read: the data folder is the "
                                     "working folder " +
                           workingFolder + " and the scene file Orvi.scn");
        return;
    }
    std::string text;
    char chunk[4096];
    size_t got;
    // Reading stops once the text holds 1 MiB, so lines beyond that are not looked at.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < (1u << 20)) {
        text.append(chunk, got);
    }
    std::fclose(file);
    // One zero byte is enough to give up, as in a UTF-16 file. It gives a single problem where the
    // line checks could give one for every line.
    if (text.find('\0') != std::string::npos) {
        problems.push_back(iniPath + " is not a text file: the default settings are used");
        return;
    }
    bool inSection = false;
    bool sawSection = false;
    bool sawDataPath = false;
    int lineNumber = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line feed runs to the end of the text; at then becomes size + 1
        // and the loop ends.
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = Trim(text.substr(at, end - at));
        at = end + 1;
        ++lineNumber;
        // Blank and comment lines are passed over only after they have been counted, so the
        // reported numbers match what an editor shows.
        if (line.empty() || line[0] == ';') {
            continue;
        }
        const std::string where = iniPath + ", line " + std::to_string(lineNumber);
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // In "[ Orvistan ]" the bracket is at 11, so ten characters from position 1 are taken
            // and trimmed to "Orvistan". Without a ']' the rest of the line is the name, so the
            // section is still recognised although the line is reported.
            const std::string name = Trim(line.substr(1, close == std::string::npos ? close : close - 1));
            if (close == std::string::npos) {
                problems.push_back(where + ": the section name \"" + line + "\" has no ']'");
            }
            inSection = ::strcasecmp(name.c_str(), INI_SECTION) == 0;
            // inSection changes with each header, while sawSection stays true once the section has
            // been met.
            sawSection = sawSection || inSection;
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            // This check comes before the section test, so a line without '=' is reported in every
            // section; DataPath and the length of values matter in our own section only.
            problems.push_back(where + " is not a setting (key=value): \"" + line + "\"");
            continue;
        }
        const std::string key = Trim(line.substr(0, equals));
        if (!inSection) {
            continue;
        }
        if (::strcasecmp(key.c_str(), "DataPath") == 0) {
            sawDataPath = true;
        }
        // The length is taken after trimming: 127 characters pass, 128 are reported.
        if (Trim(line.substr(equals + 1)).size() > INI_VALUE_KEPT) {
            problems.push_back(where + ": the value of " + key + " is longer than " +
                               std::to_string(INI_VALUE_KEPT) + " characters and was cut");
        }
    }
    // A missing section already explains why the working folder is used, so the missing DataPath
    // is not reported on top of it.
    if (!sawSection) {
        problems.push_back(iniPath + " has no [" + INI_SECTION +
                           "] section: the data folder is the working folder " + workingFolder +
                           " and the scene file Orvi.scn");
    } else if (!sawDataPath) {
        problems.push_back(iniPath + " names no DataPath: the data folder is the working folder " +
                           workingFolder);
    }
}

} // namespace

void CAppCommandLineInfo::ParseParam(const char* param, bool isFlag, bool isLast) {
    if (isFlag && param && ::strcasecmp(param, "Ask") == 0) {
        askForDevice = true;
    }
    // The base class gets every parameter, "Ask" included, so its own handling, with isLast, goes
    // on as usual.
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
}

std::vector<std::string> StartupSettingsProblems(const std::string& workingFolder,
                                                 const std::string& dataPath) {
    std::vector<std::string> problems;
    CheckIniFile(workingFolder + "\\" + INI_FILE_NAME, workingFolder, problems);
    // This is checked whatever the ini file's state, since dataPath is the folder the settings
    // came to in the end, a default included.
    if (!OsDirectoryExists(dataPath)) {
        problems.push_back("the data folder " + dataPath + " does not exist (DataPath in " +
                           workingFolder + "\\" + INI_FILE_NAME + ")");
    }
    return problems;
}
