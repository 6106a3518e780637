// File deletion and renaming with the class library's exception, the one exception the system
// catches.
#pragma once

#include "platform/mfc/CString.h"

class CFileException {
  public:
    enum Cause { none = 0, generic = 1, fileNotFound = 2, accessDenied = 5 };
    CFileException(int cause, const CString& fileName) : m_cause(cause), m_strFileName(fileName) {}
    int m_cause;
    CString m_strFileName;
};

class CFile {
  public:
    // Both throw CFileException on failure. Paths are system paths.
    static void Remove(const char* fileName);
    static void Rename(const char* oldName, const char* newName);
    // Whether the file exists; never throws.
    static bool GetStatus(const char* fileName);
};
