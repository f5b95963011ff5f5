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

int FileCalls::stat(const char* name, struct stat* st)
{
    return ::stat(name, st);
}

// An open-file-description lock (or flock where those are missing) belongs to
// our descriptor, so it is neither shared with nor dropped by other
// descriptors of the same file in this process, unlike a classic POSIX record
// lock. It still conflicts with classic record locks taken by other programs.
int FileCalls::tryLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    if (errno == EWOULDBLOCK)
        errno = EAGAIN;
    return -1;
}

void FileCalls::unlock(int fd)
{
    // Whichever kind tryLock took; dropping a lock not held is harmless.
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
        ::flock(fd, LOCK_UN);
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

}  // namespace dpu
