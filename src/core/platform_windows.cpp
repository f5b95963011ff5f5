/*
 * Gives Windows the same calls as the POSIX side, built on Win32 handles. Names arrive as UTF-8
 * and go through wide(); failures go through errnoFor(), so callers see -1 and an errno. open()
 * wraps a handle in a C run-time descriptor, and the other calls get the handle back with
 * handleOf(). The Win32 last error is fragile: it has to be read before any clean-up call, and
 * several functions are ordered around that. Rights and ownership are left to the folder's ACLs,
 * so the calls about them give fixed answers or try the operation.
 */
#include "core/platform.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <io.h>
#include <random>
#include <thread>
#include <windows.h>
#include <shellapi.h>

namespace dpu::os {

namespace {

// A lock on this byte, far past the end of any log, is how copies of the
// program keep out of each other's appends: Windows locks are mandatory, and
// readers must still read every record.
constexpr DWORD LockOffsetHigh = 0x40000000;
// The two halves make offset 0x40000000 << 32, which is 2^62. Running copies keep each other out
// only while they agree on this byte.
constexpr DWORD LockOffsetLow = 0;
// FILETIME counts 100 ns steps from 1601; FileStat's times count from 1970.
constexpr std::int64_t TicksPerSecond = 10000000;
// The span is 134774 days, or 11644473600 seconds, times TicksPerSecond.
constexpr std::int64_t TicksFrom1601To1970 = 116444736000000000LL;

std::wstring wide(const char* name)
{
    const QString text = QString::fromUtf8(name);
    std::wstring out = text.toStdWString();
    // Win32 takes either slash; turning them keeps \\?\ names and UNC shares whole.
    for (wchar_t& c : out)
        if (c == L'/')
            c = L'\\';
    return out;
}

// Many Win32 errors share one errno, so the result is fit for choosing a message or a branch, not
// for finding the exact cause. A code not listed becomes EIO.
int errnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    // A file that another program holds without sharing looks the same to the caller as one it has
    // no right to.
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    // Kept apart from EACCES so that a lock in use reads as "try again".
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
        return EAGAIN;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_BAD_NET_NAME:
        return EHOSTUNREACH;
    case ERROR_SEM_TIMEOUT:
        return ETIMEDOUT;
    default:
        return EIO;
    }
}

// Returns -1 so that a caller can set errno and leave in one statement. The error comes in as an
// argument because it must be fetched right after the call that failed.
int failWith(DWORD error)
{
    errno = errnoFor(error);
    return -1;
}

// The handle is borrowed: the descriptor owns it, and close() ends both. Closing the handle
// directly would leave a descriptor that points at nothing.
HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

unsigned modeOf(HANDLE h, const BY_HANDLE_FILE_INFORMATION& info)
{
    // Tested before the folder bit because a junction carries both attributes and has to count as
    // a link.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return S_IFLNK | 0777;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return S_IFDIR | 0755;
    const unsigned rights = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
    switch (::GetFileType(h)) {
    case FILE_TYPE_DISK:
        return S_IFREG | rights;
    case FILE_TYPE_CHAR:
        return S_IFCHR | rights;
    case FILE_TYPE_PIPE:
        return S_IFIFO | rights;
    default:
        return rights;
    }
}

int statHandle(HANDLE h, FileStat* st)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) {
        // A console or a pipe has no such record.
        const DWORD type = ::GetFileType(h);
        if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
            *st = FileStat{};
            // The rest of the record stays zero, so a console or pipe reports size 0 and has no
            // identity to compare by st_dev and st_ino.
            st->st_mode = (type == FILE_TYPE_CHAR ? S_IFCHR : S_IFIFO) | 0600;
            st->st_nlink = 1;
            return 0;
        }
        return failWith(::GetLastError());
    }
    *st = FileStat{};
    st->st_mode = modeOf(h, info);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // A 5 GiB file has high 1 and low 0x40000000.
    st->st_size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    st->st_nlink = info.nNumberOfLinks;
    st->st_dev = info.dwVolumeSerialNumber;
    st->st_ino = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    // 15000000 ticks past 1970 give 1 second and a remainder of 5000000, which times 100 is
    // 500000000 ns.
    const std::int64_t since1970 = ticks - TicksFrom1601To1970;
    st->st_mtim.tv_sec = static_cast<time_t>(since1970 / TicksPerSecond);
    st->st_mtim.tv_nsec = static_cast<long>(since1970 % TicksPerSecond * 100);
    return 0;
}

int statName(const char* name, FileStat* st, bool follow)
{
    const std::wstring path = wide(name);
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened at all. The second flag opens a
    // link itself in place of its target, which is the whole difference between lstat and stat.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // Asking for attributes alone, with all sharing allowed, lets the state be read while other
    // programs have the file open.
    HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             flags, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failWith(::GetLastError());
    const int rc = statHandle(h, st);
    const int saved = errno;
    ::CloseHandle(h);
    errno = saved;
    return rc;
}

// Transient holds on a file (a virus scanner, the indexer, a reader with no
// delete sharing) give way within moments.
template <typename Call>
bool retried(Call call)
{
    // Up to 21 calls with 20 waits of 100 ms between them, about two seconds in all. A lasting
    // refusal takes that long to be reported too; errors of other kinds return at once.
    for (int attempt = 0;; ++attempt) {
        if (call())
            return true;
        // Read before the sleep or anything else can replace it, and set again before returning,
        // because the caller asks GetLastError() for the reason.
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
            || attempt >= 20) {
            ::SetLastError(error);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// ReadFile and WriteFile at an offset move a handle's position to the end of
// what they did; pread and pwrite leave it alone, and the callers count on
// that (a sound file is timed by reads at offsets, then played from where it
// stood). The position is put back when the call is done.
class KeptPosition {
public:
    explicit KeptPosition(HANDLE h) : m_handle{h}
    {
        // A move by zero from the current place reports the position without changing it. It fails
        // on a handle that cannot seek, and then there is nothing to put back.
        m_kept = ::SetFilePointerEx(h, LARGE_INTEGER{}, &m_at, FILE_CURRENT) != 0;
    }
    ~KeptPosition()
    {
        if (m_kept) {
            // Moving the pointer may replace the last error, so the one left by the read or write
            // is kept across it.
            const DWORD error = ::GetLastError();
            ::SetFilePointerEx(m_handle, m_at, nullptr, FILE_BEGIN);
            ::SetLastError(error);
        }
    }
    // A copy would move the position back a second time, at a moment its maker did not choose.
    KeptPosition(const KeptPosition&) = delete;
    KeptPosition& operator=(const KeptPosition&) = delete;

private:
    HANDLE m_handle;
    LARGE_INTEGER m_at{};
    bool m_kept{false};
};

}  // namespace

QByteArray encodeName(const QString& path)
{
    return path.toUtf8();
}

QString decodeName(const QByteArray& name)
{
    return QString::fromUtf8(name);
}

int open(const char* name, int flags, unsigned mode)
{
    const std::wstring path = wide(name);
    // O_RDONLY is 0 and cannot be tested as a bit, so the access flags are cut out and compared as
    // a value.
    const int access = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    DWORD desired = access == O_WRONLY ? GENERIC_WRITE : access == O_RDWR ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    // The order matters: O_EXCL is looked at first, so that together with O_TRUNC it still refuses
    // an existing file. CREATE_NEW checks and creates in one step.
    if ((flags & O_CREAT) && (flags & O_EXCL))
        disposition = CREATE_NEW;
    else if ((flags & O_CREAT) && (flags & O_TRUNC))
        disposition = CREATE_ALWAYS;
    else if (flags & O_CREAT)
        disposition = OPEN_ALWAYS;
    else if (flags & O_TRUNC)
        disposition = TRUNCATE_EXISTING;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
    if (flags & O_NOFOLLOW)
        attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    // Of the mode only the write bits count: 0444 makes a read-only file, 0600 an ordinary one.
    // The handle opened here can still write to it.
    if ((flags & O_CREAT) && !(mode & 0222))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // Others may read, write, rename and delete it meanwhile, as on POSIX: a
    // teacher's tool that replaces the log is not refused.
    HANDLE h = ::CreateFileW(path.c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             disposition, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failWith(::GetLastError());
    // The checks look at the opened handle, not at the name again, so they speak of the very
    // object the caller will use even if the name is changed meanwhile.
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(h, &info)) {
        int refused = 0;
        if ((flags & O_NOFOLLOW) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            refused = ELOOP;
        else if ((flags & O_DIRECTORY) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            refused = ENOTDIR;
        else if (!(flags & O_DIRECTORY) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && access != O_RDONLY)
            refused = EISDIR;
        // Closing comes first and errno after it, so that the clean-up cannot replace the reason.
        if (refused != 0) {
            ::CloseHandle(h);
            errno = refused;
            return -1;
        }
    }
    // On success the descriptor takes over the handle; on failure it is still ours and is closed
    // below. _O_BINARY keeps the run-time library from translating line ends.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | (access == O_RDONLY ? _O_RDONLY : 0));
    if (fd < 0) {
        ::CloseHandle(h);
        errno = EMFILE;
        return -1;
    }
    return fd;
}

int close(int fd)
{
    return ::_close(fd);
}

long long read(int fd, void* data, std::size_t size)
{
    DWORD done = 0;
    // ReadFile counts in 32 bits, so one call is held to 1 GiB. A larger request comes back short,
    // as read(2) may, and the caller goes on from there.
    const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!::ReadFile(handleOf(fd), data, ask, &done, nullptr)) {
        const DWORD error = ::GetLastError();
        // A pipe whose writer has closed reports an error here where POSIX reports the end of
        // input, so it is turned into 0.
        if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
            return 0;
        return failWith(error);
    }
    return done;
}

long long write(int fd, const void* data, std::size_t size)
{
    DWORD done = 0;
    // The same 1 GiB limit as in read(): the returned count, not the size asked for, says how much
    // was written.
    const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!::WriteFile(handleOf(fd), data, ask, &done, nullptr))
        return failWith(::GetLastError());
    return done;
}

// The offset a read or write at a position starts from.
OVERLAPPED overlappedAt(off_t at)
{
    // The event stays null, since the handles are opened for synchronous use and the structure
    // serves to carry the offset. The low 32 bits go in one field and the rest in the other.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(at) & 0xffffffffu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(at) >> 32);
    return where;
}

long long pread(int fd, void* data, std::size_t size, off_t at)
{
    OVERLAPPED where = overlappedAt(at);
    const HANDLE h = handleOf(fd);
    // Made before the read so that its destructor runs after it, on each way out. failWith() has
    // set errno by then.
    const KeptPosition kept{h};
    DWORD done = 0;
    const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!::ReadFile(h, data, ask, &done, &where)) {
        const DWORD error = ::GetLastError();
        // With an explicit offset, reading at or past the end is an error, not a success with no
        // bytes; callers expect 0 for it.
        if (error == ERROR_HANDLE_EOF)
            return 0;
        return failWith(error);
    }
    return done;
}

long long pwrite(int fd, const void* data, std::size_t size, off_t at)
{
    OVERLAPPED where = overlappedAt(at);
    const HANDLE h = handleOf(fd);
    // As in pread(), the descriptor's own position is put back once the write is done.
    const KeptPosition kept{h};
    DWORD done = 0;
    const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!::WriteFile(h, data, ask, &done, &where))
        return failWith(::GetLastError());
    return done;
}

off_t seek(int fd, off_t at)
{
    LARGE_INTEGER to{};
    to.QuadPart = at;
    LARGE_INTEGER now{};
    if (!::SetFilePointerEx(handleOf(fd), to, &now, FILE_BEGIN))
        return failWith(::GetLastError());
    return static_cast<off_t>(now.QuadPart);
}

int ftruncate(int fd, off_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    // Sets the length without touching the file position, as ftruncate(2) does; SetEndOfFile would
    // need the position moved there first.
    if (!::SetFileInformationByHandle(handleOf(fd), FileEndOfFileInfo, &end, sizeof end))
        return failWith(::GetLastError());
    return 0;
}

// FlushFileBuffers wants a handle opened for writing, so a read-only descriptor fails here.
int fdatasync(int fd)
{
    if (!::FlushFileBuffers(handleOf(fd)))
        return failWith(::GetLastError());
    return 0;
}

int fsync(int fd)
{
    // The flush covers the data and the file's metadata together, so both calls can share it.
    return fdatasync(fd);
}

void syncFolder(const char*) {}

void setBlocking(int) {}

int fstat(int fd, FileStat* st)
{
    HANDLE h = handleOf(fd);
    // Checked here so that a bad descriptor gives EBADF; passed on, it would come back as a
    // general error.
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    return statHandle(h, st);
}

int lstat(const char* name, FileStat* st)
{
    return statName(name, st, false);
}

int stat(const char* name, FileStat* st)
{
    return statName(name, st, true);
}

// There is no search bit to ask for, so 0 means that the name can be reached and is a folder.
int canSearch(const char* name)
{
    const DWORD attributes = ::GetFileAttributesW(wide(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failWith(::GetLastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

int tryLock(int fd)
{
    OVERLAPPED where{};
    where.Offset = LockOffsetLow;
    where.OffsetHigh = LockOffsetHigh;
    // One byte, without waiting. Locking past the end is allowed and does not lengthen the file.
    if (::LockFileEx(handleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where))
        return 0;
    const DWORD error = ::GetLastError();
    errno = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EAGAIN : errnoFor(error);
    return -1;
}

void unlock(int fd)
{
    // Has to name exactly the range tryLock() took, or Windows does not release it.
    OVERLAPPED where{};
    where.Offset = LockOffsetLow;
    where.OffsetHigh = LockOffsetHigh;
    ::UnlockFileEx(handleOf(fd), 0, 1, 0, &where);
}

int rename(const char* from, const char* to)
{
    const std::wstring source = wide(from);
    const std::wstring target = wide(to);
    // The last error survives retried(), so failWith() reports the final attempt. Write-through is
    // what lets syncFolder() be empty.
    if (!retried([&] {
            return ::MoveFileExW(source.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        }))
        return failWith(::GetLastError());
    return 0;
}

// Tried once, unlike rename(): a file held without delete sharing fails at once with EACCES.
int unlink(const char* name)
{
    const std::wstring path = wide(name);
    if (!::DeleteFileW(path.c_str()))
        return failWith(::GetLastError());
    return 0;
}

int link(const char* from, const char* to)
{
    const std::wstring source = wide(from);
    const std::wstring target = wide(to);
    // CreateHardLinkW takes the new name first, the reverse of link(2). An existing name is not
    // replaced and gives EEXIST.
    if (!::CreateHardLinkW(target.c_str(), source.c_str(), nullptr))
        return failWith(::GetLastError());
    return 0;
}

int makeFolder(const char* name, unsigned)
{
    if (!::CreateDirectoryW(wide(name).c_str(), nullptr))
        return failWith(::GetLastError());
    return 0;
}

int canWriteFolder(const char* name)
{
    QByteArray pattern = QByteArray{name} + "/.write-XXXXXX";
    // The trial runs through the same open() as real files, so errno on failure is the one a real
    // file would have met.
    const int fd = makeTemporary(pattern);
    if (fd < 0)
        return -1;
    // Closed before it is deleted, because a deleted file stays in the folder until its last
    // handle is gone.
    close(fd);
    unlink(pattern.constData());
    return 0;
}

void copyTimesAndMode(const char* name, const FileStat& original)
{
    // The time only: the folder's rights stand for the mode bits. A copy
    // written byte by byte would otherwise carry the time it was made, and
    // pass for newer than an updated installation's file.
    const std::int64_t ticks = static_cast<std::int64_t>(original.st_mtim.tv_sec) * TicksPerSecond
                               + original.st_mtim.tv_nsec / 100 + TicksFrom1601To1970;
    // The ticks above reverse the sum in statHandle(): 1 s and 500000000 ns give 10000000 +
    // 5000000 plus the 1601 offset. FILETIME takes them as two 32-bit halves.
    FILETIME written;
    written.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu);
    written.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    HANDLE h = ::CreateFileW(wide(name).c_str(), FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // Nothing is reported: a copy whose time cannot be set keeps the time it was made.
    if (h == INVALID_HANDLE_VALUE)
        return;
    ::SetFileTime(h, nullptr, nullptr, &written);
    ::CloseHandle(h);
}

int makeTemporary(QByteArray& pattern)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    if (pattern.size() < 6 || !pattern.endsWith("XXXXXX")) {
        errno = EINVAL;
        return -1;
    }
    std::random_device seed;
    std::mt19937 random{seed()};
    // sizeof counts the closing zero, so 62 letters give 63, and 63 - 2 = 61 is the last valid
    // index.
    std::uniform_int_distribution<int> pick{0, static_cast<int>(sizeof letters) - 2};
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (qsizetype i = pattern.size() - 6; i < pattern.size(); ++i)
            pattern[i] = letters[pick(random)];
        // O_EXCL makes the name ours or fails, so no separate test for its existence is needed.
        // EEXIST leads to another name; any other error would not go away with a new name and is
        // returned at once.
        const int fd = open(pattern.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int fchmod(int, unsigned)
{
    return 0;
}

unsigned createMode(unsigned mode)
{
    return mode;
}

bool listFolder(const char* name, QStringList& names)
{
    FileStat st;
    // The find calls would go through a link, so the name is examined first. A name refused here
    // leaves the caller's list as it was.
    if (lstat(name, &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    const std::wstring pattern = wide(name) + L"\\*";
    WIN32_FIND_DATAW entry{};
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
    names.clear();
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // The root of an empty drive has no "." entry to find, so "not found" means an empty
        // folder here, not a failure.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES)
            return true;
        // failWith() returns -1, so the comparison is false: errno is set and false returned in
        // one step.
        return failWith(error) == 0;
    }
    // The first entry is already filled in by FindFirstFileW, so the test comes after the body.
    do {
        const QString n = QString::fromWCharArray(entry.cFileName);
        if (n != u"." && n != u"..")
            names << n;
    } while (::FindNextFileW(find, &entry));
    // Taken before FindClose, which could replace it. A loop that ended for another reason than
    // "no more files" returns false, with the names found so far left in the list.
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    names.sort();
    if (error != ERROR_NO_MORE_FILES)
        return failWith(error) == 0;
    return true;
}

bool ownedByMe(const FileStat&)
{
    return true;
}

bool othersMayRead(const FileStat&)
{
    return true;
}

// Goes with ownedByMe(): every file counts as this account's, so its name is the answer whatever
// the record holds.
QString ownerName(const FileStat&)
{
    return userName();
}

QString userName()
{
    wchar_t name[257] = {};
    DWORD size = 257;
    // The returned size counts the closing zero, so a name is present when it is above 1, and one
    // is taken off. The environment is asked only when this call gives no name.
    if (::GetUserNameW(name, &size) && size > 1)
        return QString::fromWCharArray(name, static_cast<qsizetype>(size - 1));
    const QString fromEnvironment = qEnvironmentVariable("USERNAME");
    return fromEnvironment.isEmpty() ? QStringLiteral("user") : fromEnvironment;
}

void useUtf8Console()
{
    ::SetConsoleOutputCP(CP_UTF8);
}

QString hostName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 256] = {};
    DWORD size = sizeof name / sizeof name[0];
    // Here the size on success leaves the closing zero out, unlike GetUserNameW, so nothing is
    // taken off.
    if (::GetComputerNameExW(ComputerNameDnsHostname, name, &size) && size > 0)
        return QString::fromWCharArray(name, static_cast<qsizetype>(size));
    // The call before has overwritten size, so it must hold the buffer's full length again.
    size = sizeof name / sizeof name[0];
    if (::GetComputerNameW(name, &size) && size > 0)
        return QString::fromWCharArray(name, static_cast<qsizetype>(size));
    return {};
}

QString executablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        // A path that does not fit is cut and the buffer's full size returned, so a smaller count
        // is the proof that it is whole. Otherwise the buffer doubles, from 260 to 520 to 1040,
        // and the call is made again.
        if (n < path.size())
            return QDir::fromNativeSeparators(QString::fromWCharArray(path.data(), static_cast<qsizetype>(n)));
        path.resize(path.size() * 2);
    }
}

QStringList arguments(int, char*[])
{
    QStringList list;
    int count = 0;
    // The words lie in one block that a single LocalFree releases, so each is copied into a
    // QString before that. Word 0 is the program's name and is skipped.
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!words)
        return list;
    for (int i = 1; i < count; ++i)
        list << QString::fromWCharArray(words[i]);
    ::LocalFree(words);
    return list;
}

long long processId()
{
    return static_cast<long long>(::GetCurrentProcessId());
}

}  // namespace dpu::os
