#include "core/file_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace dpu {

int FileCalls::open(const char* name, int flags)
{
    return ::open(name, flags);
}

int FileCalls::close(int fd)
{
    return ::close(fd);
}

int FileCalls::fstat(int fd, struct stat* st)
{
    return ::fstat(fd, st);
}

int FileCalls::lstat(const char* name, struct stat* st)
{
    return ::lstat(name, st);
}

// An open-file-description lock belongs to our descriptor, so it is neither
// shared with nor dropped by other descriptors of the same file in this
// process, unlike a classic POSIX record lock; it still conflicts with the
// record locks other programs take. flock() locks are a separate kind that
// record locks do not see, so one is taken as well: a program that guards the
// log with flock() is waited for too.
int FileCalls::tryLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool recordLock = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    if (!recordLock && errno != EINVAL)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    const int error = errno == EWOULDBLOCK ? EAGAIN : errno;
    if (recordLock) {
        lock.l_type = F_UNLCK;
        ::fcntl(fd, F_OFD_SETLK, &lock);
    }
    errno = error;
    return -1;
}

void FileCalls::unlock(int fd)
{
    // Dropping a lock not held is harmless.
    ::flock(fd, LOCK_UN);
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &lock);
}

int FileCalls::ftruncate(int fd, off_t size)
{
    return ::ftruncate(fd, size);
}

ssize_t FileCalls::pwrite(int fd, const void* data, size_t size, off_t at)
{
    return ::pwrite(fd, data, size, at);
}

int FileCalls::fdatasync(int fd)
{
    return ::fdatasync(fd);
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
        if (n <= 0)
            return n < 0 ? errno : -1;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace dpu
