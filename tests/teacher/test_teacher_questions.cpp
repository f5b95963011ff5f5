// The question page: room left counted in Windows-1251 bytes, characters the
// code page lacks named, the checks of the test applied to each question,
// saving through a rename with the previous file kept, and the preview laid
// out where the test window lays a question out.

#include "core/theory_test_layout.h"
#include "core/question_file.h"
#include "core/question_text.h"
#include "core/question_tool.h"
#include "teacher/question_editor.h"
#include "teacher/question_preview.h"
#include "question_cli.h"
#include "toolkit/question_picture_look.h"
#include "toolkit/question_text_fit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>

namespace {

using namespace dpu;
using namespace dpu::teacher;

// Answer n gets the leading "!" when n equals right, so right = 2 gives "відповідь 1", "!відповідь
// 2", "відповідь 3". With right = 0 no answer is marked, which is how the tests build a record
// with no right answer.
TQuestionRecord question(const QString& text, int right, const QString& picture)
{
    TQuestionRecord r;
    r.Question.set(text);
    for (int n = 1; n <= 3; ++n)
        r.answer(n).set((n == right ? QStringLiteral("!") : QString()) + QStringLiteral("відповідь %1").arg(n));
    r.PictureFile.set(picture);
    return r;
}

// A file that can't be opened reads as an empty array, the same as an empty file, so a caller that
// must tell them apart has to check the size or the existence itself.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TeacherQuestionFields, RoomLeftAndMissingCharacters)
{
    struct Case {
        QString text;
        int capacity;
        int left;
        QString missing;
    };
    // The room left is the capacity less one byte for each character: "Калібр" has 6, so 100 - 6 =
    // 94. A character outside the code page still takes a byte, as "ĳ Σ ĳ" shows with 100 - 5 =
    // 95, and is named once however often it occurs. Text over the limit gives a negative number
    // instead of stopping at zero: 101 letters in 100 bytes leave -1.
    const Case cases[] = {
        {QStringLiteral("Калібр"), 100, 94, {}},
        {QStringLiteral("Що таке «затвор»?"), 100, 83, {}},  // «» are in Windows-1251
        {QStringLiteral("Ґніт’"), 20, 15, {}},
        {QStringLiteral("ĳ Σ ĳ"), 100, 95, QStringLiteral("ĳΣ")},
        {QStringLiteral("😀"), 100, 99, QStringLiteral("😀")},  // one byte comes out of two UTF-16 units
        {QString(101, u'а'), 100, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const FieldCheck check = checkField(c.text, c.capacity);
        EXPECT_EQ(check.bytesLeft, c.left);
        EXPECT_EQ(check.missing, c.missing);
    }
}

// Each test gets its own temporary folder with one picture in it and a path for the question file.
// The file itself isn't created here: a test that needs it saves it first, so the first save in a
// test finds no previous file.
class TeacherQuestionFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The preview test expects this 40 x 30 size on screen, so change the two together.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("p.bmp")), "BMP"));
        path = dir.filePath(QuestionFileName);
    }
    std::vector<TQuestionRecord> twelve()
    {
        std::vector<TQuestionRecord> records;
        // The right answer goes round 1, 2, 3 with the index: index 0 marks answer 1, index 1
        // marks answer 2, index 3 marks answer 1 again. The editing test relies on index 1 having
        // answer 2 marked.
        for (int i = 0; i < QuestionCount; ++i)
            records.push_back(question(QStringLiteral("Питання %1").arg(i + 1), i % 3 + 1, QStringLiteral("p.bmp")));
        return records;
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(TeacherQuestionFolder, ProblemsAsTheTestReadsThem)
{
    EXPECT_TRUE(questionProblems(question(QStringLiteral("Так"), 2, QStringLiteral("p.bmp")), 1, dir.path()).isEmpty());
    struct Case {
        const char* what;
        TQuestionRecord record;
        QString expected;  // a part of the only problem
    };
    // Each record breaks one rule and keeps the others, so that a single message can be expected.
    // The picture "../p.bmp" must be reported for lying outside the folder, not as a file that is
    // missing.
    const Case cases[] = {
        {"no right answer", question(QStringLiteral("Так"), 0, QStringLiteral("p.bmp")), QStringLiteral("позначено 0")},
        {"missing picture", question(QStringLiteral("Так"), 1, QStringLiteral("none.bmp")), QStringLiteral("none.bmp")},
        {"picture outside", question(QStringLiteral("Так"), 1, QStringLiteral("../p.bmp")), QStringLiteral("теці програми")},
        {"no picture", question(QStringLiteral("Так"), 1, QString()), QStringLiteral("порожнє")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The number passed in is used to name the record in the message, hence the "запис 3"
        // expected below; it doesn't pick a record.
        const QStringList problems = questionProblems(c.record, 3, dir.path());
        // Stops here on any other count, since the lines below index the first message and an
        // empty list would be read out of range.
        ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems[0].contains(c.expected)) << problems[0].toStdString();
        EXPECT_TRUE(problems[0].startsWith(QStringLiteral("запис 3"))) << problems[0].toStdString();
    }
}

// The save refuses without a confirmation what dpu-questions check refuses.
TEST_F(TeacherQuestionFolder, FileProblemsAreThoseOfTheCheck)
{
    std::vector<TQuestionRecord> records = twelve();
    EXPECT_TRUE(fileProblems(records, dir.path()).isEmpty());
    // Index 7 is record 8 in the messages, which count from one. Dropping the last record
    // afterwards leaves it in place, so the list has two separate faults: eleven records and a
    // missing picture. The fault of the count is expected first.
    records[7].PictureFile.set(QStringLiteral("none.bmp"));
    records.pop_back();
    const QStringList problems = fileProblems(records, dir.path());
    ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("12")));
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("запис 8, малюнок")));
}

TEST_F(TeacherQuestionFolder, SaveKeepsThePreviousFileAndWritesWholeRecords)
{
    std::vector<TQuestionRecord> first = twelve();
    // An empty string returned means the file was saved; otherwise it holds the problem.
    ASSERT_TRUE(saveQuestionFile(path, first).isEmpty());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
    const QByteArray firstBytes = readAll(path);
    EXPECT_EQ(firstBytes.size(), QuestionCount * static_cast<int>(QuestionRecordSize));

    // One changed record is enough to make the new file differ from the old, so the .bak compared
    // below can only match if it holds the bytes from before this save.
    std::vector<TQuestionRecord> second = first;
    second[4].Question.set(QStringLiteral("Змінене питання"));
    ASSERT_TRUE(saveQuestionFile(path, second).isEmpty());
    EXPECT_EQ(readAll(path + QStringLiteral(".bak")), firstBytes);

    // Read back as the test reads it.
    QuestionDeck deck;
    QuestionFile file;
    loadQuestions(deck, file, path);
    bool found = false;
    // Looks through the whole deck, so the test doesn't depend on the place loadQuestions gives
    // the changed question.
    for (const TQuestionRecord& q : deck.Questions)
        found = found || q.Question.text() == QStringLiteral("Змінене питання");
    EXPECT_TRUE(found);
    QString note;
    // Three stray bytes after the last whole record must not become a record of their own: the
    // count stays the same and the note tells how many bytes were left over.
    EXPECT_EQ(recordsOf(readAll(path) + "xyz", &note).size(), static_cast<std::size_t>(QuestionCount));
    EXPECT_TRUE(note.contains(u'3'));
}

TEST_F(TeacherQuestionFolder, EditingSetsTheMarkByTheRadioButton)
{
    ASSERT_TRUE(saveQuestionFile(path, twelve()).isEmpty());
    QuestionEditor editor;
    ASSERT_TRUE(editor.openFile(path));
    // The index counts from zero, so this is the second record, whose right answer is 2.
    editor.select(1);
    auto* answer3 = editor.findChild<QLineEdit*>(QStringLiteral("answer3"));
    ASSERT_NE(answer3, nullptr);
    QRadioButton* radios[3];
    for (int i = 0; i < 3; ++i) {
        radios[i] = editor.findChild<QRadioButton*>(QStringLiteral("right%1").arg(i + 1));
        ASSERT_NE(radios[i], nullptr);
    }
    EXPECT_TRUE(radios[1]->isChecked());
    radios[2]->setChecked(true);
    answer3->setText(QStringLiteral("Нова"));
    // QLineEdit emits textEdited only for a user's edits, not for setText, so the signal is sent
    // by hand to stand for typing.
    Q_EMIT answer3->textEdited(answer3->text());
    // The mark has moved with the radio button: answer 2 lost its "!" and answer 3 gained one,
    // although the text put into its field has none.
    const TQuestionRecord& r = editor.records()[1];
    EXPECT_EQ(r.Answer2.text(), QStringLiteral("відповідь 2"));
    EXPECT_EQ(r.Answer3.text(), QStringLiteral("!Нова"));
    EXPECT_TRUE(editor.isModified());
    ASSERT_TRUE(editor.saveAs(path));
    EXPECT_TRUE(recordProblems(editor.records()[1].toBytes(), 2).isEmpty());
}

TEST_F(TeacherQuestionFolder, PreviewPutsTheQuestionWhereTheTestDoes)
{
    QuestionPreview preview;
    preview.showQuestion(question(QStringLiteral("Який калібр?"), 2, QStringLiteral("p.bmp")), dir.path());
    EXPECT_TRUE(preview.pictureProblem().isEmpty());
    EXPECT_EQ(preview.size(), theory_layout::ClientSize);
    const QList<QRadioButton*> answers = preview.findChildren<QRadioButton*>();
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0]->geometry(), theory_layout::AnswerButton1);
    EXPECT_EQ(answers[1]->text(), QStringLiteral("відповідь 2"));  // without its mark
    const QGroupBox* frame = preview.findChild<QGroupBox*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), theory_layout::AnswersFrame);
    // The picture: its own size, centred, at the test's row.
    bool pictureSeen = false;
    for (const QLabel* label : preview.findChildren<QLabel*>()) {
        // Labels that carry text have no pixmap and are passed over; pictureSeen then makes sure
        // that the loop did compare a picture and didn't pass by finding none.
        if (label->pixmap().isNull())
            continue;
        pictureSeen = true;
        EXPECT_EQ(label->geometry(), QRect((theory_layout::ClientSize.width() - 40) / 2, theory_layout::PictureArea.y(), 40, 30));
    }
    EXPECT_TRUE(pictureSeen);

    // The same preview is used again, so a problem must also appear after a question that showed
    // well.
    preview.showQuestion(question(QStringLiteral("Так"), 1, QStringLiteral("none.bmp")), dir.path());
    EXPECT_FALSE(preview.pictureProblem().isEmpty());
}

}  // namespace

namespace {

// What the test window cannot show is told before saving: an empty question
// or answer, a text wider than its line or button in the test window's own
// fonts, and a paste longer than the field.
TEST_F(TeacherQuestionFolder, WhatTheTestWindowCannotShow)
{
    struct Case {
        const char* what;
        TQuestionRecord record;
        QString expected;
    };
    TQuestionRecord emptyAnswer = question(QStringLiteral("Так?"), 1, QStringLiteral("p.bmp"));
    // Spaces alone count as an empty answer.
    emptyAnswer.Answer2.set(QStringLiteral("  "));
    const Case cases[] = {
        {"empty question", question(QString(), 1, QStringLiteral("p.bmp")), QStringLiteral("текст питання порожній")},
        {"empty answer", emptyAnswer, QStringLiteral("відповідь 2: текст відповіді порожній")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList problems = questionProblems(c.record, 1, dir.path());
        ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems[0].contains(c.expected)) << problems[0].toStdString();
    }

    QuestionPreview preview;
    preview.showQuestion(question(QStringLiteral("Калібр?"), 1, QStringLiteral("p.bmp")), dir.path());
    EXPECT_TRUE(preview.cutTexts().isEmpty());
    // Wide letters at nearly full field length overflow the line and the button, while answers 1
    // and 2 stay short and must not be named among the cut texts.
    TQuestionRecord wide = question(QString(100, u'Ш'), 1, QStringLiteral("p.bmp"));
    wide.Answer3.set(QString(99, u'Ж'));
    preview.showQuestion(wide, dir.path());
    EXPECT_EQ(preview.cutTexts(), (QStringList{QStringLiteral("Питання"), QStringLiteral("Відповідь 3")}));

    // dpu-questions check measures with the same function: the same texts
    // are its errors, named by record and field; what fits passes.
    std::vector<TQuestionRecord> records = twelve();
    wide.answer(3).set(QStringLiteral("!") + QString(98, u'Ж'));  // the right answer's mark is not shown
    // Index 4 is the fifth record, "запис 5" in the messages expected below.
    records[4] = wide;
    ASSERT_TRUE(saveQuestionFile(path, records).isEmpty());
    // Runs the check on the saved file and returns its status, with the messages it wrote in said,
    // replaced on each call. The file has to be saved before the call, since the tool reads it
    // from path.
    const auto check = [&](const TextFitter& fit, QString& said) {
        std::FILE* err = std::tmpfile();
        const int status = runQuestionTool({QStringLiteral("check"), path}, lookQuestionPicture,
                                           ::open("/dev/null", O_WRONLY | O_CLOEXEC), err, fit);
        // The tool leaves the position at the end of what it wrote; without going back, the read
        // would find nothing.
        std::rewind(err);
        char buffer[4096] = {};
        // At most 4095 bytes are read, so a longer report would be cut and the counts below could
        // miss messages.
        said = QString::fromUtf8(buffer, static_cast<qsizetype>(std::fread(buffer, 1, sizeof buffer - 1, err)));
        std::fclose(err);
        return status;
    };
    QString said;
    EXPECT_EQ(check(tk::cutQuestionFields, said), 1);
    EXPECT_EQ(said.count(QStringLiteral("не вміщується у вікні тесту")), 2) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("запис 5, питання"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("запис 5, відповідь 3"))) << said.toStdString();
    // With the short texts back in the file, the same fitter must pass it.
    ASSERT_TRUE(saveQuestionFile(path, twelve()).isEmpty());
    EXPECT_EQ(check(tk::cutQuestionFields, said), 0) << said.toStdString();

    QuestionEditor editor;
    ASSERT_TRUE(saveQuestionFile(path, twelve()).isEmpty());
    ASSERT_TRUE(editor.openFile(path));
    auto* edit = editor.findChild<QLineEdit*>(QStringLiteral("question"));
    auto* warning = editor.findChild<QLabel*>(QStringLiteral("warning"));
    ASSERT_TRUE(edit && warning);
    // The selection makes the insertion replace the old question, as a paste over it would; 140
    // letters then meet a field of 100, which keeps the first 100 and warns about the rest.
    edit->selectAll();
    edit->insert(QString(140, u'а'));
    EXPECT_EQ(edit->text().size(), 100);
    EXPECT_TRUE(warning->text().contains(QStringLiteral("задовгий"))) << warning->text().toStdString();
}

}  // namespace
