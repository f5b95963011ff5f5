// The details log: its JSON lines, the append (a file made when missing,
// never through a link, a lock with a bounded wait, a torn line cut off) and
// the reader that skips what a killed writer left.

#include "core/attempt_details.h"
#include "tests/core/results_file_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace logtest;
using dpu::AttemptDetails;

namespace {

// Takes an attempt through the details log: theory() builds a twelve-question attempt, toJsonLine
// makes one line of it, appendDetailsLine puts that in a file, and readDetailsFile gives back
// parsed lines and problems, both with byte offsets. The tests without a file compare what
// fromJsonLine returns with the attempt they started from. The others share a fixture whose
// temporary folder holds one log path, so expected offsets can be worked out from the bytes
// written. FaultyCalls is passed to the append where a test must shorten, fail or interrupt its
// writes or count its waiting.
AttemptDetails theory(const QString& name, int answered)
{
    AttemptDetails d;
    d.name = name;
    d.group = QStringLiteral("Б-11");
    d.kind = dpu::ControlKindTheory;
    d.date = QStringLiteral("15.12.2026");
    // Twelve is the full set, so any smaller count makes an abandoned attempt, which also has no
    // results record to refer to.
    d.ended = answered == 12 ? dpu::EndedFinished : dpu::EndedAbandoned;
    d.recorded = answered == 12;
    if (d.recorded)
        d.records << dpu::RecordRef{dpu::ControlKindTheory, d.date, 11};
    d.start = QDateTime(QDate(2026, 12, 15), QTime(9, 0, 5));
    // 312 s after 09:00:05 is 09:05:17; the JSON test expects the same 312 back.
    d.end = d.start.addSecs(312);
    d.host = QStringLiteral("клас-3");
    d.user = QStringLiteral("учень");
    for (int i = 0; i < 12; ++i) {
        dpu::AskedQuestion q;
        // The newline and the quotes are deliberate: left unescaped, either would break the
        // one-object-a-line format.
        q.text = QStringLiteral("Питання «%1»?\n\"друге\" речення").arg(i);
        // With answered = 3, questions 0 to 2 are judged, question 3 is asked but has no answer,
        // and 4 to 11 were not reached. With 12, all are asked and judged.
        q.asked = i <= answered;
        q.judged = i < answered;
        if (q.judged) {
            q.answer = i % 3 + 1;
            q.answerText = QStringLiteral("відповідь %1").arg(i);
            q.right = i != 4;
        }
        // Set even when question 7 was not reached, so the short attempt also checks that the
        // count survives on an unasked question.
        q.putOff = i == 7 ? 2 : 0;
        d.questions << q;
    }
    return d;
}

class DetailsFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("bonuses.details")); }
    // A file that cannot be opened also reads as empty, so an empty result does not prove that the
    // file exists.
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole content. A failed ASSERT here leaves only this helper; the calling test
    // goes on.
    void put(const QByteArray& b) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    // Google Test builds a new fixture for each test, so no test sees a log left by another.
    QTemporaryDir m_dir;
};

}  // namespace

TEST(AttemptDetailsLine, OneJsonObjectALineWithTheCyrillicIntact)
{
    for (int answered : {12, 3}) {
        const AttemptDetails d = theory(QStringLiteral("Ґудзь Їжак Євгенович"), answered);
        const QByteArray line = dpu::toJsonLine(d);
        ASSERT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1) << "a newline inside a question is escaped";
        EXPECT_TRUE(line.contains(QStringLiteral("Ґудзь Їжак Євгенович").toUtf8())) << "UTF-8, not \\u escapes";

        QJsonParseError error{};
        const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        EXPECT_EQ(o[u"ended"].toString(), answered == 12 ? QStringLiteral("завершено") : QStringLiteral("перервано"));
        EXPECT_EQ(o[u"seconds"].toInt(), 312);
        // The first 19 characters are the date and time to the second; what follows them is left
        // open.
        EXPECT_EQ(o[u"start"].toString().left(19), QStringLiteral("2026-12-15T09:00:05"));
        EXPECT_EQ(o[u"records"].toArray().size(), answered == 12 ? 1 : 0);

        const auto back = dpu::fromJsonLine(line);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name, d.name);
        EXPECT_EQ(back->start, d.start);
        // Must stop the test on a mismatch, since the loop below indexes all twelve.
        ASSERT_EQ(back->questions.size(), 12);
        for (int i = 0; i < 12; ++i) {
            const auto& q = back->questions[i];
            EXPECT_EQ(q.text, d.questions[i].text);
            EXPECT_EQ(q.asked, d.questions[i].asked);
            EXPECT_EQ(q.judged, d.questions[i].judged);
            EXPECT_EQ(q.answer, d.questions[i].answer);
            EXPECT_EQ(q.right, d.questions[i].right);
            EXPECT_EQ(q.putOff, d.questions[i].putOff);
        }
    }
}

TEST(AttemptDetailsLine, ThePracticalControlsPhasesRoundTrip)
{
    AttemptDetails d;
    d.name = QStringLiteral("Петренко");
    d.kind = dpu::PracticalKind;
    d.ended = dpu::EndedFinished;
    dpu::PhaseDetails take{dpu::ControlKindDisassembly, 95, {{1, 0}, {2, 3}}, true, true};
    // No time at all, unlike the 95 s of the first phase: the reader must keep a missing duration
    // apart from zero.
    dpu::PhaseDetails put{dpu::ControlKindAssembly, std::nullopt, {{9, 1}}, false, false};
    d.phases << take << put;
    const auto back = dpu::fromJsonLine(dpu::toJsonLine(d));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->phases.size(), 2);
    EXPECT_EQ(back->phases[0].seconds, 95);
    EXPECT_EQ(back->phases[0].stageMisses, take.stageMisses);
    EXPECT_TRUE(back->phases[0].safetyDone);
    EXPECT_EQ(back->phases[1].seconds, std::nullopt);
    EXPECT_EQ(back->phases[1].stageMisses, put.stageMisses);
    EXPECT_TRUE(back->questions.isEmpty());
}

// The line keeps its times to the second but its duration to the
// millisecond's whole second: read back, the stored figure is the duration,
// not one made again from the rounded times (89 s, not 1:30).
TEST(AttemptDetailsLine, TheStoredDurationIsTheOneRead)
{
    AttemptDetails d;
    d.name = QStringLiteral("Мельник");
    d.kind = dpu::ControlKindTheory;
    d.ended = dpu::EndedFinished;
    d.start = QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0, 900));
    // 09:00:00.900 plus 89.2 s is 09:01:30.100. The true length is 89 whole seconds, but the times
    // cut to the second, 09:00:00 and 09:01:30, are 90 apart.
    d.end = d.start.addMSecs(89'200);
    ASSERT_EQ(d.seconds(), 89);
    const QByteArray line = dpu::toJsonLine(d);
    // Guards the loop below: if the figure were spelled otherwise, its replace would change
    // nothing and the unaltered line would be tested.
    ASSERT_TRUE(line.contains("\"seconds\":89"));
    const auto back = dpu::fromJsonLine(line);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->start.secsTo(back->end), 90) << "the rounded times alone would say 1:30";
    EXPECT_EQ(back->seconds(), 89);
    // A line without the figure, or with one no attempt could take, falls
    // back on the times.
    for (const QByteArray& instead : {QByteArray(), QByteArray("\"seconds\":-5,"), QByteArray("\"seconds\":1e300,")}) {
        QByteArray other = line;
        // The comma goes with the key, so the line stays valid JSON when the figure is removed.
        // 1e300 is valid JSON too, but far outside any integer type, so it has to be range-checked
        // before conversion.
        other.replace("\"seconds\":89,", instead);
        const auto read = dpu::fromJsonLine(other);
        ASSERT_TRUE(read) << other.constData();
        EXPECT_EQ(read->seconds(), 90) << other.constData();
    }
}

TEST(AttemptDetailsLine, ItsNameBesideTheResultsLog)
{
    EXPECT_EQ(dpu::detailsPathFor(QStringLiteral("bonuses.bn")), QStringLiteral("bonuses.details"));
    EXPECT_EQ(dpu::detailsPathFor(QStringLiteral("клас1/bonuses.bn")), QStringLiteral("клас1/bonuses.details"));
    // Without the .bn ending nothing is replaced; the suffix is added to the whole name.
    EXPECT_EQ(dpu::detailsPathFor(QStringLiteral("копія")), QStringLiteral("копія.details"));
}

TEST_F(DetailsFileTest, MadeWhenMissingAndAppendedLineByLine)
{
#ifdef _WIN32  // no mode bits: the folder's rights decide
    dpu::appendDetailsLine(path(), dpu::toJsonLine(theory(QStringLiteral("Перший"), 12)));
#else
    // Fixed so that the mode does not depend on who runs the test, and put back at once because
    // the umask belongs to the whole process. Under 022 a plain 0666 creation would give 0644 and
    // fail the check.
    const mode_t old = ::umask(022);
    dpu::appendDetailsLine(path(), dpu::toJsonLine(theory(QStringLiteral("Перший"), 12)));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
    dpu::appendDetailsLine(path(), dpu::toJsonLine(theory(QStringLiteral("Другий"), 3)));

    const dpu::DetailsRead read = dpu::readDetailsFile(path());
    EXPECT_TRUE(read.problems.isEmpty());
    ASSERT_EQ(read.lines.size(), 2);
    EXPECT_EQ(read.lines[0].offset, 0);
    EXPECT_EQ(read.lines[1].details.name, QStringLiteral("Другий"));
    // Newlines inside questions are escaped, so the first one in the file ends the first line and
    // the second starts a byte later.
    EXPECT_EQ(read.lines[1].offset, bytes().indexOf('\n') + 1);
}

#ifndef _WIN32
// POSIX only: a symbolic link and a FIFO (QFile::link makes a .lnk shortcut on Windows).
TEST_F(DetailsFileTest, NeverThroughALinkNorIntoAnythingButAFile)
{
    const QString target = m_dir.filePath(QStringLiteral("elsewhere"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep\n");
    }
    ASSERT_TRUE(QFile::link(target, path()));
    EXPECT_EQ(codeOf([&] { dpu::appendDetailsLine(path(), "{}\n"); }), InOutError::FileAccessDenied);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep\n"));

    // Removes the link itself, not its target; mkfifo fails on a name that is taken.
    QFile::remove(path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_EQ(codeOf([&] { dpu::appendDetailsLine(path(), "{}\n"); }), InOutError::FileAccessDenied)
        << "a pipe neither blocks nor takes the line";
}
#endif

TEST_F(DetailsFileTest, ALockHeldElsewhereIsWaitedForABoundedTime)
{
    // The open below does not create the file, so it has to exist already.
    put("");
    const int other = ::open(QFile::encodeName(path()).constData(), O_RDWR);
    ASSERT_GE(other, 0);
    // Both opens are in this one process, so the lock must conflict between two opens of a file.
    // Classic fcntl record locks belong to the process and would let the append through.
    ASSERT_EQ(dpu::FileCalls::system().tryLock(other), 0);
    FaultyCalls calls;
    EXPECT_EQ(codeOf([&] {
                  dpu::appendDetailsLine(path(), "{}\n", calls, dpu::LockWait{std::chrono::milliseconds{200},
                                                                             std::chrono::milliseconds{50}});
              }),
              InOutError::FileLocked);
    EXPECT_EQ(calls.slept(), std::chrono::milliseconds{200});
    EXPECT_TRUE(bytes().isEmpty());
    ::close(other);
}

TEST_F(DetailsFileTest, AFailedWriteIsCutBack)
{
    const QByteArray first = dpu::toJsonLine(theory(QStringLiteral("Перший"), 12));
    put(first);
    FaultyCalls calls;
    // At most 20 bytes go out per call, so the line needs several. The first call leaves 20 bytes
    // in the file, the second fails with ENOSPC, and the final comparison shows that those 20 are
    // gone again.
    calls.limitWrites(20);
    calls.failAt(FaultyCalls::Call::Pwrite, 2, ENOSPC);
    EXPECT_EQ(codeOf([&] { dpu::appendDetailsLine(path(), first, calls); }), InOutError::DiskFull);
    EXPECT_EQ(bytes(), first);
}

#ifndef _WIN32
// POSIX only: a forked writer killed by SIGKILL.
// A writer killed halfway through its line (a power cut, the OOM killer): the
// results log written before it is whole, the reader skips the torn line and
// says where it is, and the next writer cuts it off before its own line.
TEST_F(DetailsFileTest, AWriterKilledMidLine)
{
    const QString log = m_dir.filePath(QStringLiteral("bonuses.bn"));
    put(dpu::toJsonLine(theory(QStringLiteral("Перший"), 12)));
    // Where the killed writer's line will start; the torn line's problem and the line that later
    // replaces it must both have this offset.
    const qint64 tornAt = bytes().size();
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const int status = inChild([&] {
        ResultsFile results;
        results.open(log);
        TResultRecord buffer = record(QStringLiteral("Другий"), 9);
        const std::array entries{dpu::ResultEntry{dpu::ControlKindTheory, 9}};
        dpu::appendResults(results, buffer, entries);
        FaultyCalls calls;
        calls.limitWrites(40);
        // Fires before the second piece is written, so exactly 40 bytes of the line stay. SIGKILL
        // cannot be caught, so no cleanup in the writer can run.
        calls.hookAt(FaultyCalls::Call::Pwrite, 2, [] { ::raise(SIGKILL); });
        dpu::appendDetailsLine(path(), dpu::toJsonLine(theory(QStringLiteral("Другий"), 12)), calls);
        // Reached only if the kill did not happen; the status check below would then fail.
        return 0;
    });
    ASSERT_EQ(status, 200 + SIGKILL);

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray records = f.readAll();
    ASSERT_EQ(records.size(), RecordSize);
    EXPECT_EQ(recordsIn(records)[0].traineeName(), QStringLiteral("Другий"));
    EXPECT_EQ(bytes().size(), tornAt + 40);

    dpu::DetailsRead read = dpu::readDetailsFile(path());
    ASSERT_EQ(read.lines.size(), 1);
    ASSERT_EQ(read.problems.size(), 1);
    EXPECT_EQ(read.problems[0].offset, tornAt);
    EXPECT_TRUE(read.problems[0].message.contains(QStringLiteral("неповний")));

    dpu::appendDetailsLine(path(), dpu::toJsonLine(theory(QStringLiteral("Третій"), 3)));
    read = dpu::readDetailsFile(path());
    EXPECT_TRUE(read.problems.isEmpty());
    ASSERT_EQ(read.lines.size(), 2);
    // The new line starts where the torn one did, so the 40 bytes were cut off and not merely
    // ended with a newline.
    EXPECT_EQ(read.lines[1].offset, tornAt);
    EXPECT_EQ(read.lines[1].details.name, QStringLiteral("Третій"));
}
#endif

TEST_F(DetailsFileTest, ALineThatIsNoDetailsIsSkippedWithItsOffset)
{
    const QByteArray good = dpu::toJsonLine(theory(QStringLiteral("Перший"), 12));
    put(good + "not json\n" + "\n" + "[1,2]\n" + good);
    const dpu::DetailsRead read = dpu::readDetailsFile(path());
    EXPECT_EQ(read.lines.size(), 2);
    ASSERT_EQ(read.problems.size(), 2);
    EXPECT_EQ(read.problems[0].offset, good.size());
    // "not json" and its newline take 9 bytes and the blank line one, which puts "[1,2]" at +10.
    // The blank line is passed over without a problem; valid JSON that is not an object is
    // reported.
    EXPECT_EQ(read.problems[1].offset, good.size() + 10);
    EXPECT_FALSE(dpu::readDetailsFile(m_dir.filePath(QStringLiteral("none"))).exists);
}

namespace {

// What a pupil can put where the teacher's tools read a details file: each
// read ends at once, reports the file, and loses no good line.
TEST_F(DetailsFileTest, HostileFilesAreReportedAndNeverStallTheReader)
{
    const QByteArray good = dpu::toJsonLine(theory(QStringLiteral("Перший"), 7));
    const QByteArray last = dpu::toJsonLine(theory(QStringLiteral("Останній"), 9));

#ifndef _WIN32  // a FIFO and a symbolic link to a device
    // A FIFO at the name: opened without waiting for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    dpu::DetailsRead read = dpu::readDetailsFile(path());
    EXPECT_TRUE(read.lines.isEmpty());
    ASSERT_EQ(read.problems.size(), 1);
    // The problem is with the file as a whole, so there is no byte offset to give.
    EXPECT_EQ(read.problems[0].offset, -1);
    ASSERT_TRUE(QFile::remove(path()));

    // A link to an endless device: never followed.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path()));
    read = dpu::readDetailsFile(path());
    EXPECT_TRUE(read.lines.isEmpty());
    ASSERT_EQ(read.problems.size(), 1);
    EXPECT_TRUE(read.problems[0].message.contains(QStringLiteral("посилання")));
    // Has to go before put(), whose open would follow the link and write to the device.
    ASSERT_TRUE(QFile::remove(path()));
#else
    // Declared in both branches because the checks below use it on every platform.
    dpu::DetailsRead read;
#endif

    // A 2 MiB line (a power cut's NUL bytes) between good ones: skipped and
    // reported, the lines after it read.
    put(good + QByteArray(2 << 20, '\0') + '\n' + last);
    read = dpu::readDetailsFile(path());
    ASSERT_EQ(read.lines.size(), 2);
    EXPECT_EQ(read.lines[1].details.name, QStringLiteral("Останній"));
    // The good line, then 2 << 20 = 2097152 NUL bytes and their newline, come before the last
    // line.
    EXPECT_EQ(read.lines[1].offset, good.size() + (2 << 20) + 1);
    ASSERT_EQ(read.problems.size(), 1);
    EXPECT_EQ(read.problems[0].offset, good.size());
    EXPECT_TRUE(read.problems[0].message.contains(QStringLiteral("задовгий")));
}

}  // namespace
