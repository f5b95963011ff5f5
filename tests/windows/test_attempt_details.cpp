// What the two controls write to the details log: a line after the records
// of a finished attempt, a "перервано" line for one closed half way, the
// questions and answers, the misses and phase times, and a details log that
// cannot be written, which leaves the records standing.

#include "tests/windows/fixture.h"

#include "control/attempt_log.h"
#include "control/practical_control_window.h"
#include "control/theory_test_window.h"
#include "core/attempt_details.h"
#include "core/practical_rules.h"
#include "core/stages.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

using forms::FormT;
using forms::ZBORKA;

namespace {

// Halves are dropped by the integer division: corners 10 and 15 give 12. With x1 <= x2 and y1 <=
// y2 the point stays inside the rectangle, so a press there can't land on a neighbour.
QPoint centre(const dpu::PartRect& r)
{
    return {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
}

}  // namespace

// Runs both controls against a made-up clock: time in the details moves when a test changes
// m_seconds, so durations can be checked to the second without waiting.
class AttemptDetailsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startProgram();
        // That a failure was told is remembered beyond one window (the two-run test below gets a
        // single box), so it is reset here or an earlier test could use up this test's box.
        forms::resetDetailsFailureShown();
        // The lambda reads m_seconds at each call, so a later change to the field is seen by a
        // window already open.
        dpu::setDetailsClock([this] { return m_start.addSecs(m_seconds); });
    }
    void TearDown() override
    {
        // The clock lambda holds this fixture's address; it is taken out before the fixture is
        // destroyed.
        dpu::setDetailsClock({});
        FormT = nullptr;
        ZBORKA = nullptr;
        WindowTest::TearDown();
    }

    // The handler is set before showModal(), which doesn't return until the form is closed by the
    // click on But_ok. Needs FormReg, which startProgram() has made.
    void registerTrainee()
    {
        whenShown(forms::FormReg, [] {
            forms::FormReg->Edit1->setText(QStringLiteral("Мельник Ірина"));
            forms::FormReg->Edit2->setText(QStringLiteral("11-А"));
            forms::FormReg->But_ok->click();
        });
        forms::FormReg->showModal();
    }

    void openTest()
    {
        registerTrainee();
        tk::Application::createForm(FormT);
        FormT->show();
    }

    // Looks up the right choice of the question now on the screen, so it works in whatever order
    // the deck was dealt. The click on but_ok moves on, so read what you need of the question
    // beforehand.
    void answer(bool right)
    {
        const int r = FormT->deck().RightAnswers[FormT->currentQuestion()];
        // The wrong choice is the next one round: 1 gives 2, 2 gives 3, 3 gives 1, so it never
        // equals r.
        const int n = right ? r : r % 3 + 1;
        (n == 1 ? FormT->ans1 : n == 2 ? FormT->ans2 : FormT->ans3)->click();
        FormT->but_ok->click();
    }

    // Reads the log back with the program's own reader and fails the test on a line it can't
    // parse. Before an attempt is written the list is expected to be empty, without problems.
    QList<dpu::DetailsLine> lines() const
    {
        const dpu::DetailsRead read = dpu::readDetailsFile(runFile(QStringLiteral("bonuses.details")));
        EXPECT_TRUE(read.problems.isEmpty());
        return read.lines;
    }

    QByteArray records() const { return readRunFile(QStringLiteral("bonuses.bn")); }

    QDateTime m_start{QDate(2026, 12, 15), QTime(9, 30)};
    int m_seconds{0};
};

// The first question is put off and so comes back last. Twelve answers at 20 seconds make 240
// seconds, and the two wrong ones, at indexes 2 and 5, leave a score of 10.
TEST_F(AttemptDetailsTest, AFinishedTestWritesItsLineAfterItsRecord)
{
    openTest();
    const QString putOff = FormT->Label1->text();
    FormT->but_next->click();
    QStringList asked;
    for (int i = 0; i < 12; ++i) {
        // Taken before answer(), which replaces the question on the screen.
        asked << FormT->Label1->text();
        m_seconds += 20;
        answer(i != 2 && i != 5);
    }
    ASSERT_FALSE(FormT->isVisible());
    // One record is 95 bytes. The check must stop the test, because the span below has a fixed
    // length and would read past a shorter file.
    ASSERT_EQ(records().size(), 95);
    const dpu::TResultRecord rec =
        dpu::TResultRecord::fromBytes(std::span<const char, 95>(records().constData(), 95));

    const auto all = lines();
    ASSERT_EQ(all.size(), 1);
    const dpu::AttemptDetails& d = all[0].details;
    // Compared with the record, not with literals: the two files must tell the same story about
    // one attempt.
    EXPECT_EQ(d.name, rec.traineeName());
    EXPECT_EQ(d.group, rec.traineeGroup());
    EXPECT_EQ(d.date, rec.controlDate());
    EXPECT_EQ(d.kind, rec.controlKind());
    EXPECT_EQ(d.ended, dpu::EndedFinished);
    EXPECT_TRUE(d.recorded);
    ASSERT_EQ(d.records.size(), 1);
    EXPECT_EQ(d.records[0].score, rec.Score);
    EXPECT_EQ(rec.Score, 10);
    EXPECT_EQ(d.seconds(), 240);
    EXPECT_EQ(d.start, m_start);
    EXPECT_FALSE(d.host.isEmpty());
    EXPECT_FALSE(d.user.isEmpty());
    EXPECT_FALSE(d.timedOut);
    ASSERT_EQ(d.questions.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(d.questions[i].text, asked[i]) << "in the order answered";
        EXPECT_TRUE(d.questions[i].judged);
        EXPECT_EQ(d.questions[i].right, i != 2 && i != 5);
        EXPECT_EQ(d.questions[i].putOff, d.questions[i].text == putOff ? 1 : 0);
        EXPECT_TRUE(d.questions[i].answer.has_value());
    }
    EXPECT_EQ(d.questions[11].text, putOff);
}

TEST_F(AttemptDetailsTest, ATestClosedAfterThreeAnswersWritesNoRecordButItsLine)
{
    openTest();
    FormT->but_next->click();
    answer(true);
    answer(false);
    for (QRadioButton* b : {FormT->ans1, FormT->ans2, FormT->ans3}) {
        // Qt won't let the checked button of an exclusive group be unchecked, so exclusiveness is
        // lifted for the moment and then restored.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    FormT->but_ok->click();  // nothing chosen: wrong
    m_seconds = 75;
    // The qualified call goes past a close() of the form's own class and arrives as a click on the
    // close box does.
    FormT->QWidget::close();

    EXPECT_TRUE(records().isEmpty());
    const auto all = lines();
    ASSERT_EQ(all.size(), 1);
    const dpu::AttemptDetails& d = all[0].details;
    EXPECT_EQ(d.ended, QStringLiteral("перервано"));
    EXPECT_FALSE(d.recorded);
    EXPECT_TRUE(d.records.isEmpty());
    EXPECT_EQ(d.name, QStringLiteral("Мельник Ірина"));
    EXPECT_EQ(d.date, dpu::todayControlDateText());
    EXPECT_EQ(d.seconds(), 75);
    // The flags add up as 0 or 1. Questions never shown are in the list too, so its size says
    // nothing about how far the trainee got.
    int judged = 0, asked = 0;
    for (const auto& q : d.questions) {
        judged += q.judged;
        asked += q.asked;
    }
    EXPECT_EQ(judged, 3);
    EXPECT_EQ(asked, 5) << "three answered, the one on the screen, the one put off";
    EXPECT_EQ(d.questions[0].right, true);
    EXPECT_EQ(d.questions[1].right, false);
    EXPECT_EQ(d.questions[2].right, false);
    // Tells "nothing chosen" from "chosen wrongly"; right is false for both.
    EXPECT_EQ(d.questions[2].answer, std::nullopt);
    EXPECT_EQ(d.questions[11].putOff, 1);
    EXPECT_TRUE(m_errors.empty());
}

// Timer ticks don't move the details clock, so it is set to 600 beforehand. An end taken after the
// result box closed would read 625.
TEST_F(AttemptDetailsTest, TheClockRunningOut)
{
    openTest();
    answer(true);
    m_seconds = 600;
    m_insideBox = [this] { m_seconds += 25; };  // the result box stays open a while
    for (int t = 0; t < 601; ++t)
        FormT->Timer1Timer();
    const auto all = lines();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].details.seconds(), 600) << "ended when the clock ran out, not when the box closed";
    EXPECT_TRUE(all[0].details.timedOut);
    EXPECT_TRUE(all[0].details.recorded);
    // Index 1 was on the screen when time ran out, so it is asked but not judged; index 2 was
    // never reached.
    EXPECT_TRUE(all[0].details.questions[1].asked);
    EXPECT_FALSE(all[0].details.questions[1].judged);
    EXPECT_FALSE(all[0].details.questions[2].asked);
}

TEST_F(AttemptDetailsTest, AFailedRecordWriteLeavesALineWithoutItsRecord)
{
    openTest();
    // As when the opening at registration failed, and the log is still away.
    forms::FormReg->ResultsFile.close();
    QFile::remove(runFile(QStringLiteral("bonuses.bn")));
    for (int i = 0; i < 12; ++i)
        answer(true);
    EXPECT_TRUE(lines().isEmpty()) << "not until the window closes";
    FormT->QWidget::close();
    const auto all = lines();
    ASSERT_EQ(all.size(), 1);
    // All twelve were answered, so the attempt counts as finished although the window had to be
    // closed from outside.
    EXPECT_EQ(all[0].details.ended, dpu::EndedFinished);
    EXPECT_FALSE(all[0].details.recorded);
    EXPECT_TRUE(all[0].details.records.isEmpty());
}

TEST_F(AttemptDetailsTest, ADetailsLogThatCannotBeWrittenIsToldOnceAndTheRecordStands)
{
    // A folder with the log's name makes opening the file for writing fail, while the record file
    // beside it is untouched.
    ASSERT_TRUE(QDir(runFile(QString())).mkdir(QStringLiteral("bonuses.details")));
    for (int run = 0; run < 2; ++run) {
        openTest();
        for (int i = 0; i < 12; ++i)
            answer(true);
        EXPECT_FALSE(FormT->isVisible());
        FormT = nullptr;
    }
    EXPECT_EQ(records().size(), 2 * 95);
    ASSERT_EQ(m_errors.size(), 1u);
    // Only the fixed part is compared; what follows the colon is left open.
    EXPECT_TRUE(m_errors[0].text.startsWith(
        QStringLiteral("Результат записано, але подробиці спроби не вдалося записати у файл bonuses.details: ")))
        << m_errors[0].text.toStdString();
}

TEST_F(AttemptDetailsTest, APracticalControlsMissesAndPhaseTimes)
{
    registerTrainee();
    tk::Application::createForm(ZBORKA);
    ZBORKA->show();
    // Sends a press without a release: the control acts on the button going down.
    auto press = [](QPoint p) { QTest::mousePress(ZBORKA->Image1, Qt::LeftButton, {}, p); };
    // Disassembly runs through stages 1 to 8, then assembly counts down from 9 to 2; reaching 1
    // means the weapon is whole again.
    while (!(ZBORKA->direction() == dpu::AssemblyPhase && ZBORKA->stage() == 1)) {
        const bool take = ZBORKA->direction() == dpu::DisassemblyPhase;
        const int stage = ZBORKA->stage();
        // Two wrong presses at disassembly stage 3 and one at assembly stage 5.
        const int wrong = take && stage == 3 ? 2 : !take && stage == 5 ? 1 : 0;
        // Rectangle 8 is wrong at disassembly stage 3, and rectangle 1 at assembly stage 5, where
        // 4 is due. The clock stands still here, so misses cost no time.
        for (int i = 0; i < wrong; ++i)
            press(centre(take ? dpu::disassemblyRect(8) : dpu::assemblyRect(1)));
        if (take && stage == 2)
            ZBORKA->Button1->click();
        // Moved before the press that ends the stage: 8 x 10 = 80 seconds for disassembly and 8 x
        // 15 = 120 for assembly.
        m_seconds += take ? 10 : 15;
        // The scores box stays open a while: no part of the attempt.
        if (!take && stage == 2)
            m_insideBox = [this] { m_seconds += 25; };
        // An assembly stage takes the rectangle one below its number: stage 9 presses 8, stage 2
        // presses 1.
        press(centre(take ? dpu::disassemblyRect(stage) : dpu::assemblyRect(stage - 1)));
    }
    ASSERT_EQ(records().size(), 2 * 95);
    const auto all = lines();
    ASSERT_EQ(all.size(), 1);
    const dpu::AttemptDetails& d = all[0].details;
    EXPECT_EQ(d.kind, dpu::PracticalKind);
    EXPECT_TRUE(d.recorded);
    ASSERT_EQ(d.records.size(), 2);
    EXPECT_EQ(d.records[0].kind, dpu::ControlKindDisassembly);
    EXPECT_EQ(d.records[0].score, 11);
    EXPECT_EQ(d.records[1].kind, dpu::ControlKindAssembly);
    EXPECT_EQ(d.records[1].score, 10);
    ASSERT_EQ(d.phases.size(), 2);
    EXPECT_EQ(d.phases[0].seconds, 80);
    EXPECT_EQ(d.phases[1].seconds, 120);
    EXPECT_EQ(d.seconds(), 80 + 120) << "the sum of the phases";
    EXPECT_TRUE(d.phases[0].safetyDone);
    EXPECT_FALSE(d.phases[1].safetyUsed);
    ASSERT_EQ(d.phases[0].stageMisses.size(), 8);
    ASSERT_EQ(d.phases[1].stageMisses.size(), 8);
    // Entries are pairs of stage and misses in the order passed. Disassembly starts at 1, so index
    // 2 is stage 3; assembly runs 9, 8, 7, 6, 5, so index 4 is stage 5.
    EXPECT_EQ(d.phases[0].stageMisses[2], (std::pair{3, 2}));
    EXPECT_EQ(d.phases[1].stageMisses[4], (std::pair{5, 1}));
    int misses = 0;
    // The total shows that no other stage was charged with a miss.
    for (const auto& phase : d.phases)
        for (const auto& [stage, n] : phase.stageMisses)
            misses += n;
    EXPECT_EQ(misses, 3);
}

TEST_F(AttemptDetailsTest, APracticalControlClosedHalfWay)
{
    registerTrainee();
    tk::Application::createForm(ZBORKA);
    ZBORKA->show();
    for (int stage = 1; stage <= 3; ++stage)
        QTest::mousePress(ZBORKA->Image1, Qt::LeftButton, {}, centre(dpu::disassemblyRect(stage)));
    ZBORKA->QWidget::close();
    EXPECT_TRUE(records().isEmpty());
    const auto all = lines();
    ASSERT_EQ(all.size(), 1);
    const dpu::AttemptDetails& d = all[0].details;
    EXPECT_EQ(d.ended, QStringLiteral("перервано"));
    ASSERT_EQ(d.phases.size(), 1);
    // A phase that wasn't completed has no time at all, rather than zero or the time so far.
    EXPECT_EQ(d.phases[0].seconds, std::nullopt);
    EXPECT_EQ(d.phases[0].stageMisses.size(), 4) << "three stages done, the fourth on the screen";
}
