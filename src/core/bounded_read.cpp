/*
 * Reads a regular file through a raw descriptor, never past the size it had when opened. open()
 * vets the file and sets m_left, the bytes still to come from the descriptor; readAll() and fill()
 * count it down. fill() loads m_buffer and readLine() hands out its unread part, m_begin to m_end,
 * so a readAll() after some lines continues where they stopped.
 */
#include "core/bounded_read.h"
#include "core/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dpu {

namespace {

constexpr qint64 BufferSize = 64 * 1024;

}  // namespace

BoundedFile::~BoundedFile() { close(); }

void BoundedFile::close()
{
    if (m_fd >= 0)
        os::close(m_fd);
    m_fd = -1;
    m_left = 0;
    m_begin = m_end = 0;
}

// The size and mode outlive a refusal, so a caller can still report how large a refused file was.
// errno is set after close(), which may change it.
bool BoundedFile::refuse(Refusal why, int errorNumber)
{
    close();
    m_refusal = why;
    m_errorNumber = errorNumber;
    errno = errorNumber;
    return false;
}

bool BoundedFile::open(const QString& path, qint64 maxSize, Links links)
{
    close();
    m_refusal = Refusal::None;
    m_errorNumber = 0;
    m_mode = 0;
    m_size = 0;
    const QByteArray name = os::encodeName(path);
    // A NUL would cut the name short: another file than the one named.
    if (name.isEmpty() || name.contains('\0'))
        return refuse(Refusal::BadName, EINVAL);
    // Without O_NONBLOCK the open of a FIFO waits for a writer forever.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    do {
        m_fd = os::open(name.constData(), flags);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        return refuse(links == Links::Refuse && errno == ELOOP ? Refusal::Link : Refusal::System, errno);
    FileStat st {};
    // Asked of the descriptor, not the name, so the checks hold for the very file that will be
    // read.
    if (os::fstat(m_fd, &st) != 0)
        return refuse(Refusal::System, errno);
    m_mode = st.st_mode;
    m_size = st.st_size;
    if (!S_ISREG(st.st_mode))
        return refuse(Refusal::NotRegular);
    if (st.st_size > maxSize)
        return refuse(Refusal::TooLarge);
    os::setBlocking(m_fd);
    m_left = m_size;
    return true;
}

bool BoundedFile::readAll(QByteArray& bytes)
{
    // What a readLine() before left in the buffer comes first.
    bytes = m_buffer.mid(m_begin, m_end - m_begin);
    m_begin = m_end = 0;
    qsizetype done = bytes.size();
    bytes.resize(done + m_left);
    while (m_left > 0) {
        const long long n = os::read(m_fd, bytes.data() + done, static_cast<std::size_t>(m_left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.truncate(done);
            return false;
        }
        if (n == 0)  // cut shorter since it was opened
            m_left = 0;
        done += n;
        m_left -= n;
    }
    bytes.truncate(done);
    return true;
}

qint64 BoundedFile::fill()
{
    m_begin = m_end = 0;
    if (m_left == 0)
        return 0;
    if (m_buffer.isEmpty())
        m_buffer.resize(BufferSize);
    for (;;) {
        const long long n = os::read(m_fd, m_buffer.data(), static_cast<std::size_t>(std::min(BufferSize, m_left)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // A file of 100000 bytes comes as 65536 and then 34464. A read of 0 means the file has
        // shrunk; clearing m_left ends the reading there.
        m_left = n == 0 ? 0 : m_left - n;
        m_end = n;
        return n;
    }
}

// Copies buffered pieces up to and including a newline, or until maxLength bytes or the end of the
// file; no NUL is added. A read error gives -1 even when part of the line is already copied.
qint64 BoundedFile::readLine(char* into, qint64 maxLength)
{
    qint64 done = 0;
    while (done < maxLength) {
        if (m_begin == m_end) {
            const qint64 n = fill();
            if (n < 0)
                return -1;
            if (n == 0)
                break;
        }
        const char* start = m_buffer.constData() + m_begin;
        const qint64 take = std::min(m_end - m_begin, maxLength - done);
        const void* newline = std::memchr(start, '\n', static_cast<std::size_t>(take));
        const qint64 count = newline ? static_cast<const char*>(newline) - start + 1 : take;
        std::memcpy(into + done, start, static_cast<std::size_t>(count));
        done += count;
        m_begin += count;
        if (newline)
            break;
    }
    return done;
}

}  // namespace dpu
