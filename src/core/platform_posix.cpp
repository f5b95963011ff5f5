/*
 * Carries out the os layer on Linux, mostly by handing each call to the system function of the
 * same name, with its result and errno passed on as they are. The leading :: matters: without it,
 * open() and its like would call themselves. Short reads and writes are not completed here, so
 * callers must handle them. The code with rules of its own is the locking, which takes two locks
 * as one, and the folder listing, which has to keep errno intact through its clean-up.
 */
#include "core/platform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

namespace dpu::os {

QByteArray encodeName(const QString& path)
{
    return QFile::encodeName(path);
}

QString decodeName(const QByteArray& name)
{
    return QFile::decodeName(name);
}

int open(const char* name, int flags, unsigned mode)
{
    return ::open(name, flags, static_cast<mode_t>(mode));
}

int close(int fd)
{
    return ::close(fd);
}

long long read(int fd, void* data, std::size_t size)
{
    return ::read(fd, data, size);
}

long long write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

long long pread(int fd, void* data, std::size_t size, off_t at)
{
    return ::pread(fd, data, size, at);
}

long long pwrite(int fd, const void* data, std::size_t size, off_t at)
{
    return ::pwrite(fd, data, size, at);
}

off_t seek(int fd, off_t at)
{
    return ::lseek(fd, at, SEEK_SET);
}

int ftruncate(int fd, off_t size)
{
    return ::ftruncate(fd, size);
}

int fdatasync(int fd)
{
    return ::fdatasync(fd);
}

int fsync(int fd)
{
    return ::fsync(fd);
}

// Best effort: a folder that cannot be opened or synced is passed over without a word to the
// caller.
void syncFolder(const char* name)
{
    const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// F_SETFL replaces the whole set of status flags, so the present ones are read first and
// O_NONBLOCK alone is taken out.
void setBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

int fstat(int fd, FileStat* st)
{
    return ::fstat(fd, st);
}

int lstat(const char* name, FileStat* st)
{
    return ::lstat(name, st);
}

int stat(const char* name, FileStat* st)
{
    return ::stat(name, st);
}

int canSearch(const char* name)
{
    return ::access(name, X_OK);
}

// An open-file-description lock belongs to our descriptor, so it is neither
// shared with nor dropped by other descriptors of the same file in this
// process, unlike a classic POSIX record lock; it still conflicts with the
// record locks other programs take. flock() locks are a separate kind that
// record locks do not see, so one is taken as well: a program that guards the
// log with flock() is waited for too.
int tryLock(int fd)
{
    // Zeroed on purpose: l_start and l_len of 0 cover the file from its start to whatever end it
    // grows to, and an open-file-description lock requires l_pid to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool recordLock = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    // EINVAL is what a kernel without this kind of lock answers; the flock() below then guards the
    // file alone. Any other error, a lock held elsewhere included, ends the attempt.
    if (!recordLock && errno != EINVAL)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    const int error = errno == EWOULDBLOCK ? EAGAIN : errno;
    // All or nothing: when flock() fails, the record lock just taken is given back, or others
    // would stay shut out by a caller that was told it has no lock. That call may change errno,
    // hence the saved copy.
    if (recordLock) {
        lock.l_type = F_UNLCK;
        ::fcntl(fd, F_OFD_SETLK, &lock);
    }
    errno = error;
    return -1;
}

void unlock(int fd)
{
    // Dropping a lock not held is harmless.
    ::flock(fd, LOCK_UN);
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &lock);
}

int rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int unlink(const char* name)
{
    return ::unlink(name);
}

int link(const char* from, const char* to)
{
    return ::link(from, to);
}

int makeFolder(const char* name, unsigned mode)
{
    return ::mkdir(name, static_cast<mode_t>(mode));
}

int canWriteFolder(const char* name)
{
    return ::access(name, W_OK | X_OK);
}

// The mask drops write rights for group and others and the set-id bits, then the owner gets read
// and write: 0444 becomes 0644, 0775 becomes 0755. Failures are not reported.
void copyTimesAndMode(const char* name, const FileStat& original)
{
    const struct timespec times[2] = {original.st_atim, original.st_mtim};
    ::utimensat(AT_FDCWD, name, times, 0);
    ::chmod(name, (original.st_mode & 0755) | S_IRUSR | S_IWUSR);
}

// mkostemp writes the chosen name into the buffer. data() first gives the array its own copy if it
// is shared, so other holders of the pattern keep theirs.
int makeTemporary(QByteArray& pattern)
{
    return ::mkostemp(pattern.data(), O_CLOEXEC);
}

int fchmod(int fd, unsigned mode)
{
    return ::fchmod(fd, static_cast<mode_t>(mode));
}

// The umask can be read only by setting it, so a passing value goes in and the old one is put
// straight back. With a umask of 027, 0666 gives 0640.
unsigned createMode(unsigned mode)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mode & ~mask;
}

bool listFolder(const char* name, QStringList& names)
{
    const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // From here the stream owns the descriptor and closedir closes it; close() is right only when
    // fdopendir has failed.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    names.clear();
    // readdir returns null both at the end and on an error, and errno alone tells them apart, so
    // it must start at 0.
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray n{e->d_name};
        if (n != "." && n != "..")
            names << QFile::decodeName(n);
    }
    const int saved = errno;
    ::closedir(dir);
    names.sort();
    errno = saved;
    return saved == 0;
}

bool ownedByMe(const FileStat& st)
{
    return st.st_uid == ::geteuid();
}

bool othersMayRead(const FileStat& st)
{
    return (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

namespace {

// getpwuid returns storage that a later call may overwrite, so the name is copied out at once. An
// account with no entry is shown by its number, such as "1001".
QString accountName(uid_t uid)
{
    if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

}  // namespace

QString ownerName(const FileStat& st)
{
    return accountName(st.st_uid);
}

QString userName()
{
    return accountName(::geteuid());
}

void useUtf8Console() {}

QString hostName()
{
    char name[256] = {};
    // One byte is held back so that the zeroed buffer still ends in a zero when a long name is
    // cut.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

QString executablePath()
{
    return QFileInfo{QStringLiteral("/proc/self/exe")}.symLinkTarget();
}

QStringList arguments(int argc, char* argv[])
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

long long processId()
{
    return ::getpid();
}

}  // namespace dpu::os
