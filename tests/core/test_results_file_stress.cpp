// The results log under pressure: writers killed at random points, many
// writers and a reader at once, and every way a write can fail.

#include "tests/core/results_file_fixture.h"

#include <QDir>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace logtest;
using Call = FaultyCalls::Call;

namespace {

#ifndef _WIN32
// Reads every record number a child sent down the pipe until it closes.
std::vector<int> readNumbers(int fd)
{
    std::vector<int> numbers;
    int number;
    ssize_t n;
    std::size_t partial = 0;
    char* bytes = reinterpret_cast<char*>(&number);
    while ((n = ::read(fd, bytes + partial, sizeof number - partial)) != 0) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        partial += static_cast<std::size_t>(n);
        if (partial == sizeof number) {
            numbers.push_back(number);
            partial = 0;
        }
    }
    return numbers;
}

void sendNumber(int fd, int number)
{
    (void)!::write(fd, &number, sizeof number);
}
#endif

// Checks that every whole record of the file is one of ours; counts them.
struct Census {
    std::map<std::pair<int, int>, int> seen;  // (writer, sequence) -> times
    int foreign = 0;  // whole slots that are no record of ours: torn ones
    qsizetype tail = 0;  // bytes after the last whole record
};

Census census(const QByteArray& bytes, int skip = 0)
{
    Census c;
    const auto rs = recordsIn(bytes);
    for (std::size_t i = static_cast<std::size_t>(skip); i < rs.size(); ++i) {
        if (const auto tag = tagOf(rs[i]))
            ++c.seen[*tag];
        else
            ++c.foreign;
    }
    c.tail = bytes.size() % RecordSize;
    return c;
}

// What writers appending at once must leave after a first record of 'h':
// every record of each writer once and whole, and each pair side by side.
void expectEveryRecordOnceWholeAndPaired(const QByteArray& bytes, int writers, int perWriter)
{
    EXPECT_EQ(bytes.size(), (1 + writers * perWriter) * RecordSize);
    EXPECT_EQ(bytes.left(RecordSize), QByteArray(RecordSize, 'h'));
    const Census c = census(bytes, 1);
    EXPECT_EQ(c.foreign, 0);
    int lost = 0;
    int duplicated = 0;
    for (int w = 0; w < writers; ++w)
        for (int i = 0; i < perWriter; ++i) {
            const auto it = c.seen.find({w, i});
            lost += it == c.seen.end();
            duplicated += it != c.seen.end() && it->second > 1;
        }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
    // Each pair lies side by side: nobody got between its two records.
    const auto rs = recordsIn(bytes);
    for (std::size_t k = 1; k < rs.size(); ++k) {
        const auto tag = tagOf(rs[k]);
        if (tag && tag->first % 2 == 1 && tag->second % 2 == 0) {
            ASSERT_LT(k + 1, rs.size());
            EXPECT_EQ(tagOf(rs[k + 1]), std::pair(tag->first, tag->second + 1));
        }
    }
}

}  // namespace

#ifndef _WIN32
// POSIX only: writers forked and killed by SIGKILL.
// A writer killed with SIGKILL at a random moment (a power cut, the OOM
// killer) may lose the append it was making, but never one that returned,
// and never leaves a record that shifts or spoils those after it.
TEST_F(ResultsFileInMemoryTest, WritersKilledAtRandomPointsLeaveOnlyWholeRecords)
{
    constexpr int KillPoints = 200;
    createFile({});
    std::mt19937 random{20261215};
    std::uniform_int_distribution<int> delayUs{0, 2000};
    std::set<std::pair<int, int>> returned;
    int tornTails = 0;
    for (int k = 0; k < KillPoints; ++k) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t pid = startChild([&] {
            ::close(pipe[0]);
            ResultsFile file;
            file.open(path());
            sendNumber(pipe[1], -1);  // started: the kill comes while it writes
            // Single records and pairs, as the theory test and the practical
            // control append them.
            for (int i = 0;; i += 3) {
                file.write(tagged(1, k * 100000 + i));
                sendNumber(pipe[1], i);
                const TResultRecord pair[] = {tagged(1, k * 100000 + i + 1), tagged(1, k * 100000 + i + 2)};
                file.write(pair);
                sendNumber(pipe[1], i + 1);
                sendNumber(pipe[1], i + 2);
            }
            return 0;
        });
        ASSERT_GT(pid, 0);
        ::close(pipe[1]);
        int started = 0;
        ASSERT_EQ(::read(pipe[0], &started, sizeof started), ssize_t(sizeof started));
        std::this_thread::sleep_for(std::chrono::microseconds{delayUs(random)});
        ::kill(pid, SIGKILL);
        for (const int i : readNumbers(pipe[0]))
            returned.insert({1, k * 100000 + i});
        ::close(pipe[0]);
        ASSERT_EQ(waitChild(pid), 200 + SIGKILL);

        const Census c = census(content());
        ASSERT_EQ(c.foreign, 0) << "a torn record inside the log after kill " << k;
        if (c.tail != 0)
            ++tornTails;  // cut off by the next append
    }
    // The next append works and leaves a whole log.
    ResultsFile file;
    file.open(path());
    file.write(tagged(2, 0));
    file.close();

    const QByteArray bytes = content();
    ASSERT_EQ(bytes.size() % RecordSize, 0);
    const Census c = census(bytes);
    EXPECT_EQ(c.foreign, 0);
    int missing = 0;
    for (const auto& tag : returned)
        missing += c.seen.count(tag) == 0;
    int duplicated = 0;
    for (const auto& [tag, times] : c.seen)
        duplicated += times > 1;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(duplicated, 0);
    EXPECT_EQ(c.seen.count({2, 0}), 1u);
    std::printf("%d kill points, %zu records returned, %zu in the log, %d torn tails cut, %d missing\n",
                KillPoints, returned.size(), c.seen.size(), tornTails, missing);
}
#endif

#ifndef _WIN32
// POSIX only: a forked writer killed by SIGKILL.
// The same at every step of an append, including between the two halves of
// a record written in pieces.
TEST_F(ResultsFileTest, AWriterKilledAtAnyStepOfAnAppendLeavesAWholeLog)
{
    struct Point {
        Call call;
        int n;
    };
    const Point points[] = {
        {Call::Stat, 1}, {Call::Lock, 1}, {Call::Fstat, 2}, {Call::Ftruncate, 1}, {Call::Pwrite, 1},
        {Call::Pwrite, 2}, {Call::Pwrite, 3}, {Call::Pwrite, 4}, {Call::Fdatasync, 1},
    };
    int sequence = 0;
    std::set<int> written;  // sequence numbers of appends that returned
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << "call " << int(p.call) << " #" << p.n);
        // A torn tail from a writer before us, so the cut is one of the steps.
        {
            QFile f{path()};
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("torn");
        }
        const int first = sequence;
        sequence += 2;
        const int status = inChild([&] {
            FaultyCalls calls;
            calls.limitWrites(60);  // a record goes in two pieces
            calls.hookAt(p.call, p.n, [] { ::raise(SIGKILL); });
            ResultsFile file;
            file.setFileCalls(calls);
            file.open(path());
            const TResultRecord pair[] = {tagged(3, first), tagged(3, first + 1)};
            file.write(pair);
            return 0;
        });
        EXPECT_EQ(status, 200 + SIGKILL);
        ResultsFile file;
        file.open(path());
        file.write(tagged(4, first));  // the next append works
        written.insert(first);
        file.close();

        const QByteArray bytes = content();
        ASSERT_EQ(bytes.size() % RecordSize, 0);
        const Census c = census(bytes);
        EXPECT_EQ(c.foreign, 0);
        for (const int s : written)
            EXPECT_EQ(c.seen.count({4, s}), 1u);
    }
}
#endif

#ifndef _WIN32
// POSIX only: eight writers and a reader forked.
// Eight processes append, four a record at a time and four two at a time,
// while another reads the log over and over and checks every whole record it
// sees. Each record carries its writer and sequence number.
TEST_F(ResultsFileInMemoryTest, ConcurrentProcessesNeverLoseDuplicateOrTearARecord)
{
    constexpr int Writers = 8;
    constexpr int PerWriter = 2000;
    createFile(QByteArray(RecordSize, 'h'));

    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t reader = startChild([&] {
        ::close(stop[1]);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        const QByteArray name = encoded();
        char probe;
        int passes = 0;
        // Reads the whole log until the parent closes the pipe, as a
        // teacher's program would: without any lock.
        while (::read(stop[0], &probe, 1) < 0 && errno == EAGAIN) {
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return 1;
            QByteArray bytes;
            char buf[65536];
            ssize_t n;
            while ((n = ::read(fd, buf, sizeof buf)) > 0)
                bytes.append(buf, n);
            ::close(fd);
            if (census(bytes, 1).foreign != 0)
                return 2;
            ++passes;
        }
        return passes > 0 ? 0 : 3;
    });
    ASSERT_GT(reader, 0);
    ::close(stop[0]);

    std::vector<pid_t> writers;
    for (int w = 0; w < Writers; ++w) {
        writers.push_back(startChild([&] {
            appendTagged(path(), w, PerWriter);
            return 0;
        }));
        ASSERT_GT(writers.back(), 0);
    }
    for (const pid_t pid : writers)
        EXPECT_EQ(waitChild(pid), 0);
    ::close(stop[1]);
    EXPECT_EQ(waitChild(reader), 0) << "1: could not open, 2: saw a torn record, 3: never read";

    expectEveryRecordOnceWholeAndPaired(content(), Writers, PerWriter);
}
#endif

#ifdef _WIN32
// No fork() here: the writers are this program started again, each with
// DPU_APPEND_RECORDS naming the log, its number and its count
// (logtest::appendRecordsForParent). Four append at once, two a record at a
// time and two a pair at a time; the lock keeps every record whole and apart.
TEST_F(ResultsFileTest, ConcurrentProgramsNeverLoseDuplicateOrTearARecord)
{
    constexpr int Writers = 4;
    constexpr int PerWriter = 200;
    createFile(QByteArray(RecordSize, 'h'));
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < Writers; ++w) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DPU_APPEND_RECORDS"),
                           QStringLiteral("%1|%2|%3").arg(w).arg(PerWriter).arg(path()));
        auto& writer = writers.emplace_back(std::make_unique<QProcess>());
        writer->setProcessEnvironment(environment);
        writer->start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(writer->waitForStarted(30000));
    }
    for (const auto& writer : writers) {
        ASSERT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitCode(), 0) << "an InOutError's code, or 98 for another failure";
    }

    expectEveryRecordOnceWholeAndPaired(content(), Writers, PerWriter);
}
#endif

// A write or flush that fails at a chosen call, through our own file layer:
// the error names the cause, the log keeps whole records only, and every
// record written before is still there. The close that follows an append is
// the one step after which the records stay.
TEST_F(ResultsFileTest, FailuresAtEachStepOfAnAppend)
{
    struct Case {
        const char* what;
        Call call;
        int n;
        int error;
        const char* message;
        bool recordsStay;
    };
    const Case cases[] = {
        {"first write, disk full", Call::Pwrite, 1, ENOSPC, "Disk full", false},
        {"second piece, disk full", Call::Pwrite, 2, ENOSPC, "Disk full", false},
#ifndef _WIN32  // the message carries Linux's errno numbers
        {"third piece, quota", Call::Pwrite, 3, EDQUOT, "I/O error 122", false},
#endif
        {"write, device error", Call::Pwrite, 2, EIO, "I/O error 5", false},
        {"flush, device error", Call::Fdatasync, 1, EIO, "I/O error 5", false},
        {"flush, disk full", Call::Fdatasync, 1, ENOSPC, "Disk full", false},
        {"cutting a torn tail", Call::Ftruncate, 1, EIO, "I/O error 5", false},
        {"size of the log", Call::Fstat, 2, EIO, "I/O error 5", false},
        {"looking up the name", Call::Stat, 1, EACCES, "File access denied", false},
#ifndef _WIN32
        {"lock, none left", Call::Lock, 1, ENOLCK, "I/O error 37", false},
#endif
        {"close, network folder", Call::Close, 1, EIO, "I/O error 5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = QByteArray(2 * RecordSize, 'w') + "torn";
        createFile(before);
        FaultyCalls calls;
        calls.limitWrites(70);
        calls.failAt(c.call, c.n, c.error);
        ResultsFile file;
        file.setFileCalls(calls);
        file.open(path());
        TResultRecord buffer;
        const dpu::ResultEntry entries[] = {{dpu::ControlKindDisassembly, 9}, {dpu::ControlKindAssembly, 8}};
        const auto error = errorOf([&] { dpu::appendResults(file, buffer, entries); });
        ASSERT_TRUE(error);
        EXPECT_STREQ(error->what(), c.message);
        EXPECT_EQ(file.isOpen(), c.call != Call::Close) << "only a close leaves the log closed";

        const QByteArray after = content();
        EXPECT_EQ(after.left(2 * RecordSize), before.left(2 * RecordSize)) << "records written before stay";
        if (c.recordsStay) {
            ASSERT_EQ(after.size(), 4 * RecordSize);
            EXPECT_EQ(recordsIn(after)[3].Score, 8);
        } else if (after.size() % RecordSize == 0) {
            EXPECT_EQ(after.size(), 2 * RecordSize) << "none of the pair";
        } else {
            // The failure came before the torn tail was cut: left as it was.
            EXPECT_EQ(after, before);
        }

        // Nothing lasting: the next append goes through.
        ResultsFile again;
        again.open(path());
        again.write(tagged(5, 0));
        again.close();
        EXPECT_EQ(content().size() % RecordSize, 0);
    }
}

#ifndef _WIN32
// POSIX only: a tmpfs and a bind mount of our own.
namespace {

// A small file system of our own; needs the right to mount (root in CI).
class Tmpfs {
public:
    Tmpfs(const QString& where, const char* options)
        : m_where{QFile::encodeName(where)}
    {
        QDir{}.mkpath(where);
        if (::mount("dpu-test", m_where.constData(), "tmpfs", 0, options) == 0)
            m_mounted = true;
        else
            m_error = errno;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(m_where.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const char* why() const { return std::strerror(m_error); }

private:
    QByteArray m_where;
    bool m_mounted{false};
    int m_error{0};
};

}  // namespace

TEST_F(ResultsFileTest, AFullFileSystemIsDiskFullAndKeepsEveryRecordWritten)
{
    const QString dir = path(QStringLiteral("small"));
    Tmpfs fs{dir, "size=64k,mode=0755"};
    if (!fs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << fs.why();
    const QString log = dir + QStringLiteral("/bonuses.bn");
    {
        QFile f{log};
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ResultsFile file;
    file.open(log);
    std::vector<int> returned;
    std::optional<InOutError> error;
    for (int i = 0; i < 100000 && !error; i += 2) {
        const TResultRecord pair[] = {tagged(6, i), tagged(6, i + 1)};
        error = errorOf([&] { file.write(pair); });
        if (!error) {
            returned.push_back(i);
            returned.push_back(i + 1);
        }
    }
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "Disk full");
    QFile f{log};
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.size(), qsizetype(returned.size()) * RecordSize);
    const Census c = census(bytes);
    EXPECT_EQ(c.foreign, 0);
    for (const int i : returned)
        EXPECT_EQ(c.seen.count({6, i}), 1u);
    EXPECT_GT(returned.size(), 100u);
}

TEST_F(ResultsFileTest, AReadOnlyMountIsAccessDenied)
{
    createFile(QByteArray(RecordSize, 'r'));
    const QString view = path(QStringLiteral("view"));
    QDir{}.mkpath(view);
    const QByteArray from = QFile::encodeName(m_dir.path());
    const QByteArray to = QFile::encodeName(view);
    if (::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    struct Unmount {
        QByteArray where;
        ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
    } unmount{to};
    if (::mount(nullptr, to.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        GTEST_SKIP() << "cannot make the mount read-only here: " << std::strerror(errno);
    ResultsFile file;
    const auto error = errorOf([&] { file.open(view + QStringLiteral("/bonuses.bn")); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "File access denied");
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(codeOf([&] { file.write(record(QStringLiteral("x"), 1)); }), InOutError::FileAccessDenied);
    EXPECT_EQ(content(), QByteArray(RecordSize, 'r'));
}
#endif
