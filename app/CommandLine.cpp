// Command-line parsing.
#include "app/CommandLine.h"

#include <strings.h>

void CAppCommandLineInfo::ParseParam(const char* param, bool isFlag, bool isLast) {
    if (isFlag && param && ::strcasecmp(param, "Ask") == 0) {
        askForDevice = true;
    }
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
}
