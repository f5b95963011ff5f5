#include "core/results_file.h"

#include "core/io_error.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dpu {

namespace {

constexpr off_t RecordSize = static_cast<off_t>(ResultRecordSize);

[[noreturn]] void throwErrno(int errorNumber)
{
    throw InOutError::fromErrno(errorNumber);
}

// An exclusive lock on the whole file for one append. An open-file-description
// lock (or flock where those are missing) belongs to our descriptor, so it is
// neither shared with nor dropped by other descriptors of the same file in
// this process, unlike a classic POSIX record lock.
class AppendLock {
public:
    explicit AppendLock(int fd) : m_fd{fd}
    {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        int rc;
        do {
            rc = ::fcntl(m_fd, F_OFD_SETLKW, &lock);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0)
            return;
        if (errno != EINVAL)
            throwErrno(errno);
        m_useFlock = true;
        do {
            rc = ::flock(m_fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0)
            throwErrno(errno);
    }

    ~AppendLock()
    {
        if (m_useFlock) {
            ::flock(m_fd, LOCK_UN);
        } else {
            struct flock lock {};
            lock.l_type = F_UNLCK;
            lock.l_whence = SEEK_SET;
            ::fcntl(m_fd, F_OFD_SETLK, &lock);
        }
    }

    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;

private:
    int m_fd;
    bool m_useFlock{false};
};

int truncateTo(int fd, off_t size)
{
    int rc;
    do {
        rc = ::ftruncate(fd, size);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

ResultsFile::~ResultsFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ResultsFile::open(const QString& path)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0'))
        throw InOutError{InOutError::InvalidFilename};
    int fd;
    do {
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throwErrno(err);
    }
    m_fd = fd;
    m_recordsAtOpen = st.st_size / RecordSize;
}

std::int64_t ResultsFile::write(const TResultRecord& record)
{
    if (m_fd < 0)
        throw InOutError{InOutError::FileAccessDenied};
    const ResultRecordBytes bytes = record.toBytes();

    AppendLock lock{m_fd};
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        throwErrno(errno);
    const off_t end = st.st_size / RecordSize * RecordSize;
    // A torn record left by a writer that died mid-write would shift every
    // record after it; drop it.
    if (st.st_size != end && truncateTo(m_fd, end) != 0)
        throwErrno(errno);

    ssize_t written;
    do {
        written = ::pwrite(m_fd, bytes.data(), bytes.size(), end);
    } while (written < 0 && errno == EINTR);
    int failure = 0;  // an errno, or -1 for a short write
    if (written < 0)
        failure = errno;
    else if (written != RecordSize)
        failure = -1;
    else if (::fdatasync(m_fd) != 0)
        failure = errno;
    if (failure != 0) {
        // A record that did not reach the disk whole is taken back, so the
        // file never holds a torn one. Best effort: the error below is the news.
        truncateTo(m_fd, end);
        if (failure < 0)
            throw InOutError{InOutError::DiskFull};
        throwErrno(failure);
    }
    return end / RecordSize;
}

void ResultsFile::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    // On Linux the descriptor is gone even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR)
        throwErrno(errno);
}

void appendResults(ResultsFile& file, TResultRecord& buffer, std::span<const ResultEntry> entries)
{
    for (const ResultEntry& entry : entries) {
        buffer.setControlDate(todayControlDateText());
        buffer.setControlKind(entry.kind);
        buffer.Score = static_cast<std::uint8_t>(entry.score);
        file.write(buffer);
    }
    file.close();
}

}  // namespace dpu
