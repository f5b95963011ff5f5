// The theory test: whole tests answered by clicks, the feedback word, ДАЛІ,
// the clock and its 601st tick, the ending with its message and record, and
// what a missing or short question file, a missing picture and a failed
// write leave behind. The shipped questions are shown in the window too.

#include "tests/windows/fixture.h"

#include "control/theory_test_window.h"
#include "core/question_file.h"
#include "core/result_record.h"
#include "teacher/question_preview.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

using forms::FormT;

namespace {

// The records that the first test of a run asks, in its order.
constexpr int FirstOrder[12] = {0, 3, 10, 11, 5, 8, 9, 2, 4, 6, 7, 1};

// The right answer of record r in the files made here.
int rightOf(int r)
{
    return r % 3 + 1;
}

const char* const Pictures[12] = {"q01_rifle.bmp", "q02_caliber.bmp",  "q03_magazine.bmp", "q04_range.bmp",
                                  "q05_velocity.bmp", "q06_rate.bmp",    "q07_carrier.bmp",  "q08_return.bmp",
                                  "q09_bolt.bmp",  "q10_cover.bmp",    "q11_order.bmp",    "q12_safety.bmp"};

dpu::TQuestionRecord question(int r)
{
    dpu::TQuestionRecord q;
    q.Question.set(QStringLiteral("Питання %1?").arg(r));
    for (int n = 1; n <= 3; ++n)
        q.answer(n).set(QStringLiteral("%1відповідь %2.%3").arg(n == rightOf(r) ? QStringLiteral("!") : QString()).arg(r).arg(n));
    q.PictureFile.set(QString::fromLatin1(Pictures[r]));
    return q;
}

QByteArray fileOf(const std::vector<dpu::TQuestionRecord>& records)
{
    QByteArray bytes;
    for (const auto& r : records) {
        const auto b = r.toBytes();
        bytes.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    return bytes;
}

std::vector<dpu::TQuestionRecord> twelve()
{
    std::vector<dpu::TQuestionRecord> records;
    for (int r = 0; r < 12; ++r)
        records.push_back(question(r));
    return records;
}

// The record number on the screen, from the question text.
int shownRecord()
{
    return FormT->Label1->text().mid(8).chopped(1).toInt();
}

QRadioButton* button(int n)
{
    return n == 1 ? FormT->ans1 : n == 2 ? FormT->ans2 : FormT->ans3;
}

}  // namespace

class TheoryTestTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dpu::programRandom.setSeed(0);  // as at program start
        startProgram();
        writeQuestions(fileOf(twelve()));
    }
    void TearDown() override
    {
        FormT = nullptr;
        WindowTest::TearDown();
    }

    void writeQuestions(const QByteArray& bytes)
    {
        QFile f(runFile(dpu::QuestionFileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Registers, then makes the test window without its modal loop so the
    // test can click on it and tick its clock directly.
    void openTest(const QString& name = QStringLiteral("Мельник Ірина"), const QString& group = QStringLiteral("11-А"))
    {
        whenShown(forms::FormReg, [=] {
            forms::FormReg->Edit1->setText(name);
            forms::FormReg->Edit2->setText(group);
            forms::FormReg->But_ok->click();
        });
        forms::FormReg->showModal();
        tk::Application::createForm(FormT);
        FormT->show();
    }

    // Chooses the right answer of the question on the screen, or a wrong one.
    void answer(bool right)
    {
        const int r = FormT->deck().RightAnswers[FormT->currentQuestion()];
        button(right ? r : r % 3 + 1)->click();
        FormT->but_ok->click();
    }

    std::vector<dpu::TResultRecord> records() const
    {
        const QByteArray bytes = readRunFile(QStringLiteral("bonuses.bn"));
        std::vector<dpu::TResultRecord> list;
        for (qsizetype at = 0; at + 95 <= bytes.size(); at += 95)
            list.push_back(dpu::TResultRecord::fromBytes(std::span<const char, 95>(bytes.constData() + at, 95)));
        return list;
    }

    QStringList errorTexts() const
    {
        QStringList list;
        for (const auto& e : m_errors)
            list << e.text;
        return list;
    }
};

TEST_F(TheoryTestTest, TheWindowAtItsStart)
{
    openTest();
    EXPECT_EQ(FormT->windowTitle(), QStringLiteral("ТЕСТИ"));
    EXPECT_EQ(FormT->size(), QSize(625, 542));
    EXPECT_TRUE(FormT->Timer1.enabled());
    EXPECT_EQ(FormT->Timer1.interval(), 1000);
    EXPECT_EQ(FormT->chas->maximum(), 600);
    EXPECT_EQ(FormT->answer->title(), QStringLiteral("Варіанти відповідей"));
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Звук Microsoft.wav"));
    EXPECT_EQ(shownRecord(), 0);
    EXPECT_EQ(FormT->ans1->text(), QStringLiteral("відповідь 0.1")) << "shown without its mark";
    EXPECT_EQ(FormT->ans2->text(), QStringLiteral("відповідь 0.2"));
    EXPECT_FALSE(FormT->ans1->isChecked() || FormT->ans2->isChecked() || FormT->ans3->isChecked());
    EXPECT_EQ(FormT->Image1->loadedFile(), QStringLiteral("q01_rifle.bmp"));
    // Picture and question centred on the window, at their own heights.
    EXPECT_EQ(FormT->Image1->x(), (625 - FormT->Image1->width()) / 2);
    EXPECT_EQ(FormT->Image1->y(), 40);
    EXPECT_EQ(FormT->Label1->x(), (625 - FormT->Label1->width()) / 2);
    EXPECT_EQ(FormT->Label1->y(), 286);
    EXPECT_EQ(FormT->focusWidget(), FormT->but_ok);
    EXPECT_TRUE(m_errors.empty());
}

// The teacher's preview of a question shows it as this window does: the
// picture, the question and the answers at the same places, centred alike.
TEST_F(TheoryTestTest, TheTeachersPreviewShowsAQuestionAsTheWindowDoes)
{
    openTest();
    ASSERT_EQ(shownRecord(), 0);
    dpu::teacher::QuestionPreview preview;
    preview.showQuestion(question(0), QFileInfo(runFile(dpu::QuestionFileName)).absolutePath());
    ASSERT_TRUE(preview.pictureProblem().isEmpty()) << preview.pictureProblem().toStdString();
    EXPECT_EQ(preview.size(), FormT->size());

    const QLabel* picture = nullptr;
    const QLabel* line = nullptr;
    for (const QLabel* label : preview.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            picture = label;
        else if (label->text() == FormT->Label1->text())
            line = label;
    }
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(picture->geometry(), FormT->Image1->geometry());
    EXPECT_EQ(line->geometry(), FormT->Label1->geometry());
    EXPECT_EQ(line->font().pixelSize(), FormT->Label1->font().pixelSize());

    const QList<QRadioButton*> answers = preview.findChildren<QRadioButton*>();
    ASSERT_EQ(answers.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(answers[n - 1]->geometry(), button(n)->geometry());
        EXPECT_EQ(answers[n - 1]->text(), button(n)->text());
    }
    EXPECT_EQ(preview.findChild<QGroupBox*>()->geometry(), FormT->answer->geometry());
}

// Tab and Shift+Tab stop at OK, ДАЛІ and the chosen answer only: with no
// answer chosen, at the two buttons alone.
TEST_F(TheoryTestTest, TheTabKeyStopsAtTheButtonsAndTheChosenAnswer)
{
    openTest();
    auto walk = [](Qt::KeyboardModifiers modifiers) {
        std::vector<QWidget*> stops;
        for (int press = 0; press < 4; ++press) {
            QTest::keyClick(FormT->focusWidget(), Qt::Key_Tab, modifiers);
            stops.push_back(FormT->focusWidget());
        }
        return stops;
    };
    ASSERT_EQ(FormT->focusWidget(), FormT->but_ok);
    using Stops = std::vector<QWidget*>;
    EXPECT_EQ(walk({}), Stops({FormT->but_next, FormT->but_ok, FormT->but_next, FormT->but_ok}));

    button(2)->click();
    FormT->but_ok->setFocus();
    EXPECT_EQ(walk({}), Stops({FormT->but_next, FormT->ans2, FormT->but_ok, FormT->but_next}));
    FormT->but_ok->setFocus();
    EXPECT_EQ(walk(Qt::ShiftModifier), Stops({FormT->ans2, FormT->but_next, FormT->but_ok, FormT->ans2}));

    // The choice moves: the new one is the stop.
    button(3)->click();
    FormT->but_ok->setFocus();
    EXPECT_EQ(walk({}), Stops({FormT->but_next, FormT->ans3, FormT->but_ok, FormT->but_next}));
}

TEST_F(TheoryTestTest, WholeTestsAndTheirLevels)
{
    struct Case {
        int right;
        const char* message;
    };
    const Case cases[] = {
        {12, "Високий рівень знань   ( 12 ) "}, {10, "Високий рівень знань   ( 10 ) "},
        {9, "Достатній рівень знань   ( 9 ) "}, {7, "Достатній рівень знань   ( 7 ) "},
        {6, "Середній рівень знань   ( 6 ) "},  {4, "Середній рівень знань   ( 4 ) "},
        {3, "Низький рівень знань   ( 3 ) "},   {0, "Низький рівень знань   ( 0 ) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        QFile::resize(runFile(QStringLiteral("bonuses.bn")), 0);
        m_infos.clear();
        openTest();
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(FormT->currentQuestion(), i);
            answer(i < c.right);
        }
        ASSERT_EQ(m_infos.size(), 1u);
        EXPECT_EQ(m_infos[0].caption, QStringLiteral("Information"));
        EXPECT_EQ(m_infos[0].text, QString::fromUtf8(c.message));
        const auto written = records();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].controlKind(), QStringLiteral("теорія"));
        EXPECT_EQ(written[0].Score, c.right);
        EXPECT_FALSE(FormT->isVisible()) << "the window closes itself";
        EXPECT_FALSE(FormT->Timer1.enabled());
        EXPECT_TRUE(FormT->Label3->text().isEmpty()) << "the last word is cleared by the ending";
        EXPECT_FALSE(forms::FormReg->ResultsFile.isOpen());
        EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    }
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(TheoryTestTest, TheRecordsBytes)
{
    openTest(QStringLiteral("Мельник Ірина"), QStringLiteral("11-А"));
    for (int i = 0; i < 12; ++i)
        answer(i % 2 == 0);
    const QByteArray bytes = readRunFile(QStringLiteral("bonuses.bn"));
    ASSERT_EQ(bytes.size(), 95);
    EXPECT_EQ(bytes[0], 13);
    EXPECT_EQ(bytes.mid(1, 13), dpu::toCp1251(u"Мельник Ірина"));
    EXPECT_EQ(bytes[51], 4);
    EXPECT_EQ(bytes.mid(52, 4), dpu::toCp1251(u"11-А"));
    const QString today = dpu::todayControlDateText();
    EXPECT_EQ(bytes[62], today.size());
    EXPECT_EQ(bytes.mid(63, today.size()), dpu::toCp1251(today));
    EXPECT_EQ(bytes[73], 6);
    EXPECT_EQ(bytes.mid(74, 6), QByteArray("\xF2\xE5\xEE\xF0\xB3\xFF"));  // теорія
    EXPECT_EQ(bytes[94], 6);
}

TEST_F(TheoryTestTest, JudgingAnswers)
{
    openTest();
    // OK with nothing chosen: wrong, for a question with a marked answer.
    FormT->but_ok->click();
    EXPECT_EQ(FormT->Label3->text(), QStringLiteral("НЕПРАВИЛЬНО"));
    EXPECT_EQ(FormT->Label3->x(), (633 - FormT->Label3->width()) / 2) << "centred on 633, not the window";
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("glass.wav"));
    EXPECT_EQ(FormT->rightCount(), 0);
    EXPECT_EQ(shownRecord(), 3);

    // Record 3's right answer is the first; the choice stays for the next one.
    FormT->ans1->click();
    FormT->but_ok->click();
    EXPECT_EQ(FormT->Label3->text(), QStringLiteral("ПРАВИЛЬНО"));
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("clap.wav"));
    EXPECT_EQ(FormT->rightCount(), 1);
    EXPECT_EQ(shownRecord(), 10);
    EXPECT_TRUE(FormT->ans1->isChecked());
    FormT->but_ok->click();  // record 10: answer 2 is right, 1 stays chosen
    EXPECT_EQ(FormT->Label3->text(), QStringLiteral("НЕПРАВИЛЬНО"));
    EXPECT_EQ(FormT->rightCount(), 1);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(TheoryTestTest, AQuestionWithoutAMarkCountsNothing)
{
    auto records = twelve();
    records[0].Answer1.set(u"а");  // record 0 loses its mark
    writeQuestions(fileOf(records));
    openTest();
    ASSERT_EQ(shownRecord(), 0);
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(button(n)->text().startsWith(u'!'));
    FormT->ans1->click();
    FormT->but_ok->click();
    EXPECT_TRUE(FormT->Label3->text().isEmpty()) << "no word";
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Звук Microsoft.wav")) << "no cue";
    EXPECT_EQ(FormT->rightCount(), 0);
    EXPECT_EQ(shownRecord(), 3);
}

TEST_F(TheoryTestTest, PuttingQuestionsOff)
{
    openTest();
    for (int i = 0; i < 4; ++i)
        answer(true);
    ASSERT_EQ(FormT->currentQuestion(), 4);
    ASSERT_EQ(shownRecord(), 5);
    // ДАЛІ on question 5 of 12: it goes to place 12, the former 6th comes up.
    FormT->but_next->click();
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("driveby.wav"));
    EXPECT_EQ(FormT->currentQuestion(), 4);
    EXPECT_EQ(shownRecord(), 8);
    std::vector<int> order;
    for (const auto& q : FormT->deck().Questions)
        order.push_back(q.Question.text().mid(8).chopped(1).toInt());
    EXPECT_EQ(order, (std::vector<int>{0, 3, 10, 11, 8, 9, 2, 4, 6, 7, 1, 5}));
    // The right answer moved with its question.
    EXPECT_EQ(FormT->deck().RightAnswers[11], rightOf(5));
    EXPECT_EQ(FormT->deck().RightAnswers[4], rightOf(8));

    // Eight more ДАЛІ cycle through the eight left and bring record 8 back.
    for (int k = 0; k < 8; ++k)
        FormT->but_next->click();
    EXPECT_EQ(shownRecord(), 8);
    while (FormT->currentQuestion() < 11)
        answer(true);
    // ДАЛІ on the last question shows it again, with its cue.
    const int last = shownRecord();
    forms::dpu->PlayCue(QStringLiteral("clap.wav"));
    FormT->but_next->click();
    EXPECT_EQ(shownRecord(), last);
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("driveby.wav"));
    answer(true);
    ASSERT_EQ(m_infos.size(), 1u);
    EXPECT_EQ(m_infos[0].text, QStringLiteral("Високий рівень знань   ( 12 ) ")) << "each question counted once";
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(TheoryTestTest, TheFeedbackWordLastsTwoTicks)
{
    openTest();
    FormT->Timer1.tick();  // the count before any word stops at 2
    answer(true);
    EXPECT_EQ(FormT->Test.feedbackAge(), 0);
    FormT->Timer1.tick();
    EXPECT_EQ(FormT->Label3->text(), QStringLiteral("ПРАВИЛЬНО"));
    // A new answer within that time shows its word and starts again.
    answer(false);
    EXPECT_EQ(FormT->Label3->text(), QStringLiteral("НЕПРАВИЛЬНО"));
    FormT->Timer1.tick();
    EXPECT_EQ(FormT->Label3->text(), QStringLiteral("НЕПРАВИЛЬНО"));
    FormT->Timer1.tick();
    EXPECT_TRUE(FormT->Label3->text().isEmpty());
    FormT->Timer1.tick();
    EXPECT_EQ(FormT->Test.feedbackAge(), 2);
    EXPECT_EQ(FormT->Test.ticks(), 5);
    EXPECT_EQ(FormT->chas->value(), 5);
}

TEST_F(TheoryTestTest, TheTimeRunsOutAtThe601stTick)
{
    openTest();
    answer(true);
    answer(true);
    answer(false);
    for (int t = 0; t < 600; ++t)
        FormT->Timer1.tick();
    EXPECT_EQ(FormT->chas->value(), 600) << "full since the 600th tick";
    EXPECT_TRUE(m_infos.empty());
    EXPECT_TRUE(FormT->isVisible());
    FormT->Timer1.tick();
    ASSERT_EQ(m_infos.size(), 1u);
    EXPECT_EQ(m_infos[0].text, QStringLiteral("Низький рівень знань   ( 2 ) "));
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].Score, 2);
    EXPECT_FALSE(FormT->isVisible());
    EXPECT_FALSE(FormT->Timer1.enabled());
}

TEST_F(TheoryTestTest, NoQuestionFileOrAShortOne)
{
    struct Case {
        const char* name;
        bool present;
        int records;
        const char* error;
    };
    const Case cases[] = {
        {"missing", false, 0, "File not found."},
        {"eleven and a half records", true, 11, "Read beyond end of file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::resize(runFile(QStringLiteral("bonuses.bn")), 0);
        m_errors.clear();
        m_infos.clear();
        QFile::remove(runFile(dpu::QuestionFileName));
        if (c.present)
            writeQuestions(fileOf(twelve()).left(c.records * 425 + 300));
        openTest();
        ASSERT_EQ(errorTexts(), QStringList{QString::fromUtf8(c.error)});
        // The design texts, the clock running.
        EXPECT_EQ(FormT->Label1->text(), QStringLiteral("label1"));
        EXPECT_TRUE(FormT->ans1->text().isEmpty());
        EXPECT_FALSE(FormT->Image1->hasPicture());
        EXPECT_TRUE(FormT->Timer1.enabled());
        for (int right : FormT->deck().RightAnswers)
            EXPECT_EQ(right, 0);
        // OK moves through what was loaded and gives no points; every
        // question left empty has no picture name to load.
        for (int i = 0; i < 12; ++i) {
            for (int n = 1; n <= 3; ++n)
                if (button(n)->text().startsWith(u'!'))
                    button(n)->click();
            FormT->but_ok->click();
        }
        EXPECT_TRUE(FormT->Label3->text().isEmpty());
        ASSERT_EQ(m_infos.size(), 1u);
        EXPECT_EQ(m_infos[0].text, QStringLiteral("Низький рівень знань   ( 0 ) "));
        ASSERT_EQ(records().size(), 1u) << "the record is written all the same";
        EXPECT_EQ(records()[0].Score, 0);
        for (std::size_t e = 1; e < m_errors.size(); ++e)
            EXPECT_EQ(m_errors[e].text, QStringLiteral("Unknown picture file extension (.)."));
        // Missing: eleven empty questions shown. Short: only the slot of the
        // failed read lacks its picture name.
        EXPECT_EQ(m_errors.size(), c.present ? 2u : 12u);
    }
}

TEST_F(TheoryTestTest, PicturesThatCannotBeShown)
{
    auto records = twelve();
    records[3].PictureFile.set(u"../q04_range.bmp");  // asked second
    records[10].PictureFile.set(u"/tmp/q.bmp");        // asked third
    writeQuestions(fileOf(records));
    QFile::remove(runFile(QStringLiteral("q12_safety.bmp")));  // record 11, asked fourth
    openTest();
    const QPoint firstPlace = FormT->Image1->pos();
    const int firstQuestionLeft = FormT->Label1->x();
    answer(true);
    answer(true);
    answer(true);
    EXPECT_EQ(errorTexts(), (QStringList{QStringLiteral("Cannot open file ../q04_range.bmp."),
                                         QStringLiteral("Cannot open file /tmp/q.bmp."),
                                         QStringLiteral("Cannot open file q12_safety.bmp.")}));
    // The texts are set, the first picture stays where it was, and the
    // question is not re-centred.
    EXPECT_EQ(shownRecord(), 11);
    EXPECT_EQ(FormT->ans1->text(), QStringLiteral("відповідь 11.1"));
    EXPECT_EQ(FormT->Image1->loadedFile(), QStringLiteral("q01_rifle.bmp"));
    EXPECT_EQ(FormT->Image1->pos(), firstPlace);
    EXPECT_EQ(FormT->Label1->x(), firstQuestionLeft);
    // The test goes on: the next picture loads and is centred.
    answer(true);
    EXPECT_EQ(FormT->Image1->loadedFile(), QStringLiteral("q06_rate.bmp"));
    // Centred on the outer width, frame included.
    EXPECT_EQ(FormT->Label1->x(), (FormT->frameGeometry().width() - FormT->Label1->width()) / 2);
    EXPECT_EQ(FormT->rightCount(), 4);
}

TEST_F(TheoryTestTest, AFailedWriteLeavesTheWindowOpenAndDone)
{
    openTest();
    // As when the opening at registration failed: the append opens the log
    // again, and tells why that fails.
    forms::FormReg->ResultsFile.close();
    QFile::remove(runFile(QStringLiteral("bonuses.bn")));
    for (int i = 0; i < 12; ++i)
        answer(true);
    EXPECT_EQ(m_infos.size(), 1u);
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("File not found.")});
    EXPECT_TRUE(FormT->isVisible());
    EXPECT_FALSE(FormT->Timer1.enabled());
    EXPECT_TRUE(FormT->Label3->text().isEmpty());
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    // OK and ДАЛІ do nothing more: no second count, no second ending.
    FormT->but_ok->click();
    FormT->but_next->click();
    EXPECT_EQ(FormT->rightCount(), 12);
    EXPECT_EQ(m_infos.size(), 1u);
    EXPECT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    FormT->QWidget::close();  // the close box
    EXPECT_FALSE(FormT->isVisible());
    EXPECT_TRUE(records().empty());
}

TEST_F(TheoryTestTest, TheMenuRunsTheTestAndClosingItEarlyWritesNothing)
{
    whenShown(forms::FormReg, [] { forms::FormReg->But_ok->click(); });
    bool shown = false;
    whenShown(FormT, [&] {
        shown = true;
        answer(true);
        FormT->QWidget::close();  // the close box, mid-test
    });
    forms::dpu->test->click();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(FormT->isVisible());
    EXPECT_FALSE(FormT->Timer1.enabled());
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(forms::FormReg->ResultsFile.isOpen()) << "left open for the next registration";
    EXPECT_TRUE(forms::dpu->MainTimer.enabled());
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));

    // The second test of the run has the second order.
    whenShown(forms::FormReg, [] { forms::FormReg->But_ok->click(); });
    whenShown(FormT, [&] {
        EXPECT_EQ(shownRecord(), 0);
        answer(true);
        EXPECT_EQ(shownRecord(), 7);
        FormT->QWidget::close();
    });
    forms::dpu->test->click();
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(TheoryTestTest, TheShippedQuestionsFitTheWindow)
{
    QFile::remove(runFile(dpu::QuestionFileName));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DPU_RUN_DIR "/query.tst"), runFile(dpu::QuestionFileName)));
    openTest();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(FormT->Label1->text().toStdString());
        EXPECT_GE(FormT->Label1->x(), 0) << "the question line fits";
        EXPECT_GE(FormT->Image1->x(), 0);
        EXPECT_LE(FormT->Image1->y() + FormT->Image1->height(), 286) << "the picture ends above the question";
        int marked = 0;
        for (int n = 1; n <= 3; ++n) {
            QRadioButton* b = button(n);
            EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
            EXPECT_FALSE(b->text().isEmpty());
            marked += FormT->deck().RightAnswers[FormT->currentQuestion()] == n;
        }
        EXPECT_EQ(marked, 1);
        answer(true);
    }
    ASSERT_EQ(m_infos.size(), 1u);
    EXPECT_EQ(m_infos[0].text, QStringLiteral("Високий рівень знань   ( 12 ) "));
    EXPECT_TRUE(m_errors.empty());
}
