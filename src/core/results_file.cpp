#include "core/results_file.h"

#include "core/io_error.h"
#include "core/termination_hold.h"

#include <cerrno>
#include <csignal>
#include <optional>
#include <vector>

namespace dpu {

namespace {

constexpr off_t RecordSize = static_cast<off_t>(ResultRecordSize);

[[noreturn]] void throwErrno(int errorNumber)
{
    throw InOutError::fromErrno(errorNumber);
}

// Opens the log at name and checks that it is a regular file; st gets its
// state. A link at the name is not followed: whatever it points to is not the
// log, and the torn-tail cut must never reach another file. O_NONBLOCK keeps
// a pipe or a device at the name from holding the window up; it changes
// nothing for a regular file.
int openLog(FileCalls& calls, const QByteArray& name, FileStat& st)
{
    int fd;
    do {
        fd = calls.open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwErrno(errno);  // a link: ELOOP, "Invalid filename"
    if (calls.fstat(fd, &st) != 0) {
        const int err = errno;
        calls.close(fd);
        throwErrno(err);
    }
    if (!S_ISREG(st.st_mode)) {
        calls.close(fd);
        throw InOutError{InOutError::InvalidFilename};
    }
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
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

ResultsFile::~ResultsFile()
{
    if (m_fd >= 0)
        m_calls->close(m_fd);
}

void ResultsFile::open(const QString& path)
{
    close();
    m_path = path;
    const QByteArray name = os::encodeName(path);
    if (name.isEmpty() || name.contains('\0'))
        throw InOutError{InOutError::InvalidFilename};
    FileStat st {};
    m_fd = openLog(*m_calls, name, st);
    m_name = name;
}

// A teacher or a sync tool may delete, rename or replace the log while a
// control runs; records written to the file we still hold would then be lost
// with it. The name decides which file is the log, and it is looked at as
// open() does: a link put there is not the log.
void ResultsFile::reopenIfReplaced()
{
    FileStat held {};
    if (m_calls->fstat(m_fd, &held) != 0)
        throwErrno(errno);
    FileStat named {};
    if (m_calls->lstat(m_name.constData(), &named) != 0)
        throwErrno(errno);  // ENOENT: "File not found"
    if (held.st_nlink > 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return;
    FileStat st {};
    const int fd = openLog(*m_calls, m_name, st);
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

    // From the lock wait until every byte is in the file a logout neither
    // ends the program with the records unwritten nor cuts them apart. The
    // wait is bounded, and so is the hold.
    std::optional<TerminationHold> hold{std::in_place};
    reopenIfReplaced();
    lock();
    const Unlock unlock{*m_calls, m_fd};
    FileStat st {};
    if (m_calls->fstat(m_fd, &st) != 0)
        throwErrno(errno);
    const off_t end = st.st_size / RecordSize * RecordSize;

    int failure = 0;  // an errno, or -1 for a write that made no progress
    // A torn record left by a writer that died mid-write would shift every
    // record after it; drop it.
    if (st.st_size != end && truncateTo(*m_calls, m_fd, end) != 0)
        throwErrno(errno);
    failure = writeAllAt(*m_calls, m_fd, bytes.data(), bytes.size(), end);
    // Records that did not reach the file whole are taken back, so it never
    // holds a torn one nor a part of an append; best effort, the error below
    // is the news.
    if (failure != 0)
        truncateTo(*m_calls, m_fd, end);
    hold.reset();
    if (failure == 0) {
        int rc;
        do {
            rc = m_calls->fdatasync(m_fd);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            failure = errno;
            truncateTo(*m_calls, m_fd, end);
        }
    }
    if (failure < 0)
        throw InOutError{InOutError::DiskFull};
    if (failure != 0)
        throwErrno(failure);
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

void ResultsFile::append(std::span<const TResultRecord> records)
{
    // Kept records are older: they go first, in the same append.
    std::vector<TResultRecord> all = m_unwritten;
    all.insert(all.end(), records.begin(), records.end());
    if (!all.empty()) {
        try {
            // An opening that failed at the registration is made again: its
            // cause may be gone, and if not, the error says what it is.
            if (m_fd < 0 && !m_path.isEmpty())
                open(m_path);
            write(all);
        } catch (...) {
            m_unwritten = std::move(all);
            throw;
        }
    }
    m_unwritten.clear();
    close();
}

void ResultsFile::retry()
{
    if (m_fd < 0 && m_path.isEmpty())
        throw InOutError{InOutError::FileAccessDenied};
    if (m_fd < 0)
        open(m_path);
    append({});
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
    file.append(records);
}

}  // namespace dpu
