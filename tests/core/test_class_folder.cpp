// The machine's setting (dpu.conf), the class folder's layout and the move of
// records that waited on a machine while the class share was away.

#include "core/class_folder.h"
#include "core/class_setting.h"
#include "tools/journal/journal_cli.h"
#include "core/result_record.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <optional>

#include <sys/stat.h>
#include <QFileInfo>

namespace {

using dpu::MoveStep;

QByteArray readBytes(const QString& path)
{
    QFile f{path};
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray{};
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f{path};
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A record whose every byte tells which one it is.
QByteArray record(char tag)
{
    return QByteArray(95, tag);
}

QByteArray records(const char* tags)
{
    QByteArray out;
    for (const char* t = tags; *t; ++t)
        out += record(*t);
    return out;
}

#ifndef _WIN32
// POSIX only: a FIFO and a symbolic link to a device.
// A setting that is no small regular file (a FIFO, a link to an endless
// device) is one problem, read without waiting and without filling memory;
// setting a value in it is refused the same way, and it is left as it was.
TEST(ClassSettingTest, ASettingThatIsNoSmallFileIsReportedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.conf");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString big = dir.filePath("big.conf");
    writeBytes(big, "class_folder = /x\n" + QByteArray(dpu::LargestSettingFile, '#'));
    for (const QString& path : {fifo, zero, big}) {
        const dpu::Setting s = dpu::readSetting(path);
        EXPECT_TRUE(s.values.isEmpty()) << path.toStdString();
        ASSERT_EQ(s.problems.size(), 1) << path.toStdString();
        EXPECT_EQ(s.problems[0].line, 0);
        const QString refused = dpu::writeSettingValue(path, "class_folder", "/srv/c");
        EXPECT_TRUE(refused.startsWith("не вдалося прочитати " + path + ": ")) << refused.toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo{zero}.isSymLink());
    EXPECT_EQ(QFileInfo{big}.size(), dpu::LargestSettingFile + 18);
    EXPECT_TRUE(dpu::readSetting(dir.filePath("none.conf")).problems.isEmpty());
}
#endif

TEST(ClassSettingTest, ParsesKeyValueLinesAndReportsTheRest)
{
    const dpu::Setting s = dpu::parseSetting(
        "# the class of room 12\n"
        "\n"
        "  class_folder =  /srv/клас/ \n"
        "unknown=1\n"
        "no equals sign here\n"
        "= value without key\n"
        "class_folder = /mnt/class\n");
    EXPECT_EQ(s.values.value("unknown"), "1");
    // The later line of a key wins; a trailing slash is not part of the name.
    EXPECT_EQ(dpu::classFolderSetting(s), "/mnt/class");
    ASSERT_EQ(s.problems.size(), 2);
    EXPECT_EQ(s.problems[0].line, 5);
    EXPECT_EQ(s.problems[1].line, 6);

    EXPECT_EQ(dpu::classFolderSetting(dpu::parseSetting("class_folder = /srv/клас/\n")), "/srv/клас");
    EXPECT_TRUE(dpu::classFolderSetting(dpu::parseSetting("# class_folder = /x\n")).isEmpty());
    EXPECT_TRUE(dpu::classFolderSetting(dpu::readSetting("/nonexistent/dpu.conf")).isEmpty());
    EXPECT_TRUE(dpu::readSetting("/nonexistent/dpu.conf").problems.isEmpty());
}

TEST(ClassSettingTest, SettingAValueKeepsEveryOtherLine)
{
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"", "class_folder = /srv/c\n"},
        {"# note\nother = 1", "# note\nother = 1\nclass_folder = /srv/c\n"},
        {"a = 1\n class_folder = /old \n# c\nclass_folder=/older\nb = 2\n",
         "a = 1\nclass_folder = /srv/c\n# c\nb = 2\n"},
        {"# class_folder = /commented\n", "# class_folder = /commented\nclass_folder = /srv/c\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dpu::withSettingValue(c.before, "class_folder", "/srv/c"), c.after) << c.before.toStdString();
}

TEST(ClassSettingTest, WritingTheFileKeepsItsPermissionsAndOtherLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("etc/dpu/dpu.conf");
    ASSERT_TRUE(dpu::writeSettingValue(path, "class_folder", "/srv/a").isEmpty());
    EXPECT_EQ(readBytes(path), "class_folder = /srv/a\n");

    writeBytes(path, "# room 12\nclass_folder = /srv/a\nx = y\n");
#ifndef _WIN32  // mode bits; on Windows the folder's rights decide
    ::chmod(QFile::encodeName(path).constData(), 0640);
#endif
    ASSERT_TRUE(dpu::writeSettingValue(path, "class_folder", "/srv/b").isEmpty());
    EXPECT_EQ(readBytes(path), "# room 12\nclass_folder = /srv/b\nx = y\n");
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
    EXPECT_EQ(QDir{dir.filePath("etc/dpu")}.entryList(QDir::Files | QDir::Hidden).size(), 1);

    dpu::useSettingFile(path);
    EXPECT_EQ(dpu::classFolderSetting(dpu::readSetting()), "/srv/b");
    dpu::useSettingFile({});
    EXPECT_NE(dpu::settingFilePath(), path);
}

#ifndef _WIN32
// POSIX only: the setting under an installation prefix; Windows reads %ProgramData%\\dpu\\dpu.conf.
TEST(ClassFolderTest, TheSettingLivesWhereTheInstallationPrefixPutsIt)
{
    // The Debian package (prefix /usr) reads /etc, whatever prefix its build
    // was configured for.
    const struct {
        const char* prefix;
        const char* setting;
    } cases[] = {
        {"/usr", "/etc/dpu/dpu.conf"},
        {"/usr/", "/etc/dpu/dpu.conf"},
        {"/usr/local", "/usr/local/etc/dpu/dpu.conf"},
        {"/opt/dpu", "/etc/opt/dpu/dpu/dpu.conf"},
        {"/home/it/school", "/home/it/school/etc/dpu/dpu.conf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dpu::settingFilePathFor(QString::fromUtf8(c.prefix)), QString::fromUtf8(c.setting)) << c.prefix;
}
#endif

#ifndef _WIN32
// POSIX only: symbolic links, a FIFO and folders' owners (on Windows NTFS rights stand in).
// Each trainee's folder holds one results file per machine. Whatever else is
// in results/ (a link, a folder of another owner or of no account, a stray
// file) is never read and never hidden: each is a problem line.
TEST(ClassFolderTest, ScanListsTheTraineesFilesAndEveryStrangerAsAProblem)
{
    QTemporaryDir dir;
    const QString c = dir.path();
    const QString me = dpu::userName();
    const QString mine = c + "/results/" + me;
    ASSERT_TRUE(QDir{mine}.mkpath("."));
    writeBytes(mine + "/pc2.bn", record('a'));
    writeBytes(mine + "/pc1.bn", {});
    writeBytes(mine + "/pc1.details", "{}\n");
    writeBytes(c + "/bonuses.bn", {});  // at the top: no trainee's
    struct Stranger {
        const char* path;
        const char* said;
    };
    const Stranger strangers[] = {
        {"/results/%1/pc3.bn", "посилання"},         // a link as a results file
        {"/results/%1/pc4.details", "канал"},        // a FIFO as a details file
        {"/results/%1/notes.txt", "зайвий"},         // nothing the layout knows
        {"/results/%1/sub.bn", "тека"},              // a folder by a file's name
        {"/results/zz-not-an-account", "належить"},  // a folder whose owner it does not name
        {"/results/%1-link", "посилання"},           // a link to a classmate's folder
        {"/results/stray.bn", "файл"},               // a file where folders are
    };
    ASSERT_TRUE(QFile::link(mine + "/pc2.bn", mine + "/pc3.bn"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(mine + "/pc4.details").constData(), 0600), 0);
    writeBytes(mine + "/notes.txt", "x");
    ASSERT_TRUE(QDir{mine}.mkpath("sub.bn"));
    ASSERT_TRUE(QDir{c}.mkpath("results/zz-not-an-account"));
    writeBytes(c + "/results/zz-not-an-account/pc1.bn", record('b'));
    ASSERT_TRUE(QFile::link(mine, mine + "-link"));
    writeBytes(c + "/results/stray.bn", record('c'));

    const dpu::ClassScan scan = dpu::scanClass(c);
    EXPECT_EQ(scan.files, (QStringList{mine + "/pc1.bn", mine + "/pc2.bn"}));
    EXPECT_EQ(dpu::classResultFiles(c), scan.files);
    ASSERT_EQ(scan.problems.size(), static_cast<qsizetype>(std::size(strangers)));
    for (const Stranger& s : strangers) {
        const QString path = c + QString::fromUtf8(s.path).arg(me);
        const auto found = std::find_if(scan.problems.begin(), scan.problems.end(),
                                        [&](const dpu::ClassProblem& p) { return p.path == path; });
        ASSERT_NE(found, scan.problems.end()) << s.path;
        EXPECT_TRUE(found->message.contains(QString::fromUtf8(s.said))) << found->message.toStdString();
    }
    EXPECT_EQ(dpu::classSourceOf(mine + "/pc2.bn"), "pc2-" + me);
    EXPECT_TRUE(dpu::classSourceOf(c + "/bonuses.bn").isEmpty());
    EXPECT_TRUE(dpu::scanClass(c + "/results").files.isEmpty());
    EXPECT_TRUE(dpu::scanClass(c + "/results").problems.isEmpty());

    EXPECT_EQ(dpu::classResultsFile("/srv/c", "ivan", "pc1"), "/srv/c/results/ivan/pc1.bn");
    EXPECT_EQ(dpu::classResultsFile("/srv/c", "a/b", ".x"), "/srv/c/results/a_b/_.x.bn");
}
#endif

#ifndef _WIN32
// POSIX only: symbolic links (QFile::link makes a .lnk shortcut on Windows).
// The launcher's check of the trainee's own file in the class: made when
// missing, refused through a link or in a folder that is not the trainee's.
TEST(ClassFolderTest, TraineesFileIsMadeOnlyInTheirOwnFolder)
{
    QTemporaryDir dir;
    const QString c = dir.path();
    const QString me = dpu::userName();
    EXPECT_TRUE(dpu::prepareClassResultsFile(c, me, "pc1").contains("dpu-class-setup"));
    ASSERT_TRUE(QDir{c}.mkpath("results"));
    EXPECT_TRUE(dpu::prepareClassResultsFile(c, me, "pc1").contains("--add " + me));

    // A link where the trainee's folder should be (to a folder of the
    // trainee's choosing) is never written through.
    ASSERT_TRUE(QDir{c}.mkpath("elsewhere"));
    ASSERT_TRUE(QFile::link(c + "/elsewhere", c + "/results/" + me));
    EXPECT_TRUE(dpu::prepareClassResultsFile(c, me, "pc1").contains("посилання"));
    EXPECT_FALSE(QFile::exists(c + "/elsewhere/pc1.bn"));
    ASSERT_TRUE(QFile::remove(c + "/results/" + me));

    ASSERT_TRUE(QDir{c}.mkpath("results/" + me));
    EXPECT_EQ(dpu::prepareClassResultsFile(c, me, "pc1"), QString{});
    EXPECT_TRUE(QFileInfo{c + "/results/" + me + "/pc1.bn"}.isFile());
    EXPECT_EQ(dpu::prepareClassResultsFile(c, me, "pc1"), QString{});  // again: kept as it is

    ASSERT_TRUE(QFile::link(c + "/elsewhere/x.bn", c + "/results/" + me + "/pc2.bn"));
    EXPECT_FALSE(dpu::prepareClassResultsFile(c, me, "pc2").isEmpty());
    EXPECT_FALSE(QFile::exists(c + "/elsewhere/x.bn"));
}
#endif

class WaitingRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        local = dir.filePath("local");
        target = dir.filePath("class/results/pc1-ivan");
        ASSERT_TRUE(QDir{}.mkpath(local));
        ASSERT_TRUE(QDir{}.mkpath(target));
        writeBytes(target + "/bonuses.bn", records("AB"));
    }

    QString localLog() const { return local + "/bonuses.bn"; }
    QString classLog() const { return target + "/bonuses.bn"; }
    QStringList localLeftovers() const
    {
        // A temporary file of a write cut short would start with a dot.
        return QDir{local}.entryList({"*.waiting*", ".*"}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString local;
    QString target;
};

TEST_F(WaitingRecordsTest, WholeRecordsAndLinesMoveOnceInOrder)
{
    // A torn record at the end of the local log is no record.
    writeBytes(localLog(), records("xyz") + QByteArray(40, 'q'));
    writeBytes(local + "/bonuses.details", "{\"n\":1}\n{\"n\":2}\n{\"torn");
    writeBytes(target + "/bonuses.details", "{\"n\":0}\n");
    EXPECT_EQ(dpu::waitingRecordCount(local), 3);

    const dpu::MoveResult moved = dpu::moveWaitingRecords(local, target);
    EXPECT_TRUE(moved.error.isEmpty()) << moved.error.toStdString();
    EXPECT_EQ(moved.records, 3);
    EXPECT_EQ(moved.detailLines, 2);
    EXPECT_EQ(readBytes(classLog()), records("ABxyz"));
    EXPECT_EQ(readBytes(target + "/bonuses.details"), "{\"n\":0}\n{\"n\":1}\n{\"n\":2}\n");
    EXPECT_TRUE(QFileInfo::exists(localLog()));
    EXPECT_EQ(QFileInfo{localLog()}.size(), 0);
    EXPECT_EQ(QFileInfo{local + "/bonuses.details"}.size(), 0);
    EXPECT_TRUE(localLeftovers().isEmpty()) << localLeftovers().join(' ').toStdString();
    EXPECT_EQ(dpu::waitingRecordCount(local), 0);

    // Nothing waiting: nothing changes.
    const dpu::MoveResult again = dpu::moveWaitingRecords(local, target);
    EXPECT_TRUE(again.error.isEmpty());
    EXPECT_EQ(again.records, 0);
    EXPECT_EQ(readBytes(classLog()), records("ABxyz"));
}

TEST_F(WaitingRecordsTest, NoLocalLogOrNoClassDetailsFile)
{
    EXPECT_TRUE(dpu::moveWaitingRecords(local, target).error.isEmpty());
    EXPECT_EQ(readBytes(classLog()), records("AB"));

    writeBytes(local + "/bonuses.details", "{\"n\":1}\n");
    const dpu::MoveResult moved = dpu::moveWaitingRecords(local, target);
    EXPECT_TRUE(moved.error.isEmpty()) << moved.error.toStdString();
    EXPECT_EQ(readBytes(target + "/bonuses.details"), "{\"n\":1}\n");
}

#ifndef _WIN32
// POSIX only: a FIFO.
// What stands at the name of a batch set aside is read only when it is a
// file: a FIFO there is reported at once instead of stalling the launcher.
TEST_F(WaitingRecordsTest, ABatchThatIsNoFileIsReportedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(localLog() + ".waiting").constData(), 0600), 0);
    const dpu::MoveResult moved = dpu::moveWaitingRecords(local, target);
    EXPECT_EQ(moved.error, localLog() + ".waiting: це канал (FIFO), а не файл");
    EXPECT_EQ(moved.records, 0);
    EXPECT_EQ(readBytes(classLog()), records("AB"));
}
#endif

TEST_F(WaitingRecordsTest, AMissingClassLogLeavesTheRecordsWaiting)
{
    QFile::remove(classLog());
    writeBytes(localLog(), records("xy"));
    const dpu::MoveResult moved = dpu::moveWaitingRecords(local, target);
    EXPECT_FALSE(moved.error.isEmpty());
    EXPECT_EQ(dpu::waitingRecordCount(local), 2);

    // The share back, more records written locally meanwhile: all arrive.
    writeBytes(classLog(), records("AB"));
    QFile f{localLog()};
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(record('z'));
    f.close();
    const dpu::MoveResult later = dpu::moveWaitingRecords(local, target);
    EXPECT_TRUE(later.error.isEmpty()) << later.error.toStdString();
    EXPECT_EQ(readBytes(classLog()), records("ABxy"));
    EXPECT_EQ(dpu::moveWaitingRecords(local, target).records, 1);
    EXPECT_EQ(readBytes(classLog()), records("ABxyz"));
    EXPECT_TRUE(localLeftovers().isEmpty());
}

struct Crash {};

// A move stopped at each of its steps, as by a crash or a pulled cable, and
// started again: every record lands once, in order.
TEST_F(WaitingRecordsTest, AMoveCutShortAtAnyStepIsFinishedByTheNext)
{
    const MoveStep steps[] = {MoveStep::BatchTaken, MoveStep::LocalEmptied, MoveStep::PlaceNoted,
                              MoveStep::BeforeWrite, MoveStep::Written, MoveStep::BatchDropped};
    for (MoveStep crashAt : steps) {
        for (bool torn : {false, true}) {
            if (torn && crashAt != MoveStep::BeforeWrite)
                continue;
            SCOPED_TRACE(static_cast<int>(crashAt) * 10 + torn);
            writeBytes(classLog(), records("AB"));
            writeBytes(localLog(), records("xyz"));
            writeBytes(local + "/bonuses.details", "one\ntwo\n");
            writeBytes(target + "/bonuses.details", {});
            bool crashed = false;
            const dpu::MoveResult cut = [&] {
                try {
                    return dpu::moveWaitingRecords(local, target, [&](MoveStep step) {
                        if (step != crashAt || crashed)
                            return;
                        crashed = true;
                        if (torn) {  // half of the records written when it stopped
                            QFile f{classLog()};
                            f.open(QIODevice::Append);
                            f.write(records("xy").left(150));
                        }
                        throw Crash{};
                    });
                } catch (const Crash&) {
                    return dpu::MoveResult{-1, -1, "crashed"};
                }
            }();
            ASSERT_TRUE(crashed);
            ASSERT_EQ(cut.error, "crashed");
            // Meanwhile the share was away and one more record waited here.
            QFile f{localLog()};
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(record('w'));
            f.close();

            for (int run = 0; run < 3; ++run) {
                const dpu::MoveResult next = dpu::moveWaitingRecords(local, target);
                ASSERT_TRUE(next.error.isEmpty()) << next.error.toStdString();
            }
            EXPECT_EQ(readBytes(classLog()), records("ABxyzw"));
            EXPECT_EQ(readBytes(target + "/bonuses.details"), "one\ntwo\n");
            EXPECT_EQ(QFileInfo{localLog()}.size(), 0);
            EXPECT_TRUE(localLeftovers().isEmpty()) << localLeftovers().join(' ').toStdString();
        }
    }
}

// After a move cut short the program appended to the class log before the
// next start finished the move: neither its records nor the waiting ones are
// lost or doubled.
TEST_F(WaitingRecordsTest, RecordsWrittenBetweenACutMoveAndItsEndAreKept)
{
    writeBytes(localLog(), records("xyz"));
    try {
        dpu::moveWaitingRecords(local, target, [&](MoveStep step) {
            if (step != MoveStep::BeforeWrite)
                return;
            QFile f{classLog()};
            f.open(QIODevice::Append);
            f.write(records("xy"));  // part of the batch written...
            throw Crash{};
        });
    } catch (const Crash&) {
    }
    QFile f{classLog()};
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(record('P'));  // ...then a record of the program
    f.close();
    ASSERT_TRUE(dpu::moveWaitingRecords(local, target).error.isEmpty());
    EXPECT_EQ(readBytes(classLog()), records("ABxyPz"));
}

#ifndef _WIN32
// POSIX only: mode bits and a symbolic link; on Windows the folder's rights decide.
// Questions the teacher saves into a class folder under a strict umask are
// made readable for the trainees; nothing outside a class folder or behind a
// link is touched.
TEST(ClassFolderTest, TheTeachersFilesInTheClassAreMadeReadableForTrainees)
{
    QTemporaryDir dir;
    const QString c = dir.path();
    const QString outside = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir{c}.mkpath("results"));
    ASSERT_TRUE(QDir{c}.mkpath("elsewhere"));
    auto mode = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    for (const QString& path : {c + "/query.tst", c + "/q1.bmp", outside + "/query.tst", outside + "/target.bmp"}) {
        writeBytes(path, "x");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    }
    ASSERT_TRUE(QFile::link(outside + "/target.bmp", c + "/q2.bmp"));

    EXPECT_EQ(dpu::letTraineesRead(c, {"query.tst", "q1.bmp", "missing.bmp", "../elsewhere/query.tst"}),
              QString());
    EXPECT_EQ(mode(c + "/query.tst"), 0644u);
    EXPECT_EQ(mode(c + "/q1.bmp"), 0644u);
    EXPECT_NE(dpu::letTraineesRead(c, {"q2.bmp"}), QString()) << "a link is named, never followed";
    EXPECT_EQ(mode(outside + "/target.bmp"), 0600u);
    EXPECT_EQ(mode(outside + "/query.tst"), 0600u);
    EXPECT_EQ(dpu::letTraineesRead(outside, {"query.tst"}), QString());
    EXPECT_EQ(mode(outside + "/query.tst"), 0600u) << "no class folder, no change";
}
#endif

// The teacher's journal of a class: every account's file, its source shown,
// a trainee's records on several machines merged by name and group.
TEST(ClassJournalTest, ReadsEveryResultsFileOfTheClass)
{
    QTemporaryDir dir;
    const QString c = dir.path();
    const QString me = dpu::userName();
    auto log = [&](const QString& host, const QList<std::pair<QString, int>>& entries) {
        ASSERT_TRUE(QDir{c}.mkpath("results/" + me));
        QByteArray bytes;
        for (const auto& [name, score] : entries) {
            dpu::TResultRecord r;
            r.setTraineeName(name);
            r.setTraineeGroup(QStringLiteral("10-Б"));
            r.setControlDate(QStringLiteral("15.12.2026"));
            r.setControlKind(QStringLiteral("теорія"));
            r.Score = static_cast<std::uint8_t>(score);
            const dpu::ResultRecordBytes b = r.toBytes();
            bytes.append(b.data(), static_cast<qsizetype>(b.size()));
        }
        writeBytes(c + "/results/" + me + "/" + host + ".bn", bytes);
    };
    log("pc1", {{"Іван Сірко", 7}});
    log("pc2", {{"іван  сірко", 11}, {"Олена Пчілка", 12}});

    const auto json = dpu::journal::runJournal({"--json", "--class", c}, QDate{2026, 12, 15});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray recs = QJsonDocument::fromJson(json.out).object()["records"].toArray();
    ASSERT_EQ(recs.size(), 3);
    EXPECT_EQ(recs[0].toObject()["source"].toString(), "pc1-" + me);
    EXPECT_EQ(recs[2].toObject()["source"].toString(), "pc2-" + me);

    const auto table = dpu::journal::runJournal({"--class", c}, QDate{2026, 12, 15});
    EXPECT_TRUE(QString::fromUtf8(table.out).contains("Звідки"));
    EXPECT_TRUE(QString::fromUtf8(table.out).contains("pc2-" + me));
    // The CSV too: a spreadsheet of the class shows whose file holds each record.
    const auto csv = dpu::journal::runJournal({"--csv", "--class", c}, QDate{2026, 12, 15});
    const QStringList rows = QString::fromUtf8(csv.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4) << csv.out.toStdString();
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral(",Рівень,Звідки"))) << rows[0].toStdString();
    EXPECT_EQ(rows[3], "Олена Пчілка,10-Б,15.12.2026,теорія,12,Високий,pc2-" + me);

#ifndef _WIN32  // a symbolic link
    // What is in the class folder but cannot be read as a trainee's file is
    // a problem line, and the exit tells it.
    ASSERT_TRUE(QFile::link(c + "/results/" + me + "/pc1.bn", c + "/results/" + me + "/pc9.bn"));
    const auto hidden = dpu::journal::runJournal({"--json", "--class", c}, QDate{2026, 12, 15});
    EXPECT_EQ(hidden.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(hidden.err).contains("pc9.bn")) << hidden.err.toStdString();
    ASSERT_TRUE(QFile::remove(c + "/results/" + me + "/pc9.bn"));
#endif

    // Without a file named, the machine's setting names the class.
    QTemporaryDir etc;
    writeBytes(etc.filePath("dpu.conf"), ("class_folder = " + c + "\n").toUtf8());
    dpu::useSettingFile(etc.filePath("dpu.conf"));
    const auto summary = dpu::journal::runJournal({"--summary", "--csv"}, QDate{2026, 12, 15});
    dpu::useSettingFile({});
    ASSERT_EQ(summary.exitCode, 0) << summary.err.toStdString();
    const QStringList lines = QString::fromUtf8(summary.out).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << summary.out.toStdString();  // header, Іван (latest 11), Олена
    EXPECT_TRUE(lines[1].contains("11")) << lines[1].toStdString();

#ifndef _WIN32  // a FIFO
    // A setting that is there but cannot be read hides the class: said.
    ASSERT_EQ(::mkfifo(QFile::encodeName(etc.filePath("fifo.conf")).constData(), 0644), 0);
    dpu::useSettingFile(etc.filePath("fifo.conf"));
    const auto unread = dpu::journal::runJournal({"--summary"}, QDate{2026, 12, 15});
    dpu::useSettingFile({});
    EXPECT_EQ(unread.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(unread.err).contains("налаштування не прочитано")) << unread.err.toStdString();
#endif

    const auto missing = dpu::journal::runJournal({"--class", c + "/nowhere"}, QDate{2026, 12, 15});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(missing.err).contains("nowhere"));
}

}  // namespace
