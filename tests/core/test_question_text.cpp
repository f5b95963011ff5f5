// The question text that teachers edit: what it compiles to, what it refuses
// (naming the line, question and field), and that a text printed from records
// compiles back to the same records.

#include "core/plural.h"
#include "core/question_text.h"
#include "core/question_tool.h"

#include <gtest/gtest.h>

using dpu::parseQuestionText;

namespace {

// The first question varies the form: a byte order mark, a CRLF ending, a capital letter in a key,
// no space or two after the colon. The second varies the content: two marked answers, one of them
// the mark alone, an empty answer and an empty picture name. Tests below rely on both records, so
// a change here alters their expected line numbers, bytes and problem lists.
const char* const TwoQuestions =
    "\xEF\xBB\xBF# comment\n"
    "\n"
    "питання: Який калібр автомата АК-74?\r\n"
    "відповідь: 7,62 мм\n"
    "Відповідь:!5,45 мм\n"
    "відповідь:  9 мм \n"
    "малюнок: q02.bmp\n"
    "   # indented comment\n"
    "питання: Друге?\n"
    "відповідь: !\n"
    "відповідь: !b\n"
    "відповідь:\n"
    "малюнок: \n";

}  // namespace

TEST(QuestionText, CompilesFieldsAsWritten)
{
    const auto parsed = parseQuestionText(TwoQuestions, QStringLiteral("q.txt"));
    ASSERT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(u'\n').toStdString();
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.lines, (std::vector<int>{3, 9}));
    const auto& a = parsed.records[0];
    EXPECT_EQ(a.Question.text(), QStringLiteral("Який калібр автомата АК-74?")) << "CR of CRLF dropped";
    EXPECT_EQ(a.Answer1.text(), QStringLiteral("7,62 мм"));
    EXPECT_EQ(a.Answer2.text(), QStringLiteral("!5,45 мм")) << "key in any case, no space needed";
    EXPECT_EQ(a.Answer3.text(), QStringLiteral(" 9 мм ")) << "only one space is skipped";
    EXPECT_EQ(a.PictureFile.text(), QStringLiteral("q02.bmp"));
    EXPECT_EQ(a.Question.bytes().size(), 27) << "one Windows-1251 byte a character";
    // Compiling leaves the marks alone: a lone "!" is stored as the answer's text, and a second
    // marked answer is no error at this stage. recordProblems() is what reports them.
    EXPECT_EQ(parsed.records[1].Answer1.text(), QStringLiteral("!"));
    EXPECT_EQ(parsed.records[1].Answer3.length, 0);
}

TEST(QuestionText, RefusesWhatCannotBeStored)
{
    struct Case {
        const char* name;
        QByteArray text;
        const char* error;
    };
    // One character more than the field holds, so the limit is met exactly at its edge.
    // QByteArray(101, 'x') is 101 copies of the letter.
    const QByteArray tooLong = "питання: " + QByteArray(101, 'x') + "\n";
    // The line number in a message is the line at fault, except for an unfinished question, where
    // it is the line after the last: 3 for a text of two lines. Limits count characters of the
    // value, not UTF-8 bytes, and an answer is named with its number within the question.
    const Case cases[] = {
        {"a question of 101 characters", tooLong + "відповідь: a\nвідповідь: b\nвідповідь: c\nмалюнок: p.bmp\n",
         "q.txt:1: питання 1, питання: 101 символ, а вміщується не більше 100"},
        {"a picture name of 21 characters",
         "питання: a\nвідповідь: a\nвідповідь: b\nвідповідь: c\nмалюнок: 123456789012345678.bmp\n",
         "q.txt:5: питання 1, малюнок: 22 символи, а вміщується не більше 20"},
        {"a character missing from the code page",
         "питання: a\nвідповідь: a\nвідповідь: b ★\nвідповідь: c\nмалюнок: p.bmp\n",
         "q.txt:3: питання 1, відповідь 2: символу «★» (U+2605) немає в кодуванні Windows-1251"},
        {"a field out of order", "питання: a\nвідповідь: a\nмалюнок: p.bmp\n",
         "q.txt:3: очікується «відповідь: …», а не «малюнок: …» (кожне питання: питання, три відповіді, малюнок)"},
        {"a line that is no field", "питання: a\nA) answer\n",
         "q.txt:2: незрозумілий рядок: очікується «відповідь: …»"},
        {"an unfinished question", "питання: a\nвідповідь: a\n", "q.txt:3: питання 1 не закінчене: бракує «відповідь: …»"},
        {"a key typed with a Latin i", "питання: a\nвiдповiдь: a\n",
         "q.txt:2: незрозумілий рядок: у «вiдповiдь» латинська літера «i» замість української «і»; очікується "
         "«відповідь: …»"},
        {"an escape the text does not know", "питання: a\\q\n", "q.txt:1: питання 1, питання: незрозуміле «\\q»: "
         "зворотну риску пишуть як \\\\, керівні символи — як \\n, \\t або \\xHH (01–1F, 7F)"},
        // A whole text in Windows-1251: one message with the cure, not one a line.
        {"bytes that are not UTF-8", "# \xf2\xe5\xf1\xf2\nпитання: \xff\nвідповідь: \xe0\n",
         "q.txt:1: текст не в кодуванні UTF-8; збережіть файл у кодуванні UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseQuestionText(c.text, QStringLiteral("q.txt"));
        ASSERT_FALSE(parsed.errors.isEmpty());
        // Only the first message is compared, as one fault may bring others after it, such as a
        // question left unfinished.
        EXPECT_EQ(parsed.errors.first(), QString::fromUtf8(c.error));
    }
    // Two lines hold bytes that are not UTF-8, yet there is a single message.
    EXPECT_EQ(parseQuestionText("# \xf2\xe5\xf1\xf2\nпитання: \xff\n", QStringLiteral("q.txt")).errors.size(), 1);
}

TEST(QuestionText, PrintedRecordsCompileBack)
{
    const auto parsed = parseQuestionText(TwoQuestions, QStringLiteral("q.txt"));
    QStringList errors;
    // The printed text need not equal the source, whose comments and varied key forms are not held
    // in the records. So the test compiles the text again and compares records, byte for byte,
    // with lengths and filling included.
    const QString text = dpu::questionText(parsed.records, &errors);
    ASSERT_TRUE(errors.isEmpty());
    const auto again = parseQuestionText(text.toUtf8(), QStringLiteral("dump"));
    ASSERT_TRUE(again.errors.isEmpty()) << again.errors.join(u'\n').toStdString();
    ASSERT_EQ(again.records.size(), parsed.records.size());
    for (std::size_t i = 0; i < parsed.records.size(); ++i)
        EXPECT_EQ(again.records[i].toBytes(), parsed.records[i].toBytes()) << i;

    // Control characters and backslashes are written escaped and read back.
    auto odd = parsed.records;
    // A newline and a backslash followed by "n" stand in the same value. Doubling the backslash
    // keeps them apart: the first is written \n, the second \\n.
    odd[1].Answer2.set(u"a\nb\\n\tc\x01\x7f");
    // The value holds a real backslash followed by "x41", which would read as an escape if it were
    // not doubled. The carriage return at the end must be escaped as well, since a bare one before
    // the newline is dropped as part of CRLF.
    odd[0].Question.set(u"C:\\x41\r");
    const QString oddText = dpu::questionText(odd, &errors);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(oddText.contains(QStringLiteral("відповідь: a\\nb\\\\n\\tc\\x01\\x7F\n"))) << oddText.toStdString();
    const auto oddAgain = parseQuestionText(oddText.toUtf8(), QStringLiteral("dump"));
    ASSERT_TRUE(oddAgain.errors.isEmpty()) << oddAgain.errors.join(u'\n').toStdString();
    EXPECT_EQ(oddAgain.records[1].Answer2.text(), odd[1].Answer2.text());
    EXPECT_EQ(oddAgain.records[0].Question.text(), odd[0].Question.text());
}

TEST(QuestionText, RecordProblemsFromTheRawBytes)
{
    const auto parsed = parseQuestionText(TwoQuestions, QStringLiteral("q.txt"));
    auto bytes = parsed.records[0].toBytes();
    EXPECT_TRUE(dpu::recordProblems(bytes, 1).isEmpty());
    // Offset 202 is the length byte of answer 2 and 405 the first character of the picture name,
    // so "q02.bmp" becomes "/02.bmp". The answer keeps its "!" and is still counted as the one
    // right answer, so no complaint about marks joins the two expected problems.
    bytes[202] = static_cast<char>(150);
    bytes[405] = '/';
    // The record number in the messages is the one passed in, not something read from the bytes.
    // Every problem found is listed, in the order of the fields.
    EXPECT_EQ(dpu::recordProblems(bytes, 3),
              (QStringList{QStringLiteral("запис 3, відповідь 2: довжина 150 більша за місткість поля 100"),
                           QStringLiteral("запис 3, малюнок: «/02.bmp»: малюнок має лежати в теці програми (без «/» "
                                          "на початку і без «..»)")}));
    // Two marks, two answers empty (one of them the mark alone), a picture
    // name left empty.
    EXPECT_EQ(dpu::recordProblems(parsed.records[1].toBytes(), 2),
              (QStringList{QStringLiteral("запис 2: правильною позначено 2 відповіді, а має бути рівно одна (знак "
                                          "«!» на початку)"),
                           QStringLiteral("запис 2, відповідь 1: текст відповіді порожній"),
                           QStringLiteral("запис 2, відповідь 3: текст відповіді порожній"),
                           QStringLiteral("запис 2, малюнок: ім'я малюнка порожнє")}));
}

TEST(QuestionText, UkrainianCounts)
{
    // The last digit picks the form: 1 takes the first, 2 to 4 the second, anything else the
    // third.
    const auto answers = [](int n) {
        return dpu::countOf(n, QStringLiteral("відповідь"), QStringLiteral("відповіді"), QStringLiteral("відповідей"));
    };
    EXPECT_EQ(answers(0), QStringLiteral("0 відповідей"));
    EXPECT_EQ(answers(1), QStringLiteral("1 відповідь"));
    EXPECT_EQ(answers(2), QStringLiteral("2 відповіді"));
    EXPECT_EQ(answers(4), QStringLiteral("4 відповіді"));
    EXPECT_EQ(answers(5), QStringLiteral("5 відповідей"));
    // Numbers ending in 11 or 12 take the third form in spite of their last digit, and 111 below
    // shows that the last two digits decide, not the whole number.
    EXPECT_EQ(answers(11), QStringLiteral("11 відповідей"));
    EXPECT_EQ(answers(12), QStringLiteral("12 відповідей"));
    EXPECT_EQ(answers(21), QStringLiteral("21 відповідь"));
    EXPECT_EQ(answers(22), QStringLiteral("22 відповіді"));
    EXPECT_EQ(answers(111), QStringLiteral("111 відповідей"));
}

TEST(QuestionText, PercentSignsInNamesAndValuesStayAsWritten)
{
    // Both the file name and the value contain "%1". Filling a message with chained QString::arg()
    // calls would replace such a marker inside text already inserted, and the name or the value
    // would come out changed.
    const auto parsed = parseQuestionText("питання: 100%1 ★\n", QStringLiteral("q%1%2.txt"));
    // The star is one error and the question left without answers the other.
    ASSERT_EQ(parsed.errors.size(), 2);
    EXPECT_EQ(parsed.errors.first(),
              QStringLiteral("q%1%2.txt:1: питання 1, питання: символу «★» (U+2605) немає в кодуванні Windows-1251"));
}
