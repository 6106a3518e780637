// The command line and the start-up settings: the flag "Ask" (as /Ask or -Ask, any case) asks
// for the 3D device even when a saved choice exists; the ini file's problems are told rather
// than passed over.
#pragma once

#include "platform/mfc/CWinApp.h"

#include <string>
#include <vector>

class CAppCommandLineInfo : public CCommandLineInfo {
  public:
    void ParseParam(const char* param, bool isFlag, bool isLast) override;

    bool askForDevice = false;
};

constexpr const char* INI_FILE_NAME = "orvistan.ini";
constexpr const char* INI_SECTION = "Orvistan";
constexpr size_t INI_VALUE_KEPT = 127; // characters of a value the reader keeps

// What is wrong with the ini file in the working folder (missing, not text, without its
// section, lines that are no settings, no data folder named, values cut) and with the data
// folder the settings came to; one sentence each, naming the file. Empty when all is well.
std::vector<std::string> StartupSettingsProblems(const std::string& workingFolder,
                                                 const std::string& dataPath);
