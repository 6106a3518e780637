// CFile's static file operations through the path resolver.
#include "platform/mfc/CFile.h"

#include "platform/os/Paths.h"

#include <cerrno>

namespace {
// Removes, renames and looks up files through the path functions, and turns a failed removal or
// rename into a CFileException. The cause comes from errno, so it relies on errno still holding
// the failed call's value.
int CauseFromErrno() {
    switch (errno) {
    case ENOENT:
        return CFileException::fileNotFound;
    case EACCES:
    case EPERM:
        return CFileException::accessDenied;
    default:
        return CFileException::generic;
    }
}
} // namespace

void CFile::Remove(const char* fileName) {
    if (!OsRemoveFile(fileName ? fileName : "")) {
        throw CFileException(CauseFromErrno(), fileName);
    }
}

void CFile::Rename(const char* oldName, const char* newName) {
    if (!OsRenameFile(oldName ? oldName : "", newName ? newName : "")) {
        // The exception carries the old name, even when the new one caused the failure.
        throw CFileException(CauseFromErrno(), oldName);
    }
}

bool CFile::GetStatus(const char* fileName) {
    return fileName && OsFileExists(fileName);
}
