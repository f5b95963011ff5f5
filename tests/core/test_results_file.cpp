// The results log: where records land, errors, and that appends from several
// writers at once never lose or tear a record.

#include "core/io_error.h"
#include "core/results_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using dpu::InOutError;
using dpu::ResultsFile;
using dpu::TResultRecord;

namespace {

constexpr int RecordSize = 95;

// Runs body in a forked child and returns its exit status (or 200 + the
// signal that killed it). Gtest assertions do not cross the fork, so the
// child reports through the status.
int inChild(const std::function<int()>& body)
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
    if (pid < 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

// The InOutError code body throws, or 0 when it throws nothing.
int codeOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const InOutError& e) {
        return e.code();
    }
    return 0;
}

TResultRecord record(const QString& name, int score)
{
    TResultRecord r;
    r.setTraineeName(name);
    r.setTraineeGroup(u"Б-11");
    r.setControlKind(dpu::ControlKindTheory);
    r.Score = static_cast<std::uint8_t>(score);
    return r;
}

class ResultsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        dpu::ignoreFileSizeSignal();
    }

    QString path(const QString& name = QStringLiteral("bonuses.bn")) const { return m_dir.filePath(name); }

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

    std::vector<TResultRecord> records() const
    {
        const QByteArray bytes = content();
        std::vector<TResultRecord> out;
        for (qsizetype at = 0; at + RecordSize <= bytes.size(); at += RecordSize)
            out.push_back(TResultRecord::fromBytes(std::span<const char, 95>{bytes.constData() + at, 95}));
        return out;
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST(InOutErrorTest, MessagesAndErrnoCodes)
{
    const struct {
        int code;
        const char* message;
    } messages[] = {
        {2, "File not found"}, {3, "Invalid filename"}, {4, "Too many open files"},
        {5, "File access denied"}, {101, "Disk full"}, {28, "I/O error 28"}, {0, "I/O error 0"},
    };
    for (const auto& m : messages) {
        const InOutError e{m.code};
        EXPECT_STREQ(e.what(), m.message);
        EXPECT_EQ(e.code(), m.code);
    }

    const struct {
        int error;
        int code;
    } mapped[] = {
        {ENOENT, 2}, {ENOTDIR, 2}, {ENAMETOOLONG, 3}, {EINVAL, 3}, {EISDIR, 3}, {ELOOP, 3},
        {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EPERM, 5}, {EROFS, 5}, {ETXTBSY, 5},
        {ENOSPC, 101}, {EFBIG, 101}, {EIO, EIO}, {ENOLCK, ENOLCK},
    };
    for (const auto& m : mapped) {
        SCOPED_TRACE(m.error);
        EXPECT_EQ(InOutError::codeForErrno(m.error), m.code);
    }
    EXPECT_STREQ(InOutError::fromErrno(EIO).what(), "I/O error 5") << "EIO keeps its number, not code 5's text";
}

TEST_F(ResultsFileTest, NextRecordGoesAfterTheLastWholeOne)
{
    const struct {
        int sizeBefore;
        int landsAt;
    } cases[] = {{0, 0}, {95, 95}, {190, 190}, {200, 190}, {94, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizeBefore);
        QByteArray before(c.sizeBefore, '\x55');
        createFile(before);
        ResultsFile file;
        file.open(path());
        EXPECT_TRUE(file.isOpen());
        EXPECT_EQ(file.recordsAtOpen(), c.sizeBefore / RecordSize);
        const TResultRecord r = record(QStringLiteral("Петренко"), 9);
        EXPECT_EQ(file.write(r), c.landsAt / RecordSize);
        file.close();
        EXPECT_FALSE(file.isOpen());

        const QByteArray after = content();
        ASSERT_EQ(after.size(), c.landsAt + RecordSize);
        EXPECT_EQ(after.left(c.landsAt), before.left(c.landsAt));
        EXPECT_EQ(after.mid(c.landsAt), QByteArray(r.toBytes().data(), RecordSize));
    }
}

TEST_F(ResultsFileTest, AppendsMadeByOthersAfterOpenAreNotOverwritten)
{
    createFile({});
    ResultsFile mine;
    mine.open(path());
    mine.write(record(QStringLiteral("перший"), 1));

    // Another machine appends two records, then leaves a torn third one.
    ResultsFile other;
    other.open(path());
    other.write(record(QStringLiteral("інший-1"), 2));
    other.write(record(QStringLiteral("інший-2"), 3));
    other.close();
    {
        QFile f{path()};
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(40, 'x'));
    }

    EXPECT_EQ(mine.write(record(QStringLiteral("другий"), 4)), 3);
    mine.close();

    EXPECT_EQ(content().size(), 4 * RecordSize);
    const auto rs = records();
    ASSERT_EQ(rs.size(), 4u);
    const QString names[] = {"перший", "інший-1", "інший-2", "другий"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rs[i].traineeName(), names[i]);
        EXPECT_EQ(rs[i].Score, i + 1);
    }
}

TEST_F(ResultsFileTest, MissingFileIsNeitherFoundNorCreated)
{
    ResultsFile file;
    const int openCode = codeOf([&] { file.open(path()); });
    EXPECT_EQ(openCode, 2);
    EXPECT_FALSE(file.isOpen());
    try {
        file.write(record(QStringLiteral("x"), 1));
        ADD_FAILURE() << "write on a closed log must throw";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.code(), 5);
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_NO_THROW(file.close());
}

TEST_F(ResultsFileTest, OpenErrors)
{
    createFile("abc", QStringLiteral("plain"));
    ASSERT_TRUE(QDir{m_dir.path()}.mkdir(QStringLiteral("folder")));
    const struct {
        QString path;
        int code;
    } cases[] = {
        {path(QStringLiteral("no/such/bonuses.bn")), 2},
        {path(QStringLiteral("plain/bonuses.bn")), 2},  // ENOTDIR
        {path(QStringLiteral("folder")), 3},  // EISDIR
        {path(QString(300, u'ф')), 3},  // ENAMETOOLONG
        {QString{}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ResultsFile file;
        EXPECT_EQ(codeOf([&] { file.open(c.path); }), c.code);
        EXPECT_FALSE(file.isOpen());
    }
}

TEST_F(ResultsFileTest, ReadOnlyFileIsAccessDenied)
{
    createFile(QByteArray(95, 'a'));
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    // Root writes through a 0444 mode, so the open is tried as "nobody".
    const int code = inChild([&] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 97;
        ResultsFile file;
        const int openCode = codeOf([&] { file.open(path()); });
        if (file.isOpen())
            return 96;
        return openCode;
    });
    EXPECT_EQ(code, 5);
    EXPECT_EQ(content(), QByteArray(95, 'a'));
}

TEST_F(ResultsFileTest, ReopenClosesTheEarlierFileAndCloseIsRepeatable)
{
    createFile({}, QStringLiteral("a.bn"));
    createFile({}, QStringLiteral("b.bn"));
    ResultsFile file;
    file.open(path(QStringLiteral("a.bn")));
    file.open(path(QStringLiteral("b.bn")));
    file.write(record(QStringLiteral("x"), 1));
    EXPECT_EQ(content(QStringLiteral("a.bn")).size(), 0);
    EXPECT_EQ(content(QStringLiteral("b.bn")).size(), RecordSize);

    // A failed reopen leaves nothing open.
    EXPECT_EQ(codeOf([&] { file.open(path(QStringLiteral("missing.bn"))); }), 2);
    EXPECT_FALSE(file.isOpen());
    EXPECT_NO_THROW(file.close());
    EXPECT_NO_THROW(file.close());
}

TEST_F(ResultsFileTest, AppendResultsWritesOneRecordPerEntryThenCloses)
{
    createFile(QByteArray(95, 'z'));
    TResultRecord buffer;
    buffer.setTraineeName(u"Коваленко Петро");
    buffer.setTraineeGroup(u"10-А");
    const dpu::ResultEntry entries[] = {
        {dpu::ControlKindDisassembly, 12},
        {dpu::ControlKindTheory, 255},
        {dpu::ControlKindAssembly, 300},  // one byte: 300 - 256
    };
    ResultsFile file;
    file.open(path());
    dpu::appendResults(file, buffer, entries);
    EXPECT_FALSE(file.isOpen());

    const auto rs = records();
    ASSERT_EQ(rs.size(), 4u);
    ASSERT_EQ(content().size(), 4 * RecordSize);
    const int scores[] = {12, 255, 44};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TResultRecord& r = rs[i + 1];
        EXPECT_EQ(r.traineeName(), QStringLiteral("Коваленко Петро"));
        EXPECT_EQ(r.traineeGroup(), QStringLiteral("10-А"));
        EXPECT_EQ(r.controlDate(), dpu::todayControlDateText());
        EXPECT_EQ(r.controlKind(), entries[i].kind);
        EXPECT_EQ(r.Score, scores[i]);
    }
    EXPECT_EQ(buffer.toBytes(), rs[3].toBytes()) << "the buffer holds the last record written";
}

TEST_F(ResultsFileTest, ShortWriteIsCutBackAndReportsDiskFull)
{
    // A file size limit makes the kernel write only part of a record (or none).
    const struct {
        const char* what;
        int limit;
    } cases[] = {{"part of a record fits", 190 + 40}, {"nothing fits", 190}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        createFile(QByteArray(190, 'o'));
        const int code = inChild([&] {
            dpu::ignoreFileSizeSignal();
            const rlimit limit{rlim_t(c.limit), rlim_t(c.limit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 97;
            ResultsFile file;
            file.open(path());
            file.write(record(QStringLiteral("x"), 1));
            return 0;
        });
        EXPECT_EQ(code, 101);
        EXPECT_EQ(content(), QByteArray(190, 'o'));
    }
}

TEST_F(ResultsFileTest, AppendResultsKeepsRecordsWrittenBeforeAFailure)
{
    createFile({});
    const int code = inChild([&] {
        dpu::ignoreFileSizeSignal();
        const rlimit limit{rlim_t(2 * RecordSize + 10), rlim_t(2 * RecordSize + 10)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 97;
        TResultRecord buffer;
        const dpu::ResultEntry entries[] = {{"a", 1}, {"b", 2}, {"c", 3}};
        ResultsFile file;
        file.open(path());
        dpu::appendResults(file, buffer, entries);
        return 0;
    });
    EXPECT_EQ(code, 101);
    const auto rs = records();
    ASSERT_EQ(content().size(), 2 * RecordSize);
    EXPECT_EQ(rs[0].controlKind(), QStringLiteral("a"));
    EXPECT_EQ(rs[1].controlKind(), QStringLiteral("b"));
}

// Every record carries its writer and sequence number; at the end each one
// must be present exactly once and whole.
TEST_F(ResultsFileTest, ConcurrentProcessesNeverLoseARecord)
{
    constexpr int Writers = 6;
    constexpr int PerWriter = 300;
    createFile(QByteArray(RecordSize, 'h'));

    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(stop[1]);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        const QByteArray name = QFile::encodeName(path());
        char probe;
        // Reads the whole log over and over until the parent closes the pipe.
        while (::read(stop[0], &probe, 1) < 0 && errno == EAGAIN) {
            const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                ::_exit(1);
            char buf[4096];
            while (::read(fd, buf, sizeof buf) > 0) {
            }
            ::close(fd);
        }
        ::_exit(0);
    }
    ASSERT_GT(reader, 0);
    ::close(stop[0]);

    std::vector<pid_t> writers;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int status = 0;
            try {
                ResultsFile file;
                file.open(path());
                for (int i = 0; i < PerWriter; ++i) {
                    TResultRecord r = record(QStringLiteral("writer %1").arg(w), w);
                    r.setTraineeGroup(QString::number(i));
                    file.write(r);
                }
                file.close();
            } catch (const InOutError& e) {
                status = e.code();
            }
            ::_exit(status);
        }
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
    }
    ::close(stop[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_EQ(content().size(), (1 + Writers * PerWriter) * RecordSize);
    const auto rs = records();
    EXPECT_EQ(QByteArray(rs[0].toBytes().data(), RecordSize), QByteArray(RecordSize, 'h'));
    std::set<std::pair<int, int>> seen;
    for (std::size_t k = 1; k < rs.size(); ++k) {
        const int w = rs[k].Score;
        ASSERT_EQ(rs[k].traineeName(), QStringLiteral("writer %1").arg(w)) << "torn record " << k;
        seen.insert({w, rs[k].traineeGroup().toInt()});
    }
    EXPECT_EQ(seen.size(), std::size_t(Writers * PerWriter));
}

// Threads of one process share classic POSIX record locks, so those would not
// keep two logs opened in the same program apart; ours must.
TEST_F(ResultsFileTest, ConcurrentThreadsOfOneProcessNeverLoseARecord)
{
    constexpr int Writers = 4;
    constexpr int PerWriter = 100;
    createFile({});
    std::vector<int> failures(Writers, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w) {
        threads.emplace_back([&, w] {
            failures[w] = codeOf([&] {
                ResultsFile file;
                file.open(path());
                for (int i = 0; i < PerWriter; ++i) {
                    TResultRecord r = record(QStringLiteral("thread"), w);
                    r.setTraineeGroup(QString::number(i));
                    file.write(r);
                }
                file.close();
            });
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(Writers, 0));

    ASSERT_EQ(content().size(), Writers * PerWriter * RecordSize);
    std::set<std::pair<int, int>> seen;
    for (const TResultRecord& r : records())
        seen.insert({r.Score, r.traineeGroup().toInt()});
    EXPECT_EQ(seen.size(), std::size_t(Writers * PerWriter));
}
