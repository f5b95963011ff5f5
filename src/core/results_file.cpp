#include "core/results_file.h"

#include "core/io_error.h"
#include "core/termination_hold.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace dpu {

namespace {

constexpr off_t RecordSize = static_cast<off_t>(ResultRecordSize);

[[noreturn]] void throwErrno(int errorNumber)
{
    throw InOutError::fromErrno(errorNumber);
}

int openLog(FileCalls& calls, const QByteArray& name)
{
    int fd;
    do {
        fd = calls.open(name.constData(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int truncateTo(FileCalls& calls, int fd, off_t size)
{
    int rc;
    do {
        rc = calls.ftruncate(fd, size);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Drops the lock taken by ResultsFile::lock() when the append ends.
class Unlock {
public:
    Unlock(FileCalls& calls, int fd) : m_calls{calls}, m_fd{fd} {}
    ~Unlock() { m_calls.unlock(m_fd); }
    Unlock(const Unlock&) = delete;
    Unlock& operator=(const Unlock&) = delete;

private:
    FileCalls& m_calls;
    int m_fd;
};

}  // namespace

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

ResultsFile::~ResultsFile()
{
    if (m_fd >= 0)
        m_calls->close(m_fd);
}

void ResultsFile::open(const QString& path)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0'))
        throw InOutError{InOutError::InvalidFilename};
    const int fd = openLog(*m_calls, name);
    if (fd < 0)
        throwErrno(errno);
    struct stat st {};
    if (m_calls->fstat(fd, &st) != 0) {
        const int err = errno;
        m_calls->close(fd);
        throwErrno(err);
    }
    m_fd = fd;
    m_name = name;
    m_recordsAtOpen = st.st_size / RecordSize;
}

// A teacher or a sync tool may delete, rename or replace the log while a
// control runs; records written to the file we still hold would then be lost
// with it. The name decides which file is the log.
void ResultsFile::reopenIfReplaced()
{
    struct stat held {};
    if (m_calls->fstat(m_fd, &held) != 0)
        throwErrno(errno);
    struct stat named {};
    if (m_calls->stat(m_name.constData(), &named) != 0)
        throwErrno(errno);  // ENOENT: "File not found"
    if (held.st_nlink > 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return;
    const int fd = openLog(*m_calls, m_name);
    if (fd < 0)
        throwErrno(errno);
    m_calls->close(m_fd);
    m_fd = fd;
}

// Waits a bounded time: a machine that died holding the lock on a network
// folder, or a program that keeps it, must not freeze the window for good.
void ResultsFile::lock()
{
    std::chrono::milliseconds waited{0};
    for (;;) {
        if (m_calls->tryLock(m_fd) == 0)
            return;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            throwErrno(errno);
        if (waited >= m_lockWait.limit)
            throw InOutError{InOutError::FileLocked};
        m_calls->sleep(m_lockWait.step);
        waited += m_lockWait.step;
    }
}

std::int64_t ResultsFile::write(std::span<const TResultRecord> records)
{
    if (m_fd < 0)
        throw InOutError{InOutError::FileAccessDenied};
    std::vector<char> bytes;
    bytes.reserve(records.size() * ResultRecordSize);
    for (const TResultRecord& record : records) {
        const ResultRecordBytes one = record.toBytes();
        bytes.insert(bytes.end(), one.begin(), one.end());
    }

    reopenIfReplaced();
    lock();
    const Unlock unlock{*m_calls, m_fd};
    struct stat st {};
    if (m_calls->fstat(m_fd, &st) != 0)
        throwErrno(errno);
    const off_t end = st.st_size / RecordSize * RecordSize;

    int failure = 0;  // an errno, or -1 for a write that made no progress
    {
        // From here until every byte is in the file a logout cannot cut the
        // records apart.
        const TerminationHold hold;
        // A torn record left by a writer that died mid-write would shift every
        // record after it; drop it.
        if (st.st_size != end && truncateTo(*m_calls, m_fd, end) != 0)
            throwErrno(errno);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = m_calls->pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                              end + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure = n < 0 ? errno : -1;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    if (failure == 0) {
        int rc;
        do {
            rc = m_calls->fdatasync(m_fd);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0)
            failure = errno;
    }
    if (failure != 0) {
        // Records that did not reach the disk whole are taken back, so the
        // file never holds a torn one nor a part of an append. Best effort:
        // the error below is the news.
        truncateTo(*m_calls, m_fd, end);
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
    if (m_calls->close(fd) != 0 && errno != EINTR)
        throwErrno(errno);
}

void appendResults(ResultsFile& file, TResultRecord& buffer, std::span<const ResultEntry> entries)
{
    std::vector<TResultRecord> records;
    records.reserve(entries.size());
    for (const ResultEntry& entry : entries) {
        buffer.setControlDate(todayControlDateText());
        buffer.setControlKind(entry.kind);
        buffer.Score = static_cast<std::uint8_t>(entry.score);
        records.push_back(buffer);
    }
    if (!records.empty())
        file.write(records);
    file.close();
}

}  // namespace dpu
