/*
 * Gives file errors their number and text: codeForErrno and fromErrno both look an errno up in
 * namedCode, and messageFor words the codes that come out.
 */
#include "core/io_error.h"

#include <cerrno>

namespace dpu {

// The base is built before m_code, so the text comes from the parameter through a static function.
InOutError::InOutError(int code) : Failure(messageFor(code)), m_code{code} {}

std::string InOutError::messageFor(int code)
{
    switch (code) {
    case FileNotFound: return "File not found";
    case InvalidFilename: return "Invalid filename";
    case TooManyOpenFiles: return "Too many open files";
    case FileAccessDenied: return "File access denied";
    case ReadBeyondEndOfFile: return "Read beyond end of file";
    case DiskFull: return "Disk full";
    case FileLocked: return "The results file is locked by another program";
    default: return "I/O error " + std::to_string(code);
    }
}

namespace {

// The code an errno has its own message under, or 0.
int namedCode(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return InOutError::FileNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
    case ELOOP:
        return InOutError::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return InOutError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return InOutError::FileAccessDenied;
    case ENOSPC:
    case EFBIG:
        return InOutError::DiskFull;
    default:
        // No Code has the value 0, so both callers can take it as "no match".
        return 0;
    }
}

}  // namespace

int InOutError::codeForErrno(int errorNumber)
{
    const int code = namedCode(errorNumber);
    return code != 0 ? code : errorNumber;
}

InOutError InOutError::fromErrno(int errorNumber)
{
    const int code = namedCode(errorNumber);
    if (code != 0)
        return InOutError{code};
    // Skips messageFor, which would take the number for a code: EINTR, 4 on Linux, would read "Too
    // many open files".
    return InOutError{errorNumber, "I/O error " + std::to_string(errorNumber)};
}

}  // namespace dpu
