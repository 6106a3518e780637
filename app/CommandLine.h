// The command line: the flag "Ask" (as /Ask or -Ask, any case) asks for the 3D device even when
// a saved choice exists.
#pragma once

#include "platform/mfc/CWinApp.h"

class CAppCommandLineInfo : public CCommandLineInfo {
  public:
    void ParseParam(const char* param, bool isFlag, bool isLast) override;

    bool askForDevice = false;
};
