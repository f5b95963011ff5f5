#pragma once
// Errors of file input/output, numbered like the Turbo Pascal run-time errors
// the results log was designed around, so a message names the usual cause.

#include "core/failure.h"

#include <string>

namespace dpu {

class InOutError : public Failure {
public:
    enum Code : int {
        FileNotFound = 2,
        InvalidFilename = 3,
        TooManyOpenFiles = 4,
        FileAccessDenied = 5,
        ReadBeyondEndOfFile = 100,
        DiskFull = 101,
        // Another program kept the lock of the results log past our wait
        // (the DOS code of a lock violation).
        FileLocked = 33,
    };

    explicit InOutError(int code);

    int code() const { return m_code; }

    // "File not found", ..., "Disk full", "The results file is locked by
    // another program"; any other code: "I/O error <code>".
    static std::string messageFor(int code);

    // The code a failed system call's errno stands for: ENOENT -> 2, EACCES -> 5,
    // ENOSPC -> 101 and so on; an errno without its own code keeps its value.
    static int codeForErrno(int errorNumber);

    // The error for an errno. One without its own code reads "I/O error <errno>"
    // even where the number is also a code: EIO (5) is no "File access denied".
    static InOutError fromErrno(int errorNumber);

private:
    InOutError(int code, const std::string& message) : Failure(message), m_code{code} {}

    int m_code;
};

}  // namespace dpu
