// The question file: the record's bytes, the "!" marks, the generator and the
// order it gives the first tests of a run, and files that are short, long,
// missing or damaged. The record's 425 bytes and its field offsets are
// written out here on purpose, not read from core/question_record.h: the file
// format is fixed, so a change of the home must fail here.

#include "core/io_error.h"
#include "core/question_file.h"
#include "core/theory_rules.h"
#include "tests/core/results_file_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>
#ifndef _WIN32
#include <grp.h>
#include <unistd.h>
#endif

using dpu::QuestionDeck;
using dpu::QuestionFile;
using dpu::RandomGenerator;
using dpu::TQuestionRecord;

namespace {

// A field left out is set from a null QString and comes out with length 0, so a test names only
// the fields it looks at. Answers are stored as given: a "!" in front stays in the record until
// takeRightAnswerMark() removes it.
TQuestionRecord makeRecord(const QString& question, const QString& a1 = {}, const QString& a2 = {},
                           const QString& a3 = {}, const QString& picture = {})
{
    TQuestionRecord r;
    r.Question.set(question);
    r.Answer1.set(a1);
    r.Answer2.set(a2);
    r.Answer3.set(a3);
    r.PictureFile.set(picture);
    return r;
}

// A file of whole records "0", "1", ... and then extraBytes of the next one.
QByteArray numberedFile(int records, int extraBytes = 0)
{
    // With extraBytes the loop builds one whole record more and the truncate below cuts it back.
    // For 11 records and 202 extra bytes, 12 records (5100 bytes) are cut to 11 * 425 + 202 =
    // 4877.
    QByteArray bytes;
    for (int i = 0; i < records + (extraBytes > 0 ? 1 : 0); ++i) {
        const auto b = makeRecord(QString::number(i), QStringLiteral("!так"), QStringLiteral("ні"),
                                  QStringLiteral("можливо"), QStringLiteral("q.bmp"))
                           .toBytes();
        bytes.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    if (extraBytes > 0)
        bytes.truncate(records * 425 + extraBytes);
    return bytes;
}

class QuestionFileTest : public testing::Test {
protected:
    // The path is the same on each call, so a second write replaces the first file: load one
    // before writing the next. QFile closes and flushes in its destructor on return, so the loader
    // finds all the bytes on disk.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("query.tst"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Loads with a fresh generator; returns the InOutError code or 0.
    int load(const QString& path, QuestionDeck& deck)
    {
        // A new generator starts at seed 0, so each call gets the order of the first test of a
        // run. The file object stands outside the try block so that the handler can still check
        // that a failed load closed it.
        RandomGenerator random;
        QuestionFile file;
        try {
            dpu::loadQuestions(deck, file, path, random);
        } catch (const dpu::InOutError& e) {
            EXPECT_FALSE(file.isOpen());
            return e.code();
        }
        EXPECT_FALSE(file.isOpen()) << "closed once the twelve are read";
        return 0;
    }

    // Each test gets its own folder, since googletest builds a new fixture for every test; it is
    // deleted together with the fixture.
    QTemporaryDir m_dir;
};

// Turns the questions back into the record numbers that numberedFile() wrote, slot by slot. An
// empty question would also read as 0, because toInt() gives 0 on failure, so the result means
// something only after a full load.
std::vector<int> order(const QuestionDeck& deck)
{
    std::vector<int> out;
    for (const auto& q : deck.Questions)
        out.push_back(q.Question.text().toInt());
    return out;
}

}  // namespace

TEST(QuestionRecord, BytesAtTheirOffsets)
{
    const auto r = makeRecord(QStringLiteral("Калібр?"), QStringLiteral("!5,45"), QStringLiteral("7,62"),
                              QStringLiteral("9"), QStringLiteral("q02.bmp"));
    // Each text field is a length byte and 100 characters, 101 bytes in all, so the fields begin
    // at 0, 101, 202 and 303. The picture begins at 404 with 20 characters after its length: 4 *
    // 101 + 21 = 425.
    const auto b = r.toBytes();
    ASSERT_EQ(b.size(), 425u);
    EXPECT_EQ(b[0], 7);
    EXPECT_EQ(QByteArray(b.data() + 1, 7), dpu::toCp1251(u"Калібр?"));
    EXPECT_EQ(b[101], 5);
    EXPECT_EQ(QByteArray(b.data() + 102, 5), QByteArray("!5,45"));
    EXPECT_EQ(b[202], 4);
    EXPECT_EQ(b[303], 1);
    EXPECT_EQ(b[304], '9');
    EXPECT_EQ(b[404], 7);
    EXPECT_EQ(QByteArray(b.data() + 405, 7), QByteArray("q02.bmp"));
    const auto back = TQuestionRecord::fromBytes(b);
    EXPECT_EQ(back.toBytes(), b);
}

TEST(QuestionRecord, LengthBeyondCapacityIsCutToItAndAFieldEndsAtItsFirstNul)
{
    // Lengths beyond the field, or beyond what was written: the zero filling
    // is never shown, and a picture name stays the name of its file.
    auto b = makeRecord(QStringLiteral("x"), QStringLiteral("!так"), {}, {}, QStringLiteral("q10_cover.bmp")).toBytes();
    // The casts are needed because char may be signed: 255 is then held as -1 and must be read
    // back as an unsigned length. 255 and 200 exceed their fields (100 and 20), while 60 fits its
    // field but runs past the four characters written.
    b[0] = static_cast<char>(255);
    b[101] = static_cast<char>(60);
    b[404] = static_cast<char>(200);
    auto r = TQuestionRecord::fromBytes(b);
    EXPECT_EQ(r.Question.text(), QStringLiteral("x"));
    EXPECT_EQ(r.Answer1.text(), QStringLiteral("!так"));
    EXPECT_EQ(r.PictureFile.text(), QStringLiteral("q10_cover.bmp"));
    // Full fields with no NUL: cut to the capacity.
    std::fill(b.begin() + 1, b.begin() + 101, 'a');
    // The length bytes 255 and 200 set above are still in place. With the filling gone there is no
    // NUL to stop at, so only the capacity keeps the picture name from running past the end of the
    // record.
    std::fill(b.begin() + 405, b.end(), 'p');
    r = TQuestionRecord::fromBytes(b);
    EXPECT_EQ(r.Question.text().size(), 100);
    EXPECT_EQ(r.PictureFile.text().size(), 20);
}

TEST(QuestionRecord, RightAnswerMarks)
{
    struct Case {
        const char* name;
        const char* a1;
        const char* a2;
        const char* a3;
        int right;
        const char* shown1;
        const char* shown2;
        const char* shown3;
    };
    // The lowest marked answer wins and only its mark is removed: "!a", "!b" gives 1 and leaves
    // "!b" as it is. A mark counts only as the very first character, so "b ! " and " !c" give 0
    // and stay unchanged.
    const Case cases[] = {
        {"first and second marked", "!a", "!b", "c", 1, "a", "!b", "c"},
        {"only the third", "a", "b", "!c", 3, "a", "b", "c"},
        {"the second", "a", "!b", "!c", 2, "a", "b", "!c"},
        {"a mark alone", "!", "b", "c", 1, "", "b", "c"},
        {"none", "a", "b ! ", " !c", 0, "a", "b ! ", " !c"},
        {"empty answers", "", "", "", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = makeRecord(QStringLiteral("?"), QString::fromUtf8(c.a1), QString::fromUtf8(c.a2),
                            QString::fromUtf8(c.a3));
        // The call changes r in place, so the texts below must be compared after it.
        EXPECT_EQ(dpu::takeRightAnswerMark(r), c.right);
        EXPECT_EQ(r.Answer1.text(), QString::fromUtf8(c.shown1));
        EXPECT_EQ(r.Answer2.text(), QString::fromUtf8(c.shown2));
        EXPECT_EQ(r.Answer3.text(), QString::fromUtf8(c.shown3));
    }
}

TEST(RandomGenerator, FirstDraws)
{
    RandomGenerator random;
    EXPECT_EQ(random.seed(), 0u);
    // Each draw first steps the seed to seed * 134775813 + 1 modulo 2^32, then returns the high
    // half of seed * limit. From 0 the seed becomes 1, and 11 * 1 / 2^32 rounds down to 0.
    EXPECT_EQ(random.drawBelow(11), 0u);
    EXPECT_EQ(random.seed(), 1u);
    EXPECT_EQ(random.drawBelow(0), 0u) << "below 0 gives 0";
    EXPECT_EQ(random.seed(), 134775814u) << "and still advances";
    // (134775814 * 134775813 + 1) mod 2^32, and 10 * that / 2^32.
    EXPECT_EQ(random.drawBelow(10), 8u);
    EXPECT_EQ(random.seed(), 3698175007u);
    // The seed steps to 4160191484. Multiplied by 2^32 - 1 and divided by 2^32, that is just under
    // 4160191484 and rounds down to 4160191483. A product kept to 32 bits would lose the high half
    // that forms the result.
    random.setSeed(0xFFFFFFFFu);
    EXPECT_EQ(random.drawBelow(0xFFFFFFFFu), 4160191483u) << "the full 64-bit product";
}

TEST_F(QuestionFileTest, TheFirstTwoTestsOfARun)
{
    const QString path = write(numberedFile(12));
    // One generator serves both loads. Its seed carries over from the first, which is why the same
    // file comes out in another order the second time.
    RandomGenerator random;  // as at program start
    QuestionFile file;
    QuestionDeck first;
    dpu::loadQuestions(first, file, path, random);
    EXPECT_EQ(order(first), (std::vector<int>{0, 3, 10, 11, 5, 8, 9, 2, 4, 6, 7, 1}));
    QuestionDeck second;
    dpu::loadQuestions(second, file, path, random);
    EXPECT_EQ(order(second), (std::vector<int>{0, 7, 3, 6, 9, 11, 4, 8, 1, 10, 5, 2}));
    EXPECT_EQ(second.PoolTop, -1);
    EXPECT_EQ(second.DrawnPos, 0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(second.RightAnswers[i], 1);
        EXPECT_EQ(second.Questions[i].Answer1.text(), QStringLiteral("так"));
    }
}

TEST_F(QuestionFileTest, TwentyRecordsGiveTheSameTwelve)
{
    // Both loads start from a fresh generator, so only the eight additional records could make the
    // orders differ.
    QuestionDeck twelve, twenty;
    ASSERT_EQ(load(write(numberedFile(12)), twelve), 0);
    ASSERT_EQ(load(write(numberedFile(20)), twenty), 0);
    EXPECT_EQ(order(twelve), order(twenty));
}

TEST_F(QuestionFileTest, ShortFilesFailAtTheTwelfthRead)
{
    struct Case {
        const char* name;
        int extraBytes;
    };
    // 202 bytes hold exactly the question (0 to 100) and the first answer (101 to 201) of the
    // twelfth record. The first byte missing is the length of answer 2.
    for (const Case c : {Case{"eleven records", 0}, Case{"eleven and a part", 202}}) {
        SCOPED_TRACE(c.name);
        QuestionDeck deck;
        EXPECT_EQ(load(write(numberedFile(11, c.extraBytes)), deck), 100);
        // The first test puts record 11, the twelfth read, into slot 3.
        for (int slot : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11})
            EXPECT_FALSE(deck.Questions[slot].Question.text().isEmpty()) << slot;
        if (c.extraBytes > 0) {
            EXPECT_EQ(deck.Questions[3].Question.text(), QStringLiteral("11")) << "the part that was there";
            EXPECT_EQ(deck.Questions[3].Answer1.text(), QStringLiteral("!так"));
            EXPECT_EQ(deck.Questions[3].Answer2.length, 0) << "beyond the end stays empty";
        } else {
            EXPECT_EQ(deck.Questions[3].Question.length, 0);
        }
        for (auto right : deck.RightAnswers)
            EXPECT_EQ(right, 0) << "no marks after a failed load";
        // The answer still carries its "!", as the marks are not taken off when a read fails.
        EXPECT_TRUE(deck.Questions[0].Answer1.text().startsWith(u'!'));
    }
}

TEST_F(QuestionFileTest, MissingAndReadOnlyFiles)
{
    QuestionDeck deck;
    EXPECT_EQ(load(m_dir.filePath(QStringLiteral("none.tst")), deck), 2);
    EXPECT_EQ(dpu::InOutError::messageFor(100), "Read beyond end of file");
#ifndef _WIN32
    // POSIX only: modes, and "nobody" in a forked child. Windows' read-only
    // attribute would stand in, but wine run as root writes through it.
    const QString path = write(numberedFile(12));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // QTemporaryDir makes a folder only its owner can enter. Others need read and execute here, or
    // "nobody" would fail on the folder instead of the file. The owner keeps write permission so
    // that the folder can be removed afterwards.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                        QFileDevice::ExeOther));
    if (!logtest::nobodyCanReach(m_dir.path()))
        GTEST_SKIP() << "\"nobody\" cannot reach the temporary folder here (a top folder of mode 0700)";
    // Root writes through a read-only mode, so the load is tried as "nobody".
    const int code = logtest::inChild([&] {
        // The user id goes last: once root is given up, setgroups() and setgid() would be refused.
        // 97 tells a failed switch apart from the load codes expected here. A run that is not root
        // skips the switch, since the file mode already binds it.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 97;
        QuestionDeck childDeck;
        return load(path, childDeck);
    });
    // Being readable is not enough: a file that cannot be written fails to load with code 5.
    EXPECT_EQ(code, 5);
#endif
}

TEST(TheoryRules, LevelsAndMessage)
{
    // Both ends of each band are listed, 0 to 3, 4 to 6, 7 to 9 and 10 to 12, so a limit moved by
    // one fails here.
    const std::pair<int, const char*> levels[] = {
        {0, "Низький рівень знань"},    {3, "Низький рівень знань"},    {4, "Середній рівень знань"},
        {6, "Середній рівень знань"},   {7, "Достатній рівень знань"},  {9, "Достатній рівень знань"},
        {10, "Високий рівень знань"},   {12, "Високий рівень знань"},
    };
    for (const auto& [score, text] : levels)
        EXPECT_EQ(dpu::theoryLevelText(score), QString::fromUtf8(text)) << score;
    EXPECT_EQ(dpu::theoryResultMessage(7), QStringLiteral("Достатній рівень знань   ( 7 ) "));
    EXPECT_EQ(dpu::theoryResultMessage(12), QStringLiteral("Високий рівень знань   ( 12 ) "));
}

TEST(TheoryRules, PictureNamesStayInTheCurrentFolder)
{
    // Two dots are refused only as a whole path component; inside a name, as in "..q.bmp", they
    // are ordinary characters. An empty name passes.
    for (const char* ok : {"q01.bmp", "pics/q01.bmp", "..q.bmp", "a..b.bmp", "", "x/./y.bmp"})
        EXPECT_TRUE(dpu::isNameInsideCurrentFolder(QString::fromUtf8(ok))) << ok;
    // "a/.." is refused although it leads back to the current folder: any ".." component is
    // enough, wherever the path would end up.
    for (const char* refused : {"/etc/passwd", "../q.bmp", "pics/../../q.bmp", "..", "a/.."})
        EXPECT_FALSE(dpu::isNameInsideCurrentFolder(QString::fromUtf8(refused))) << refused;
    // The explicit length 6 keeps the NUL and what follows it inside the view. System calls end a
    // path at the first NUL, so such a name would stand for the file "q".
    EXPECT_FALSE(dpu::isNameInsideCurrentFolder(QStringView(u"q\0.bmp", 6)));
}
