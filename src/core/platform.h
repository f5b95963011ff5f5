#pragma once
// The one place the program talks to the operating system about files,
// accounts and processes. Two implementations, chosen by the build:
// platform_posix.cpp (Linux) and platform_windows.cpp. The calls keep the
// shape of the POSIX ones they stand for: a descriptor, -1 with errno set on
// failure, the same O_ flags, so code written against them reads the same on
// both systems.
//
// Names go in as os::encodeName() gives them: the local 8-bit form on POSIX,
// UTF-8 on Windows, where the layer turns them into wide (UTF-16) names; a
// Cyrillic name never passes through an ANSI code page.
//
// On Windows every file is opened binary (no "\n" to "\r\n", no stop at 0x1A)
// and not inherited by child processes; a reparse point (a symbolic link, a
// junction) counts as a link wherever a link is refused.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
// The POSIX flags msvcrt lacks. What they ask for is done by the layer's own
// open(): O_CLOEXEC is always so, O_NONBLOCK and O_NOCTTY have nothing to
// guard against for a named file there.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0x01000000
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0x02000000
#endif
// Error numbers msvcrt does not have; never set there, named so the
// messages for them need no conditions.
#ifndef EDQUOT
#define EDQUOT 10122
#endif
#ifndef ESTALE
#define ESTALE 10116
#endif
#ifndef EHOSTDOWN
#define EHOSTDOWN 10112
#endif
#ifndef S_IFLNK
#define S_IFLNK 0xA000
#endif
#ifndef S_ISLNK
#define S_ISLNK(m) (((m) & S_IFMT) == S_IFLNK)
#endif
#ifndef S_ISSOCK
#define S_ISSOCK(m) false
#endif
#ifndef S_ISBLK
#define S_ISBLK(m) false
#endif
#endif

namespace dpu {

#ifdef _WIN32
// What the code reads of a file's state, under the names struct stat gives
// them. st_dev and st_ino are the volume serial number and the file index, so
// two names of one file compare equal; st_uid is always 0 (see ownedByMe).
struct FileStat {
    unsigned st_mode = 0;
    std::int64_t st_size = 0;
    unsigned st_nlink = 0;
    std::uint64_t st_dev = 0;
    std::uint64_t st_ino = 0;
    unsigned st_uid = 0;
    struct timespec st_mtim {};  // since 1970, as on POSIX
};
#else
using FileStat = struct stat;
#endif

namespace os {

QByteArray encodeName(const QString& path);
// The way back: a name the layer gave or took (a temporary file's name).
QString decodeName(const QByteArray& name);

// open(2): the O_ flags above; mode is used when O_CREAT makes the file.
// O_NOFOLLOW refuses a link or a reparse point at the name with ELOOP.
int open(const char* name, int flags, unsigned mode = 0666);
int close(int fd);
long long read(int fd, void* data, std::size_t size);
long long write(int fd, const void* data, std::size_t size);
long long pread(int fd, void* data, std::size_t size, off_t at);
long long pwrite(int fd, const void* data, std::size_t size, off_t at);
off_t seek(int fd, off_t at);
int ftruncate(int fd, off_t size);
// fdatasync: the data and what is needed to read it back is on the disk.
int fdatasync(int fd);
// fsync: the file and all its metadata.
int fsync(int fd);
// Makes a rename or a new name in the folder durable; nothing to do on Windows,
// where the rename is written through.
void syncFolder(const char* name);
// No O_NONBLOCK once the file is known to be a regular file.
void setBlocking(int fd);

int fstat(int fd, FileStat* st);
// The name itself: a link (a reparse point) is not followed.
int lstat(const char* name, FileStat* st);
int stat(const char* name, FileStat* st);
// access(2) with X_OK for a folder: 0 when it may be searched.
int canSearch(const char* name);

// An exclusive lock, without waiting: 0, or -1 with errno EAGAIN (or EACCES)
// while another holder has it. On Linux it covers the whole file and takes
// both kinds of lock other programs use (a record lock and a flock()). On
// Windows, where a lock keeps others from reading the bytes it covers, it
// covers one byte far past the end, which no reader reads; all copies of this
// program take that same byte.
int tryLock(int fd);
void unlock(int fd);

// rename(2). On Windows MoveFileExW with write-through, replacing the target,
// tried again for a short while when another program holds the target open.
int rename(const char* from, const char* to);
int unlink(const char* name);
// A second name for a file (a hard link).
int link(const char* from, const char* to);
// mkdir(2): 0, or -1 with errno (EEXIST when anything is at the name). On
// Windows the mode is not used: the folder takes the rights of its parent.
int makeFolder(const char* name, unsigned mode);
// Whether this account may make files in the folder: 0, or -1 with errno.
// Windows answers by making and removing a file there, since its rights
// (ACLs) are not in the attributes.
int canWriteFolder(const char* name);
// A copy made by the program takes the original's times and its mode bits
// (readable and writable by the owner); on Windows its modification time.
void copyTimesAndMode(const char* name, const FileStat& original);
// mkostemp: the last six 'X' of pattern become a new file's unique name.
int makeTemporary(QByteArray& pattern);
// fchmod; nothing on Windows, where the folder's rights decide.
int fchmod(int fd, unsigned mode);
// The mode bits a new file gets, given the ones asked for (less the umask).
unsigned createMode(unsigned mode);

// The entries of a folder, the name not followed if it is a link; false with
// errno set when it cannot be listed. Sorted; "." and ".." left out.
bool listFolder(const char* name, QStringList& names);

// Whether files have an owning account the program checks: on Windows the
// class folder's NTFS and share rights stand in for the owner checks.
#ifdef _WIN32
inline constexpr bool FilesHaveOwners = false;
#else
inline constexpr bool FilesHaveOwners = true;
#endif
// Whether this account owns the file (POSIX: its uid). Windows has no
// owner check here: always true, and the folder's NTFS rights do the work.
bool ownedByMe(const FileStat& st);
// Whether the file's mode lets others than its owner read it (group or
// others). Windows: always, the folder's NTFS rights decide.
bool othersMayRead(const FileStat& st);
// The owner's account name, for messages.
QString ownerName(const FileStat& st);

QString userName();
QString hostName();
// The running program's own file, its full path, for the installation it
// belongs to; empty when it cannot be known.
QString executablePath();
// The command line's arguments after the program's name. Windows: from the
// wide command line, so that a Cyrillic name never passes through the ANSI
// code page that argv holds.
QStringList arguments(int argc, char* argv[]);
long long processId();

// The command-line tools write UTF-8. A Windows console shows its own code
// page (866 for Ukrainian) unless told otherwise: this tells it UTF-8.
// Nothing to do on POSIX.
void useUtf8Console();

}  // namespace os

}  // namespace dpu
