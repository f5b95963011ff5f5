// dpu-questions driven in-process: what it refuses to write over, inputs that
// are no regular file, the check after a build, the exit statuses, and the
// question file check a window calls (problems by record and field).

#include "core/io_error.h"
#include "core/question_file.h"
#include "core/question_text.h"
#include "core/question_tool.h"
#include "tools/questions/question_cli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using dpu::QuestionProblem;

// A question text of count questions, each right answer the first.
QByteArray questionText(int count)
{
    QByteArray text;
    // The numbers start at 0, so record 5 of the built file holds «Питання 4?». The callers ask
    // for 12 questions where the file must be fit for a test and 6 where it must fall short.
    for (int i = 0; i < count; ++i)
        text += "питання: Питання " + QByteArray::number(i) + "?\nвідповідь: !так\nвідповідь: ні\n"
                "відповідь: можливо\nмалюнок: q.bmp\n";
    return text;
}

// Where a field (0 question, 1..3 answers, 4 picture) of record `record`
// (1-based) starts in a question file: its length byte.
qsizetype fieldAt(int record, int field)
{
    // Records lie one after another with no header, so record 3, answer 2 starts at 2 *
    // QuestionRecordSize plus the offset of field 2. The result is the length byte; the first
    // character is one further on.
    return static_cast<qsizetype>((record - 1) * dpu::QuestionRecordSize
                                  + dpu::QuestionRecordFields[static_cast<std::size_t>(field)].offset);
}

// Every picture is there and small.
dpu::PictureLook anyPicture(const QString&, const QString&) { return {QString(), QSize(100, 100)}; }

// Each test gets a fresh temporary folder, removed with the fixture, and calls the tool as a
// function, so status, output and messages can be checked without starting a process.
class QuestionTool : public testing::Test {
protected:
    struct Run {
        int status;
        QString out;
        QString err;
    };

    Run run(const QStringList& args)
    {
        std::FILE* err = std::tmpfile();
        std::FILE* out = std::tmpfile();
        // The duplicate refers to the same open file as out, position included, so what the tool
        // writes to the descriptor can be read back through the stream. Closing one of the two
        // descriptors leaves the other open.
        const int outFd = ::dup(::fileno(out));
        const int status = dpu::runQuestionTool(args, anyPicture, outFd, err);
        // Flushing comes before rewinding so that buffered messages reach the file. The stream is
        // closed at the end, which also deletes the temporary file, so each stream can be read
        // only once.
        const auto text = [](std::FILE* f) {
            std::fflush(f);
            std::rewind(f);
            QByteArray bytes;
            char buffer[4096];
            // Reading goes on until fread gives 0, so output longer than the 4096-byte buffer
            // still comes back whole.
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                bytes.append(buffer, static_cast<qsizetype>(n));
            std::fclose(f);
            // Decoding as UTF-8 suits messages and question texts. A question file sent to
            // standard output is binary and does not survive it, so such output can be tested for
            // presence but not compared byte for byte.
            return QString::fromUtf8(bytes);
        };
        return {status, text(out), text(err)};
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    void write(const char* name, const QByteArray& bytes)
    {
        // A failed ASSERT leaves only this helper, not the calling test, and needs the helper to
        // return void. The file is closed when f goes out of scope, so the bytes are on disk
        // before the tool runs.
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray read(const char* name)
    {
        QFile f(path(name));
        // A file that cannot be opened reads as empty, the same as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(QuestionTool, NeverWritesOverItsInputOrAFileOfAnotherKind)
{
    write("t.txt", questionText(12));
    ASSERT_EQ(run({"build", path("t.txt"), "-o", path("q.tst")}).status, 0);
    // These bytes serve twice: as the content of other.tst, and as the expected result when q.tst
    // is built again from the same questions.
    const QByteArray file = read("q.tst");
    write("notes.txt", "не питання\n");
    write("other.tst", file);
    struct Case {
        const char* name;
        QStringList args;
        const char* kept;  // the file that must stay as it was
    };
    const Case cases[] = {
        {"build over its own text", {"build", path("t.txt"), "-o", path("t.txt")}, "t.txt"},
        {"dump over its own file", {"dump", path("q.tst"), "-o", path("q.tst")}, "q.tst"},
        {"build over a text file", {"build", path("t.txt"), "-o", path("notes.txt")}, "notes.txt"},
        {"dump over a file that is no question text", {"dump", path("q.tst"), "-o", path("notes.txt")}, "notes.txt"},
        {"dump over a question file", {"dump", path("q.tst"), "-o", path("other.tst")}, "other.tst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kept file is read again for each case, so a refusal is judged by the bytes as well
        // as by the status and the path named in the message.
        const QByteArray before = read(c.kept);
        const Run r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(path(c.kept))) << r.err.toStdString();
        EXPECT_EQ(read(c.kept), before);
    }
    // Its own kind of output is written over; folders and devices never.
    write("t2.txt", questionText(12));
    // Here t2.txt holds the same 12 questions as t.txt, so q.tst must come out identical although
    // it is written over. The dump then replaces t2.txt, which is allowed because it already is a
    // question text.
    EXPECT_EQ(run({"build", path("t2.txt"), "-o", path("q.tst")}).status, 0);
    EXPECT_EQ(run({"dump", path("q.tst"), "-o", path("t2.txt")}).status, 0);
    EXPECT_EQ(read("q.tst"), file);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_EQ(run({"build", path("t.txt"), "-o", path("folder")}).status, 2);
    EXPECT_EQ(run({"dump", path("q.tst"), "-o", "/dev/null"}).status, 2);
    // The five are t.txt, q.tst, notes.txt, other.tst and t2.txt; the folder is not counted.
    // Hidden files are listed too, so a leftover with a leading dot would show.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5) << "no temporary file left";
}

TEST_F(QuestionTool, InputsThatAreNoRegularFileAreRefusedWithoutWaiting)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named FIFO in a folder nor /dev/zero";
#else
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never ends. A
    // tool that simply opened and read its input would hang here rather than fail an expectation.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    for (const QString& input : {path("fifo"), QStringLiteral("/dev/zero"), path("folder")})
        for (const char* command : {"check", "dump"}) {
            SCOPED_TRACE(input.toStdString() + " " + command);
            const Run r = run({command, input});
            EXPECT_EQ(r.status, 2);
            // Only the common start of the message is compared, since the words after it say what
            // the input is and differ between a FIFO, a device and a folder.
            EXPECT_TRUE(r.err.startsWith(input + QStringLiteral(": не вдається прочитати: це "))) << r.err.toStdString();
        }
    EXPECT_EQ(run({"build", path("fifo"), "-o", path("q.tst")}).status, 2);
    // The program's loading refuses it the same way, as access denied.
    dpu::QuestionDeck deck;
    dpu::QuestionFile file;
    dpu::RandomGenerator random;
    // The error code is checked as well as the type, so a plain EXPECT_THROW would not be enough.
    try {
        dpu::loadQuestions(deck, file, path("fifo"), random);
        FAIL() << "a FIFO loaded";
    } catch (const dpu::InOutError& e) {
        EXPECT_EQ(e.code(), dpu::InOutError::FileAccessDenied);
    }
#endif
}

TEST_F(QuestionTool, BuildChecksWhatItWroteAndSaysSo)
{
    write("t.txt", questionText(12));
    Run r = run({"build", path("t.txt"), "-o", path("query.tst")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("записано 12 питань у query.tst\n"));
    EXPECT_TRUE(r.err.isEmpty());

    write("six.txt", questionText(6));
    r = run({"build", path("six.txt"), "-o", path("six.tst")});
    // Status 1 means the work was done but problems were found; the refusals in the other tests
    // give 2. The six records are still on disk, with nothing before or after them.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read("six.tst").size(), 6 * static_cast<qsizetype>(dpu::QuestionRecordSize)) << "written as asked, for a later edit";
    EXPECT_TRUE(r.err.contains(QStringLiteral("у файлі 6 цілих записів, а тест читає 12"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(path("six.tst") + QStringLiteral(" записано (6 питань), але для тесту він не годиться: 1 помилка\n")))
        << r.err.toStdString();
}

TEST_F(QuestionTool, HelpAndWrongUse)
{
    Run r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_TRUE(r.out.contains(QStringLiteral("відповідь: !5,45 мм"))) << "the text format with an example";
    EXPECT_TRUE(r.out.contains(QStringLiteral("\\n — розрив рядка")));
    r = run({"frobnicate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("dpu-questions --help")));
}

// Slips on the command line make no odd files: a value that looks like an
// option, and an output named for the other kind, are refused; "-" is
// standard output.
TEST_F(QuestionTool, OptionLikeValuesAndWrongKindsOfNameAreRefused)
{
    write("t.txt", questionText(12));
    ASSERT_EQ(run({"build", path("t.txt"), "-o", path("q.tst")}).status, 0);
    // The listing is taken after q.tst is built, so the comparison below shows only files made by
    // the refused commands.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    const struct {
        QStringList args;
        const char* says;
    } slips[] = {
        {{"build", path("t.txt"), "-o", "--check"}, "«--check» схоже на параметр"},
        {{"build", path("t.txt"), "-o", "-x"}, "«-x» схоже на параметр"},
        {{"dump", "--check"}, "«--check» схоже на параметр"},
        {{"build", path("t.txt"), "-o", path("questions.txt")}, "має закінчуватися на .tst"},
        {{"dump", path("q.tst"), "-o", path("copy.TST")}, "не записується у файл .tst"},
        {{"check", "-"}, "стандартного вводу"},
    };
    for (const auto& slip : slips) {
        SCOPED_TRACE(slip.args.join(u' ').toStdString());
        const Run r = run(slip.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(slip.says))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before) << "no file made";
    // A relative name would land in the working folder, not in m_dir, so the listing above could
    // not show it.
    EXPECT_FALSE(QFile::exists(QStringLiteral("--check")));

    // "-": the file itself on standard output, the news on standard error.
    const Run built = run({"build", path("t.txt"), "-o", "-"});
    EXPECT_EQ(built.status, 0);
    EXPECT_FALSE(built.out.isEmpty()) << "the question file";
    EXPECT_TRUE(built.err.contains(QStringLiteral("записано 12 питань у стандартний вивід"))) << built.err.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("-")));
    const Run dumped = run({"dump", path("q.tst"), "-o", "-"});
    EXPECT_EQ(dumped.status, 0);
    EXPECT_TRUE(dumped.out.contains(QStringLiteral("питання:")));
}

TEST_F(QuestionTool, AFailedWriteOfStandardOutputIsNoSuccess)
{
    write("t.txt", questionText(12));
    ASSERT_EQ(run({"build", path("t.txt"), "-o", path("q.tst")}).status, 0);
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /dev/full";
#else
    // Opening /dev/full succeeds and each write to it fails for lack of space, so the error
    // appears only when the dump is written.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(dpu::runQuestionTool({"dump", path("q.tst")}, anyPicture, full, err), 2);
    std::rewind(err);
    // The buffer starts zeroed, so if nothing was printed the comparison fails on an empty string
    // instead of reading stray memory.
    char line[512] = {};
    std::fgets(line, sizeof line, err);
    std::fclose(err);
    EXPECT_STREQ(line, "Не вдалося записати стандартний вивід: на диску немає місця\n");
#endif
}

TEST_F(QuestionTool, CheckGivesProblemsByRecordAndField)
{
    const auto parsed = dpu::parseQuestionText(questionText(12), QStringLiteral("t"));
    ASSERT_TRUE(parsed.errors.isEmpty());
    QByteArray bytes;
    for (const auto& r : parsed.records) {
        const auto b = r.toBytes();
        bytes.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    // The untouched bytes must give no problems; only then can those found below be put down to
    // the four edits.
    EXPECT_TRUE(dpu::checkQuestionFile(bytes, m_dir.path(), anyPicture).isEmpty());

    bytes[fieldAt(3, 2)] = static_cast<char>(150);  // record 3, answer 2: too long
    // The 1 skips the length byte and the 3 skips «Пит», so the line break replaces the fourth
    // letter, as the expected message shows.
    bytes[fieldAt(5, 0) + 1 + 3] = '\n';            // record 5, question: a line break
    // The first character of answer 1 is its «!» mark. Overwriting it leaves the record with no
    // right answer, a problem of the whole record, reported with field -1.
    bytes[fieldAt(6, 1) + 1] = 'x';                 // record 6: no answer marked
    // The name has 5 characters, so a length of 12 takes in 7 NULs. No problem is expected for
    // record 8, because the name is cut at the first NUL.
    bytes[fieldAt(8, 4)] = 12;                      // record 8: "q.bmp" and NULs
    QString lookedAt;
    // This look records each name and folder it is asked about and reports a missing picture for
    // any name but q.bmp, so a name passed on with its NULs would add a problem to the list.
    const auto look = [&](const QString& name, const QString& folder) {
        lookedAt += name + u'@' + folder + u';';
        return name == u"q.bmp" ? dpu::PictureLook{} : dpu::PictureLook{QStringLiteral("немає"), {}};
    };
    const QList<QuestionProblem> found = dpu::checkQuestionFile(bytes, QStringLiteral("/pics"), look);
    QStringList places;
    for (const QuestionProblem& p : found)
        places << QStringLiteral("%1/%2: %3").arg(QString::number(p.record), QString::number(p.field), dpu::problemMessage(p));
    EXPECT_EQ(places,
              (QStringList{
                  QStringLiteral("3/2: запис 3, відповідь 2: довжина 150 більша за місткість поля 100"),
                  QStringLiteral("5/0: запис 5, питання: «Пит\\nння 4?»: керівний символ у тексті (програма покаже "
                                 "замість нього пробіл)"),
                  QStringLiteral("6/-1: запис 6: правильною позначено 0 відповідей, а має бути рівно одна (знак «!» на "
                                 "початку)"),
              }))
        << places.join(u'\n').toStdString();
    // One look for each of the 12 records, the damaged ones included, and each with the folder
    // given to the check.
    EXPECT_EQ(lookedAt.count(QStringLiteral("q.bmp@/pics;")), 12) << "the name ends at its NUL";
}
