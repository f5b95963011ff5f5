// The results log: where records land, errors, a lock that never comes, a
// log replaced while open, and a pair of records that a signal cannot split.

#include "tests/core/results_file_fixture.h"

#include "core/termination_hold.h"

#include <QFile>

#include <cerrno>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace logtest;

TEST(InOutErrorTest, MessagesAndErrnoCodes)
{
    const struct {
        int code;
        const char* message;
    } messages[] = {
        {2, "File not found"}, {3, "Invalid filename"}, {4, "Too many open files"},
        {5, "File access denied"}, {101, "Disk full"},
        {33, "The results file is locked by another program"}, {28, "I/O error 28"}, {0, "I/O error 0"},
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
#ifndef _WIN32  // Windows, wine too, says a name past its path limit is not found
        {path(QString(300, u'ф')), 3},  // ENAMETOOLONG
#endif
        {QString{}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ResultsFile file;
        EXPECT_EQ(codeOf([&] { file.open(c.path); }), c.code);
        EXPECT_FALSE(file.isOpen());
    }
}

#ifndef _WIN32
// POSIX only: symbolic links and a FIFO (QFile::link makes a .lnk shortcut on Windows).
// A link at the log's name is not followed: the file it points to would
// otherwise have its "torn tail" cut and records written into it. Nor is a
// pipe or anything else that is no regular file taken for the log.
TEST_F(ResultsFileTest, OnlyARegularFileAtTheNameIsTheLog)
{
    createFile("hello", QStringLiteral("notes.txt"));
    createFile(QByteArray(RecordSize, 'r'), QStringLiteral("real.bn"));
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a link to a text file", [&] { QFile::link(QStringLiteral("notes.txt"), path()); }},
        {"a link to a log", [&] { QFile::link(QStringLiteral("real.bn"), path()); }},
        {"a dangling link", [&] { QFile::link(QStringLiteral("nowhere.bn"), path()); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(encoded().constData(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        c.make();
        ResultsFile file;
        const auto error = errorOf([&] { file.open(path()); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), InOutError::InvalidFilename);
        EXPECT_STREQ(error->what(), "Invalid filename");
        EXPECT_FALSE(file.isOpen());
        TResultRecord buffer;
        const dpu::ResultEntry entries[] = {{dpu::ControlKindDisassembly, 12}, {dpu::ControlKindAssembly, 11}};
        EXPECT_EQ(codeOf([&] { dpu::appendResults(file, buffer, entries); }), InOutError::InvalidFilename)
            << "the append looks at the name again and tells what is wrong with it";
        EXPECT_EQ(codeOf([&] { file.retry(); }), InOutError::InvalidFilename) << "and so does a retry";
        EXPECT_EQ(content(QStringLiteral("notes.txt")), "hello");
        EXPECT_EQ(content(QStringLiteral("real.bn")), QByteArray(RecordSize, 'r'));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("nowhere.bn"))));
    }
}
#endif

#ifndef _WIN32
// POSIX only: modes, and "nobody" in a forked child. Windows' read-only
// attribute would stand in, but wine run as root writes through it.
TEST_F(ResultsFileTest, ReadOnlyFileIsAccessDenied)
{
    createFile(QByteArray(95, 'a'));
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    if (!logtest::nobodyCanReach(m_dir.path()))
        GTEST_SKIP() << "\"nobody\" cannot reach the temporary folder here (a top folder of mode 0700)";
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
#endif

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

#ifndef _WIN32
// POSIX only: a file size limit (setrlimit) in a forked child.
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
#endif

#ifndef _WIN32
// POSIX only: a file size limit (setrlimit) in a forked child.
TEST_F(ResultsFileTest, AFailedAppendLeavesNoneOfItsRecords)
{
    // Room for the first record and a part of the second: neither stays.
    createFile(QByteArray(RecordSize, 'o'));
    const int code = inChild([&] {
        dpu::ignoreFileSizeSignal();
        const rlimit limit{rlim_t(2 * RecordSize + 10), rlim_t(2 * RecordSize + 10)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 97;
        TResultRecord buffer;
        const dpu::ResultEntry entries[] = {{"a", 1}, {"b", 2}};
        ResultsFile file;
        file.open(path());
        dpu::appendResults(file, buffer, entries);
        return 0;
    });
    EXPECT_EQ(code, 101);
    EXPECT_EQ(content(), QByteArray(RecordSize, 'o'));
}
#endif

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


TEST_F(ResultsFileTest, ALockKeptByAnotherProgramEndsTheWaitWithAnError)
{
    using namespace std::chrono_literals;
    createFile(QByteArray(RecordSize, 'k'));
    LockHolder holder{encoded()};
    ASSERT_TRUE(holder.held());

    // The default wait, counted by a sleep that does not sleep.
    FaultyCalls calls;
    ResultsFile file;
    file.setFileCalls(calls);
    file.open(path());
    const auto error = errorOf([&] { file.write(record(QStringLiteral("x"), 1)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), InOutError::FileLocked);
    EXPECT_STREQ(error->what(), "The results file is locked by another program");
    EXPECT_EQ(calls.slept(), 5s);
    EXPECT_EQ(calls.calls(FaultyCalls::Call::Lock), 101);
    EXPECT_EQ(content(), QByteArray(RecordSize, 'k'));

    // With real sleeps the wait ends on time too.
    ResultsFile quick;
    quick.setLockWait({200ms, 20ms});
    quick.open(path());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(codeOf([&] { quick.write(record(QStringLiteral("x"), 1)); }), InOutError::FileLocked);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 3s);

    // Once the other program lets go, the same openings append, once each.
    holder.release();
    EXPECT_EQ(file.write(record(QStringLiteral("y"), 2)), 1);
    EXPECT_EQ(quick.write(record(QStringLiteral("z"), 3)), 2);
    const auto rs = records();
    ASSERT_EQ(content().size(), 3 * RecordSize);
    EXPECT_EQ(rs[1].traineeName(), QStringLiteral("y"));
    EXPECT_EQ(rs[2].traineeName(), QStringLiteral("z"));
}

TEST_F(ResultsFileTest, ALockFreedDuringTheWaitIsTaken)
{
    using namespace std::chrono_literals;
    createFile({});
    LockHolder holder{encoded()};
    ASSERT_TRUE(holder.held());
    FaultyCalls calls;
    calls.onSleep = [&](int sleep) {
        if (sleep == 3)
            holder.release();
    };
    ResultsFile file;
    file.setFileCalls(calls);
    file.setLockWait({1s, 100ms});
    file.open(path());
    EXPECT_EQ(file.write(record(QStringLiteral("x"), 1)), 0);
    EXPECT_EQ(calls.slept(), 300ms);
    EXPECT_EQ(content().size(), RecordSize);
}

TEST_F(ResultsFileTest, ALogReplacedWhileOpenIsFoundAgainByName)
{
    const QByteArray before(RecordSize, 'p');
    const QString name = QStringLiteral("bonuses.bn");
    const QString away = QStringLiteral("old.bn");
    QDir dir{m_dir.path()};
    struct Case {
        const char* what;
        std::function<void()> change;
        int code;  // 0: the record lands in the file now at the name
    };
    const Case cases[] = {
#ifndef _WIN32
        // Under wine a file deleted while open keeps its name, and opens
        // again, until the last handle closes; Windows itself no longer
        // shows the name, or refuses to open it while the delete is pending.
        {"deleted", [&] { dir.remove(name); }, InOutError::FileNotFound},
#endif
        {"renamed away", [&] { dir.rename(name, away); }, InOutError::FileNotFound},
        {"renamed away and a new log made",
         [&] {
             dir.rename(name, away);
             createFile(before);
         },
         0},
        {"replaced by a copy, as a sync tool does",
         [&] {
             QFile::copy(path(name), path(QStringLiteral("copy.tmp")));
             dpu::os::rename(encoded(QStringLiteral("copy.tmp")).constData(), encoded(name).constData());
         },
         0},
#ifndef _WIN32  // the same delete while open (wine); symbolic links and FIFOs
        {"a folder in its place",
         [&] {
             dir.remove(name);
             dir.mkdir(name);
         },
         InOutError::InvalidFilename},
        {"a link to another file in its place",
         [&] {
             dir.remove(name);
             createFile("hello", QStringLiteral("other.txt"));
             QFile::link(QStringLiteral("other.txt"), path(name));
         },
         InOutError::InvalidFilename},
        {"a pipe in its place",
         [&] {
             dir.remove(name);
             ::mkfifo(encoded(name).constData(), 0644);
         },
         InOutError::InvalidFilename},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.rmdir(name);
        dir.remove(away);
        dir.remove(name);  // a link or a pipe
        dir.remove(QStringLiteral("other.txt"));
        createFile(before);
        ResultsFile file;
        file.open(path());
        c.change();
        const auto error = errorOf([&] { file.write(record(QStringLiteral("x"), 1)); });
        EXPECT_EQ(error ? error->code() : 0, c.code);
        if (error) {
            EXPECT_EQ(error->what(), InOutError::messageFor(c.code));
        }
        EXPECT_TRUE(!dir.exists(away) || content(away) == before) << "nothing goes into the orphaned file";
        EXPECT_TRUE(!dir.exists(QStringLiteral("other.txt")) || content(QStringLiteral("other.txt")) == "hello")
            << "nothing goes through a link";
        if (c.code == 0) {
            // The new file stays the one written to.
            EXPECT_EQ(file.write(record(QStringLiteral("y"), 2)), 2);
            const auto rs = records();
            ASSERT_EQ(content().size(), 3 * RecordSize);
            EXPECT_EQ(content().left(RecordSize), before);
            EXPECT_EQ(rs[1].traineeName(), QStringLiteral("x"));
            EXPECT_EQ(rs[2].traineeName(), QStringLiteral("y"));
        }
    }
}

#ifndef _WIN32
// POSIX only: signals in a forked child.
// A logout sends SIGTERM; one that comes between the two records of a
// practical control acts only once both are in the log.
TEST_F(ResultsFileTest, ATerminationSignalBetweenTwoRecordsWaitsForTheSecond)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        createFile({});
        const int status = inChild([&] {
            FaultyCalls calls;
            calls.limitWrites(RecordSize);  // one record per write call
            calls.hookAt(FaultyCalls::Call::Pwrite, 2, [signal] { ::kill(::getpid(), signal); });
            ResultsFile file;
            file.setFileCalls(calls);
            file.open(path());
            TResultRecord buffer;
            const dpu::ResultEntry entries[] = {{dpu::ControlKindDisassembly, 12}, {dpu::ControlKindAssembly, 11}};
            dpu::appendResults(file, buffer, entries);
            return 0;
        });
        EXPECT_EQ(status, 200 + signal) << "the signal still ends the program";
        const auto rs = records();
        ASSERT_EQ(content().size(), 2 * RecordSize);
        EXPECT_EQ(rs[0].controlKind(), dpu::ControlKindDisassembly);
        EXPECT_EQ(rs[1].controlKind(), dpu::ControlKindAssembly);
        EXPECT_EQ(rs[1].Score, 11);
    }
}
#endif

#ifndef _WIN32
// POSIX only: signals in a forked child.
TEST_F(ResultsFileTest, TheHoldLeavesSignalDispositionsAsItFoundThem)
{
    const int status = inChild([&] {
        ::signal(SIGHUP, SIG_IGN);
        {
            const dpu::TerminationHold outer;
            const dpu::TerminationHold inner;  // holds may overlap
            ::kill(::getpid(), SIGHUP);  // ignored before: stays ignored
        }
        struct sigaction term {}, hup {};
        ::sigaction(SIGTERM, nullptr, &term);
        ::sigaction(SIGHUP, nullptr, &hup);
        if (term.sa_handler != SIG_DFL || hup.sa_handler != SIG_IGN)
            return 1;
        {
            const dpu::TerminationHold outer;
            {
                const dpu::TerminationHold inner;
                ::kill(::getpid(), SIGTERM);
            }
            // Still held by the outer hold: this runs.
            createFile({}, QStringLiteral("reached"));
        }
        return 0;  // not reached: the last hold out acts on the signal
    });
    EXPECT_EQ(status, 200 + SIGTERM);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("reached"))));
}
#endif

#ifndef _WIN32
// POSIX only: record, open-file and flock() locks; Windows has the one kind.
// Other programs lock the log with a record lock, an open-file lock or
// flock(); each kind is waited for and none is overwritten.
TEST_F(ResultsFileTest, EveryKindOfLockIsWaitedFor)
{
    using namespace std::chrono_literals;
    for (const auto kind : {LockHolder::Kind::Record, LockHolder::Kind::OpenFile, LockHolder::Kind::Flock}) {
        SCOPED_TRACE(static_cast<int>(kind));
        createFile(QByteArray(RecordSize, 'k'));
        LockHolder holder{encoded(), kind};
        ASSERT_TRUE(holder.held());
        FaultyCalls calls;
        ResultsFile file;
        file.setFileCalls(calls);
        file.open(path());
        EXPECT_EQ(codeOf([&] { file.write(record(QStringLiteral("x"), 1)); }), InOutError::FileLocked);
        EXPECT_EQ(calls.slept(), 5s);
        EXPECT_EQ(content(), QByteArray(RecordSize, 'k'));
        holder.release();
        EXPECT_EQ(file.write(record(QStringLiteral("y"), 2)), 1);
        // Our lock is let go after the append: the other program gets it at once.
        LockHolder after{encoded(), kind};
        EXPECT_TRUE(after.held());
    }
}
#endif

// Records an append could not write are kept: a retry writes them once the
// cause is gone, and a later append puts them ahead of its own.
TEST_F(ResultsFileTest, RecordsThatCouldNotBeWrittenAreKeptForARetry)
{
    const dpu::ResultEntry pair[] = {{dpu::ControlKindDisassembly, 12}, {dpu::ControlKindAssembly, 11}};
    const dpu::ResultEntry theory[] = {{dpu::ControlKindTheory, 7}};
    TResultRecord buffer;
    buffer.setTraineeName(u"Руденко");

    // A lock held past the wait, then let go.
    createFile(QByteArray(RecordSize, 'e'));
    {
        LockHolder holder{encoded()};
        FaultyCalls calls;
        ResultsFile file;
        file.setFileCalls(calls);
        file.open(path());
        EXPECT_EQ(codeOf([&] { dpu::appendResults(file, buffer, pair); }), InOutError::FileLocked);
        EXPECT_EQ(file.unwrittenCount(), 2u);
        EXPECT_EQ(codeOf([&] { file.retry(); }), InOutError::FileLocked) << "still held";
        EXPECT_EQ(file.unwrittenCount(), 2u) << "kept, not doubled";
        holder.release();
        file.retry();
        EXPECT_EQ(file.unwrittenCount(), 0u);
        EXPECT_FALSE(file.isOpen()) << "closed as after any append";
        EXPECT_NO_THROW(file.retry()) << "nothing left to write";
        const auto rs = records();
        ASSERT_EQ(content().size(), 3 * RecordSize);
        EXPECT_EQ(rs[1].controlKind(), dpu::ControlKindDisassembly);
        EXPECT_EQ(rs[2].controlKind(), dpu::ControlKindAssembly);
        EXPECT_EQ(rs[2].traineeName(), QStringLiteral("Руденко"));
    }

    // No log at the registration: the retry opens it by name once it is there.
    QFile::remove(path());
    {
        ResultsFile file;
        EXPECT_EQ(codeOf([&] { file.open(path()); }), InOutError::FileNotFound);
        EXPECT_EQ(codeOf([&] { dpu::appendResults(file, buffer, theory); }), InOutError::FileNotFound);
        EXPECT_EQ(codeOf([&] { file.retry(); }), InOutError::FileNotFound);
        createFile({});
        file.retry();
        ASSERT_EQ(content().size(), RecordSize);
        EXPECT_EQ(records()[0].controlKind(), dpu::ControlKindTheory);
    }

    // Not tried again: the next control's append writes them first.
    createFile({});
    {
        FaultyCalls calls;
        calls.failAt(FaultyCalls::Call::Pwrite, 1, ENOSPC);
        ResultsFile file;
        file.setFileCalls(calls);
        file.open(path());
        EXPECT_EQ(codeOf([&] { dpu::appendResults(file, buffer, pair); }), InOutError::DiskFull);
        file.open(path());  // the next registration
        buffer.setTraineeName(u"Бойко");
        dpu::appendResults(file, buffer, theory);
        const auto rs = records();
        ASSERT_EQ(content().size(), 3 * RecordSize);
        EXPECT_EQ(rs[0].traineeName(), QStringLiteral("Руденко"));
        EXPECT_EQ(rs[1].controlKind(), dpu::ControlKindAssembly);
        EXPECT_EQ(rs[2].traineeName(), QStringLiteral("Бойко"));
        EXPECT_EQ(rs[2].controlKind(), dpu::ControlKindTheory);
    }
}

#ifndef _WIN32
// POSIX only: signals in a forked child.
// A logout's SIGTERM while the append waits for a lock: the records still go
// in when the lock comes within the wait, and then the signal ends the
// program. When it does not come, the program ends at the end of the wait.
TEST_F(ResultsFileTest, ATerminationSignalDuringTheLockWaitLetsTheRecordsIn)
{
    using namespace std::chrono_literals;
    const struct {
        const char* what;
        int releaseAfterMs;
        int records;
    } cases[] = {{"lock freed within the wait", 300, 2}, {"lock kept past the wait", 5000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        createFile({});
        LockHolder holder{encoded(), LockHolder::Kind::Record, c.releaseAfterMs};
        ASSERT_TRUE(holder.held());
        const auto start = std::chrono::steady_clock::now();
        const int status = inChild([&] {
            FaultyCalls calls;
            calls.realSleeps = true;
            calls.onSleep = [](int sleep) {
                if (sleep == 1)
                    ::kill(::getpid(), SIGTERM);
            };
            ResultsFile file;
            file.setFileCalls(calls);
            file.setLockWait({1s, 20ms});
            file.open(path());
            TResultRecord buffer;
            const dpu::ResultEntry entries[] = {{dpu::ControlKindDisassembly, 12}, {dpu::ControlKindAssembly, 11}};
            dpu::appendResults(file, buffer, entries);
            return 0;
        });
        EXPECT_EQ(status, 200 + SIGTERM) << "the signal still ends the program";
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "held no longer than the wait";
        ASSERT_EQ(content().size(), c.records * RecordSize);
        if (c.records == 2) {
            EXPECT_EQ(records()[0].controlKind(), dpu::ControlKindDisassembly);
            EXPECT_EQ(records()[1].controlKind(), dpu::ControlKindAssembly);
        }
    }
}
#endif
