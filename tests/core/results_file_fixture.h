#pragma once
// What the tests of the results log share: a scratch folder with a log in it,
// records that carry their writer and sequence number, child processes, and
// system calls that fail or kill the process at a chosen call.
//
// On Windows there is no fork(): the cases that need a child made by it (or
// signals, groups, FIFOs) are left out of that build, and another program
// holding the lock is this test program started again (holdLockForParent).

#include "core/file_calls.h"
#include "core/io_error.h"
#include "core/results_file.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>

#ifdef _WIN32
#include "core/platform.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#else
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace logtest {

using dpu::InOutError;
using dpu::ResultsFile;
using dpu::TResultRecord;

constexpr int RecordSize = 95;

#ifndef _WIN32
// Runs body in a forked child and returns its exit status (or 200 + the
// signal that killed it). Gtest assertions do not cross the fork, so the
// child reports through the status: an InOutError as its code.
inline int waitChild(pid_t pid)
{
    if (pid < 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

inline pid_t startChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 99;
        try {
            status = body();
        } catch (const InOutError& e) {
            status = e.code();
        } catch (...) {
            status = 98;
        }
        ::_exit(status);
    }
    return pid;
}

inline int inChild(const std::function<int()>& body)
{
    return waitChild(startChild(body));
}

// Root tests what an ordinary user meets by dropping to "nobody" in a child.
// That needs "nobody" to reach the test's folder at all: in a chroot whose
// top folder is 0700 (a fresh root made under mktemp) it reaches nothing,
// and every open fails for that reason instead of the one under test.
inline bool nobodyCanReach(const QString& folder)
{
    if (::geteuid() != 0)
        return true;
    const QByteArray name = QFile::encodeName(folder);
    return inChild([&] {
               if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                   return 97;
               return ::access(name.constData(), X_OK) == 0 ? 0 : 1;
           }) == 0;
}

// Another program holding a lock on the log until told to let go (or for a
// given time), as a machine that died holding it on a network folder would.
class LockHolder {
public:
    enum class Kind { Record, OpenFile, Flock };

    explicit LockHolder(const QByteArray& name, Kind kind = Kind::Record, int releaseAfterMs = -1)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(m_release[1]);
            const int fd = ::open(name.constData(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const bool locked = fd >= 0
                && (kind == Kind::Record     ? ::fcntl(fd, F_SETLK, &lock) == 0
                    : kind == Kind::OpenFile ? ::fcntl(fd, F_OFD_SETLK, &lock) == 0
                                             : ::flock(fd, LOCK_EX | LOCK_NB) == 0);
            if (!locked)
                ::_exit(1);
            char byte = 'x';
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(1);
            struct pollfd released {m_release[0], POLLIN, 0};
            while (::poll(&released, 1, releaseAfterMs) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char byte = 0;
        m_held = m_pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return m_held; }

    void release()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release[1]);
        waitChild(m_pid);
        m_pid = -1;
    }

private:
    pid_t m_pid{-1};
    int m_release[2]{-1, -1};
    bool m_held{false};
};
#else
// The other program is this one started again with DPU_HOLD_LOCK naming the
// log: it takes the lock every copy of the program takes, says so, and keeps
// it until its input ends. The test program's main() calls this first.
inline int holdLockForParent()
{
    const QByteArray name = qgetenv("DPU_HOLD_LOCK");
    if (name.isEmpty())
        return -1;
    const int fd = dpu::os::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || dpu::os::tryLock(fd) != 0)
        return 3;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
    dpu::os::unlock(fd);
    dpu::os::close(fd);
    return 0;
}

class LockHolder {
public:
    explicit LockHolder(const QByteArray& name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DPU_HOLD_LOCK"), QString::fromUtf8(name));
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        m_held = m_process.waitForStarted(30000) && m_process.waitForReadyRead(30000)
            && m_process.readLine().trimmed() == "locked";
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return m_held; }

    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }

private:
    QProcess m_process;
    bool m_held{false};
};
#endif

// The InOutError body throws, or none.
inline std::optional<InOutError> errorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const InOutError& e) {
        return e;
    }
    return std::nullopt;
}

inline int codeOf(const std::function<void()>& body)
{
    const auto e = errorOf(body);
    return e ? e->code() : 0;
}

inline TResultRecord record(const QString& name, int score)
{
    TResultRecord r;
    r.setTraineeName(name);
    r.setTraineeGroup(u"Б-11");
    r.setControlKind(dpu::ControlKindTheory);
    r.Score = static_cast<std::uint8_t>(score);
    return r;
}

// Record number `sequence` of writer `writer`, recognisable when read back.
inline TResultRecord tagged(int writer, int sequence)
{
    TResultRecord r = record(QStringLiteral("writer %1 record %2").arg(writer).arg(sequence), writer);
    r.setTraineeGroup(QString::number(sequence));
    return r;
}

// The writer and sequence of a record made by tagged(), or nothing for a
// record that is not one of them whole.
inline std::optional<std::pair<int, int>> tagOf(const TResultRecord& r)
{
    const int writer = r.Score;
    bool ok = false;
    const int sequence = r.traineeGroup().toInt(&ok);
    if (!ok || r.traineeName() != QStringLiteral("writer %1 record %2").arg(writer).arg(sequence))
        return std::nullopt;
    return std::pair{writer, sequence};
}

inline std::vector<TResultRecord> recordsIn(const QByteArray& bytes)
{
    std::vector<TResultRecord> out;
    for (qsizetype at = 0; at + RecordSize <= bytes.size(); at += RecordSize)
        out.push_back(TResultRecord::fromBytes(std::span<const char, 95>{bytes.constData() + at, 95}));
    return out;
}

// One of several writers appending at once: an even writer appends a record
// at a time, an odd one a pair at a time, each tagged(writer, sequence).
inline void appendTagged(const QString& log, int writer, int count)
{
    ResultsFile file;
    file.open(log);
    for (int i = 0; i < count;) {
        if (writer % 2 == 0) {
            file.write(tagged(writer, i++));
        } else {
            const TResultRecord pair[] = {tagged(writer, i), tagged(writer, i + 1)};
            file.write(pair);
            i += 2;
        }
    }
    file.close();
}

#ifdef _WIN32
// Such a writer as a program of its own: DPU_APPEND_RECORDS is
// "writer|count|log". The exit status is 0, an InOutError's code, or 98.
inline int appendRecordsForParent()
{
    const QStringList order = qEnvironmentVariable("DPU_APPEND_RECORDS").split(u'|');
    if (order.size() != 3)
        return -1;
    try {
        appendTagged(order[2], order[0].toInt(), order[1].toInt());
    } catch (const InOutError& e) {
        return e.code();
    } catch (...) {
        return 98;
    }
    return 0;
}
#endif

// System calls that misbehave at the call-th call of one kind (counting from
// 1 over the life of the object): fail with an errno, or run a hook first.
class FaultyCalls : public dpu::FileCalls {
public:
    enum class Call { Open, Fstat, Stat, Lock, Ftruncate, Pwrite, Fdatasync, Close };

    void failAt(Call which, int call, int error)
    {
        m_which = which;
        m_call = call;
        m_error = error;
    }
    // Runs before the chosen call is made (for a kill at that point).
    void hookAt(Call which, int call, std::function<void()> hook)
    {
        m_which = which;
        m_call = call;
        m_error = 0;
        m_hook = std::move(hook);
    }
    // Each pwrite writes at most this many bytes (a short write).
    void limitWrites(size_t bytes) { m_writeLimit = bytes; }

    int calls(Call which) const { return m_counts[static_cast<int>(which)]; }
    std::chrono::milliseconds slept() const { return m_slept; }
    std::function<void(int)> onSleep;  // given the number of the sleep, from 1
    bool realSleeps{false};  // sleep for real, after onSleep

    int open(const char* name, int flags) override { return due(Call::Open) ? -1 : FileCalls::open(name, flags); }
    int close(int fd) override { return due(Call::Close) ? (FileCalls::close(fd), -1) : FileCalls::close(fd); }
    int fstat(int fd, dpu::FileStat* st) override { return due(Call::Fstat) ? -1 : FileCalls::fstat(fd, st); }
    int lstat(const char* name, dpu::FileStat* st) override
    {
        return due(Call::Stat) ? -1 : FileCalls::lstat(name, st);
    }
    int tryLock(int fd) override { return due(Call::Lock) ? -1 : FileCalls::tryLock(fd); }
    int ftruncate(int fd, off_t size) override
    {
        return due(Call::Ftruncate) ? -1 : FileCalls::ftruncate(fd, size);
    }
    ssize_t pwrite(int fd, const void* data, size_t size, off_t at) override
    {
        if (due(Call::Pwrite))
            return -1;
        return FileCalls::pwrite(fd, data, m_writeLimit ? std::min(size, m_writeLimit) : size, at);
    }
    int fdatasync(int fd) override { return due(Call::Fdatasync) ? -1 : FileCalls::fdatasync(fd); }
    void sleep(std::chrono::milliseconds time) override
    {
        m_slept += time;
        ++m_sleeps;
        if (onSleep)
            onSleep(m_sleeps);
        if (realSleeps)
            FileCalls::sleep(time);
    }

private:
    // Counts the call; true when it is to fail (errno set).
    bool due(Call which)
    {
        const int n = ++m_counts[static_cast<int>(which)];
        if (which != m_which || n != m_call)
            return false;
        if (m_hook)
            m_hook();
        if (m_error == 0)
            return false;
        errno = m_error;
        return true;
    }

    Call m_which{Call::Open};
    int m_call{0};
    int m_error{0};
    std::function<void()> m_hook;
    size_t m_writeLimit{0};
    int m_counts[8]{};
    std::chrono::milliseconds m_slept{0};
    int m_sleeps{0};
};

class ResultsFileTest : public ::testing::Test {
protected:
    // inMemory: for tests that append thousands of records, a scratch folder
    // in memory where there is one, since flushing each record to a real disk
    // costs milliseconds and proves nothing more about locking or tearing.
    explicit ResultsFileTest(bool inMemory = false) : m_dir{scratchTemplate(inMemory)} {}

    static QString scratchTemplate(bool inMemory)
    {
        if (inMemory && QDir{QStringLiteral("/dev/shm")}.exists())
            return QStringLiteral("/dev/shm/dpu-test-XXXXXX");
        return QDir::tempPath() + QStringLiteral("/dpu-test-XXXXXX");
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        dpu::ignoreFileSizeSignal();
    }

    QString path(const QString& name = QStringLiteral("bonuses.bn")) const { return m_dir.filePath(name); }
    // As the platform layer takes it (UTF-8 on Windows, as QFile's on POSIX).
    QByteArray encoded(const QString& name = QStringLiteral("bonuses.bn")) const
    {
        return dpu::os::encodeName(path(name));
    }

    void createFile(const QByteArray& content, const QString& name = QStringLiteral("bonuses.bn")) const
    {
        QFile f{path(name)};
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }

    QByteArray content(const QString& name = QStringLiteral("bonuses.bn")) const
    {
        QFile f{path(name)};
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray{};
    }

    std::vector<TResultRecord> records(const QString& name = QStringLiteral("bonuses.bn")) const
    {
        return recordsIn(content(name));
    }

    QTemporaryDir m_dir;
};

class ResultsFileInMemoryTest : public ResultsFileTest {
protected:
    ResultsFileInMemoryTest() : ResultsFileTest{true} {}
};

}  // namespace logtest
