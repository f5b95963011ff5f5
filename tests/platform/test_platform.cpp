// The platform layer on the system it was built for: Linux in the normal
// build, Windows (under wine) in the cross build. The second process of the
// lock case is this program itself, started with DPU_HOLD_LOCK set.

#include "core/file_calls.h"
#include "core/io_error.h"
#include "core/places.h"
#include "core/platform.h"
#include "core/results_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

namespace {

using dpu::FileStat;
namespace os = dpu::os;

QByteArray nameOf(const QString& path)
{
    return os::encodeName(path);
}

QByteArray readWhole(const QString& path)
{
    const int fd = os::open(nameOf(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<cannot open>";
    QByteArray out;
    char buffer[4096];
    for (off_t at = 0;;) {
        const long long n = os::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<qsizetype>(n));
        at += n;
    }
    os::close(fd);
    return out;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    const int fd = os::open(nameOf(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = os::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
    return os::close(fd) == 0 && ok;
}

class Platform : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Cyrillic in every name: on Windows it must reach the system as UTF-16.
    QString path(const QString& name) const { return m_dir.filePath(QStringLiteral("тека-") + name); }

    QTemporaryDir m_dir;
};

// A record with the bytes msvcrt's text mode would change: "\n" grown to
// "\r\n", "\r\n" read back as "\n", and the read cut short at 0x1A.
TEST_F(Platform, BytesGoInAndComeOutAsTheyAre)
{
    QByteArray record(95, 'x');
    record[3] = '\n';
    record[10] = '\r';
    record[11] = '\n';
    record[40] = 0x1A;
    record[41] = '\0';
    record[94] = '\n';
    const QString file = path(QStringLiteral("записи.bn"));
    const int fd = os::open(nameOf(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0640);
    ASSERT_GE(fd, 0) << errno;
    ASSERT_EQ(dpu::writeAllAt(dpu::FileCalls::system(), fd, record.constData(), 95, 0), 0);
    ASSERT_EQ(dpu::writeAllAt(dpu::FileCalls::system(), fd, record.constData(), 95, 95), 0);
    EXPECT_EQ(os::fdatasync(fd), 0);
    FileStat st{};
    ASSERT_EQ(os::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 190);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // Read at an offset past the 0x1A, and all of it through the plain read.
    char tail[54] = {};
    EXPECT_EQ(os::pread(fd, tail, sizeof tail, 95 + 41), 54);
    EXPECT_EQ(QByteArray(tail, 54), record.mid(41));
    ASSERT_EQ(os::seek(fd, 0), 0);
    QByteArray all(200, '?');
    long long got = 0;
    for (long long n; (n = os::read(fd, all.data() + got, static_cast<std::size_t>(all.size() - got))) > 0;)
        got += n;
    EXPECT_EQ(all.left(static_cast<qsizetype>(got)), record + record);

    // A cut keeps exactly the bytes before it.
    ASSERT_EQ(os::ftruncate(fd, 95), 0);
    ASSERT_EQ(os::close(fd), 0);
    EXPECT_EQ(readWhole(file), record);
}

// pread and pwrite leave the position where the plain read and write put it,
// as POSIX has them; on Windows a read at an offset would otherwise move it,
// and a sound timed by such reads would be played from its middle.
TEST_F(Platform, ReadsAndWritesAtAnOffsetLeaveThePosition)
{
    const QString file = path(QStringLiteral("звук.wav"));
    ASSERT_TRUE(writeWhole(file, "0123456789abcdefghij"));
    const int fd = os::open(nameOf(file).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << errno;
    char head[4] = {};
    ASSERT_EQ(os::read(fd, head, sizeof head), 4);

    char far[4] = {};
    EXPECT_EQ(os::pread(fd, far, sizeof far, 16), 4);
    EXPECT_EQ(QByteArray(far, 4), "ghij");
    EXPECT_EQ(os::pread(fd, far, sizeof far, 40), 0);  // past the end
    EXPECT_EQ(os::pwrite(fd, "WXYZ", 4, 10), 4);
    char next[4] = {};
    EXPECT_EQ(os::read(fd, next, sizeof next), 4);
    EXPECT_EQ(QByteArray(next, 4), "4567");

    // The plain write goes on from there too.
    EXPECT_EQ(os::write(fd, "+", 1), 1);
    ASSERT_EQ(os::close(fd), 0);
    EXPECT_EQ(readWhole(file), QByteArray("01234567+9WXYZefghij"));
}

TEST_F(Platform, IdentityTellsTheFileNotTheName)
{
    const QString log = path(QStringLiteral("журнал"));
    const QString other = path(QStringLiteral("інший"));
    ASSERT_TRUE(writeWhole(log, "one"));
    ASSERT_TRUE(writeWhole(other, "two"));
    const int held = os::open(nameOf(log).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    FileStat heldSt{};
    FileStat namedSt{};
    ASSERT_EQ(os::fstat(held, &heldSt), 0);
    ASSERT_EQ(os::lstat(nameOf(log).constData(), &namedSt), 0);
    EXPECT_EQ(heldSt.st_dev, namedSt.st_dev);
    EXPECT_EQ(heldSt.st_ino, namedSt.st_ino);
    EXPECT_GT(heldSt.st_nlink, 0u);

#ifdef _WIN32
    // Windows refuses to rename over a file that is open (the rename tries
    // again for a while, then says so): the log is replaced between opens.
    EXPECT_EQ(os::rename(nameOf(other).constData(), nameOf(log).constData()), -1);
    EXPECT_EQ(errno, EACCES);
    os::close(held);
#endif
    // Another file put in its place by a rename over it (on Linux while it is
    // still open).
    ASSERT_EQ(os::rename(nameOf(other).constData(), nameOf(log).constData()), 0) << errno;
    ASSERT_EQ(os::lstat(nameOf(log).constData(), &namedSt), 0);
    EXPECT_FALSE(heldSt.st_dev == namedSt.st_dev && heldSt.st_ino == namedSt.st_ino);
    EXPECT_EQ(readWhole(log), "two");
    EXPECT_FALSE(QFileInfo::exists(other));
#ifndef _WIN32
    os::close(held);
#endif

    // A second name of one file is the same file.
    const QString second = path(QStringLiteral("друге-ім'я"));
    ASSERT_EQ(os::link(nameOf(log).constData(), nameOf(second).constData()), 0) << errno;
    FileStat secondSt{};
    ASSERT_EQ(os::lstat(nameOf(second).constData(), &secondSt), 0);
    ASSERT_EQ(os::lstat(nameOf(log).constData(), &namedSt), 0);
    EXPECT_EQ(secondSt.st_ino, namedSt.st_ino);
    EXPECT_EQ(secondSt.st_nlink, 2u);
}

// A copy written byte by byte takes the original's time: the launcher tells
// a newer installed file, and a class file it already has, by it.
TEST_F(Platform, ACopyTakesTheOriginalsTime)
{
    const QString original = path(QStringLiteral("оригінал"));
    const QString copy = path(QStringLiteral("копія"));
    ASSERT_TRUE(writeWhole(original, "picture"));
    ASSERT_TRUE(writeWhole(copy, "picture"));
    FileStat st{};
    ASSERT_EQ(os::stat(nameOf(original).constData(), &st), 0);
    // Three days and a fraction of a second before it was written.
    st.st_mtim.tv_sec -= 3 * 24 * 3600;
    st.st_mtim.tv_nsec = 250000000;
    os::copyTimesAndMode(nameOf(copy).constData(), st);
    FileStat copied{};
    ASSERT_EQ(os::stat(nameOf(copy).constData(), &copied), 0);
    EXPECT_EQ(copied.st_mtim.tv_sec, st.st_mtim.tv_sec);
    EXPECT_EQ(copied.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
}

TEST_F(Platform, MissingAndWrongKindsAreErrors)
{
    FileStat st{};
    const QByteArray missing = nameOf(path(QStringLiteral("немає")));
    EXPECT_EQ(os::lstat(missing.constData(), &st), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(os::open(missing.constData(), O_RDWR | O_CLOEXEC), -1);
    EXPECT_EQ(errno, ENOENT);

    const QString folder = path(QStringLiteral("тека"));
    ASSERT_TRUE(QDir{}.mkpath(folder));
    ASSERT_EQ(os::lstat(nameOf(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(os::open(nameOf(folder).constData(), O_RDWR | O_CLOEXEC), -1);
    EXPECT_EQ(os::canSearch(nameOf(folder).constData()), 0);

    ASSERT_TRUE(writeWhole(folder + QStringLiteral("/б"), "b"));
    ASSERT_TRUE(writeWhole(folder + QStringLiteral("/а"), "a"));
    QStringList names;
    ASSERT_TRUE(os::listFolder(nameOf(folder).constData(), names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("а"), QStringLiteral("б")}));
    EXPECT_FALSE(os::listFolder(missing.constData(), names));

    // A made file with the pattern's stem, open for writing.
    QByteArray pattern = nameOf(folder + QStringLiteral("/.тимчасовий.XXXXXX"));
    const int fd = os::makeTemporary(pattern);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(pattern.endsWith("XXXXXX"));
    EXPECT_EQ(os::write(fd, "z", 1), 1);
    os::close(fd);
    EXPECT_EQ(readWhole(QString::fromUtf8(pattern)), "z");
}

// On Linux a symbolic link; on Windows the same call makes a reparse point
// where the account may (developer mode or an administrator), else skipped.
TEST_F(Platform, LinkAtTheNameIsRefused)
{
    const QString target = path(QStringLiteral("справжній"));
    const QString link = path(QStringLiteral("посилання"));
    ASSERT_TRUE(writeWhole(target, "data"));
    if (!QFile::link(target, link) || !QFileInfo(link).isSymLink())
        GTEST_SKIP() << "this account may not make symbolic links here";
    FileStat st{};
    ASSERT_EQ(os::lstat(nameOf(link).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(os::open(nameOf(link).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW), -1);
    EXPECT_EQ(errno, ELOOP);
    const int fd = os::open(nameOf(link).constData(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    os::close(fd);
}

// The second process: takes the lock, says so, holds it until its input ends.
int holdLock(const QString& file)
{
    const int fd = os::open(nameOf(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || os::tryLock(fd) != 0)
        return 3;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
    os::unlock(fd);
    os::close(fd);
    return 0;
}

TEST_F(Platform, LockHeldByAnotherProcessRefusesUntilReleased)
{
    const QString file = path(QStringLiteral("спільний.bn"));
    ASSERT_TRUE(writeWhole(file, QByteArray(95, 'r')));
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DPU_HOLD_LOCK"), file);
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(holder.waitForStarted(30000));
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    const int fd = os::open(nameOf(file).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(os::tryLock(fd), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EACCES) << errno;
    // Held or not, the records may still be read whole.
    char record[95];
    EXPECT_EQ(os::pread(fd, record, sizeof record, 0), 95);

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_EQ(os::tryLock(fd), 0);
    os::unlock(fd);
    os::close(fd);
}

// The results log through the layer: records whose score and text hold the
// bytes text mode would change land byte for byte after a torn tail is cut,
// and an append waits for another process's lock, then says the log is locked.
TEST_F(Platform, ResultsLogKeepsItsRecordsAndWaitsForAnotherWriter)
{
    const QString file = path(QStringLiteral("bonuses.bn"));
    ASSERT_TRUE(writeWhole(file, QByteArray(95, 'o') + "torn"));
    std::array<dpu::TResultRecord, 3> records{};
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].setTraineeName(QStringLiteral("Ганна Коваль"));
        records[i].setTraineeGroup(QStringLiteral("10-Б"));
        records[i].setControlDate(QStringLiteral("16.12.2026"));
        records[i].setControlKind(QStringLiteral("Теоретичний"));
    }
    records[0].Score = 0x0A;
    records[1].Score = 0x0D;
    records[2].Score = 0x1A;
    dpu::ResultsFile log;
    log.open(file);
    EXPECT_EQ(log.write(records), 1);
    log.close();
    QByteArray expected(95, 'o');
    for (const dpu::TResultRecord& record : records) {
        const dpu::ResultRecordBytes bytes = record.toBytes();
        expected.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    EXPECT_EQ(readWhole(file), expected);

    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DPU_HOLD_LOCK"), file);
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");
    log.setLockWait({std::chrono::milliseconds{200}, std::chrono::milliseconds{20}});
    log.open(file);
    try {
        log.write(records[0]);
        ADD_FAILURE() << "written past another writer's lock";
    } catch (const dpu::InOutError& e) {
        EXPECT_EQ(e.code(), dpu::InOutError::FileLocked);
    }
    // Locked or not, every record can still be read.
    EXPECT_EQ(readWhole(file), expected);
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(log.write(records[0]), 4);
    log.close();
}

// Two descriptors of one process do not share a lock: a second open of the
// log in the program waits like another program would.
TEST_F(Platform, LockBelongsToTheDescriptor)
{
    const QString file = path(QStringLiteral("один.bn"));
    ASSERT_TRUE(writeWhole(file, "x"));
    const int first = os::open(nameOf(file).constData(), O_RDWR | O_CLOEXEC);
    const int second = os::open(nameOf(file).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_EQ(os::tryLock(first), 0);
    EXPECT_EQ(os::tryLock(second), -1);
    os::unlock(first);
    EXPECT_EQ(os::tryLock(second), 0);
    os::unlock(second);
    os::close(first);
    os::close(second);
}

TEST(PlatformAccount, NamesAreKnown)
{
    EXPECT_FALSE(os::userName().isEmpty());
    EXPECT_FALSE(os::hostName().isEmpty());
    EXPECT_FALSE(dpu::shortHostName().contains(u'.'));
    EXPECT_GT(os::processId(), 0);
    EXPECT_TRUE(dpu::ownWorkingFolder().endsWith(QStringLiteral("/dpu")));
#ifdef _WIN32
    EXPECT_TRUE(dpu::settingFilePath().endsWith(QStringLiteral("/dpu/dpu.conf")));
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application{argc, argv};
    if (const QString file = qEnvironmentVariable("DPU_HOLD_LOCK"); !file.isEmpty())
        return holdLock(file);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
