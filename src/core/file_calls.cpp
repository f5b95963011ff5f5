/*
 * Passes the file operations straight to the platform layer, while sleep blocks the calling
 * thread. The full-buffer write goes through the same interface, so an override of pwrite sees
 * each of its attempts.
 */
#include "core/file_calls.h"

#include <cerrno>
#include <thread>

namespace dpu {

int FileCalls::open(const char* name, int flags)
{
    return os::open(name, flags);
}

int FileCalls::close(int fd)
{
    return os::close(fd);
}

int FileCalls::fstat(int fd, FileStat* st)
{
    return os::fstat(fd, st);
}

int FileCalls::lstat(const char* name, FileStat* st)
{
    return os::lstat(name, st);
}

int FileCalls::tryLock(int fd)
{
    return os::tryLock(fd);
}

void FileCalls::unlock(int fd)
{
    os::unlock(fd);
}

int FileCalls::ftruncate(int fd, off_t size)
{
    return os::ftruncate(fd, size);
}

ssize_t FileCalls::pwrite(int fd, const void* data, size_t size, off_t at)
{
    return static_cast<ssize_t>(os::pwrite(fd, data, size, at));
}

int FileCalls::fdatasync(int fd)
{
    return os::fdatasync(fd);
}

void FileCalls::sleep(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

FileCalls& FileCalls::system()
{
    static FileCalls calls;
    return calls;
}

int writeAllAt(FileCalls& calls, int fd, const char* data, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = calls.pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 would otherwise repeat forever. It sets no errno, hence -1, which cannot
        // be mistaken for a positive error number.
        if (n <= 0)
            return n < 0 ? errno : -1;
        // If 4 of 10 bytes went out, the next call writes the remaining 6 at offset + 4.
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace dpu
