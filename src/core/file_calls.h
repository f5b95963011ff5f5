#pragma once
// The system calls the results log is written through. The log's code calls
// them via this interface so tests can put in one that fails at a chosen
// call, or kills the process there, without touching the real file system.
// Each call returns what the system call returns and leaves errno set; the
// real ones go through the platform layer (core/platform.h).

#include "core/platform.h"

#include <chrono>
#include <cstddef>

namespace dpu {

class FileCalls {
public:
    virtual ~FileCalls() = default;

    virtual int open(const char* name, int flags);
    virtual int close(int fd);
    virtual int fstat(int fd, FileStat* st);
    // The name itself, a link included, is looked at: not what a link points to.
    virtual int lstat(const char* name, FileStat* st);
    // An exclusive lock, without waiting: 0, or -1 with errno EAGAIN (or
    // EACCES) while another holder has it (os::tryLock).
    virtual int tryLock(int fd);
    virtual void unlock(int fd);
    virtual int ftruncate(int fd, off_t size);
    virtual ssize_t pwrite(int fd, const void* data, size_t size, off_t at);
    virtual int fdatasync(int fd);
    virtual void sleep(std::chrono::milliseconds time);

    // The real ones.
    static FileCalls& system();
};

// Writes all `size` bytes at `offset`, going on after short writes and
// EINTR. Returns 0, the errno of the failed call, or -1 for a write that made
// no progress (a full disk that says nothing).
int writeAllAt(FileCalls& calls, int fd, const char* data, std::size_t size, off_t offset);

}  // namespace dpu
