// The details logs in the teacher's window: the questions and times tables
// are dpu-journal's on the same files, one trainee's attempts are reviewed
// with the wrong answers and the right ones, and the journal page the window
// writes is byte for byte the page of dpu-journal --html.

#include "core/attempt_details.h"
#include "core/result_record.h"
#include "tools/journal/journal_cli.h"
#include "teacher/journal_view.h"
#include "teacher/teacher_window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace {

using namespace dpu;
using namespace dpu::teacher;

// The same day as the QDate in theory() and writeLog, in the text form the records take. Change
// them together, or a record and its attempt fall on different days.
const QString Day = QStringLiteral("15.12.2026");

// Builds a twelve-question attempt; wrong holds question numbers counted from 1. An unfinished
// attempt is judged on questions 1 and 2 only, so a higher number in wrong has no effect on it.
AttemptDetails theory(const QString& name, const QList<int>& wrong, bool finished)
{
    AttemptDetails d;
    d.name = name;
    d.group = QStringLiteral("Б-11");
    d.kind = ControlKindTheory;
    d.date = Day;
    d.host = QStringLiteral("комп1");
    d.user = QStringLiteral("учень1");
    d.ended = finished ? EndedFinished : EndedAbandoned;
    d.recorded = finished;
    // Only a finished attempt refers to a record, and its score follows from the wrong answers:
    // {2, 5} gives 12 - 2 = 10.
    if (finished)
        d.records << RecordRef{ControlKindTheory, Day, 12 - static_cast<int>(wrong.size())};
    // The broken-off attempt starts at 10:30, so a row showing 10:00 can only have taken its time
    // from a finished one.
    d.start = QDateTime(QDate(2026, 12, 15), QTime(10, finished ? 0 : 30));
    // 420 seconds is the 7:00 that the review test looks for.
    d.end = d.start.addSecs(finished ? 420 : 65);
    for (int i = 1; i <= 12; ++i) {
        AskedQuestion q;
        q.text = QStringLiteral("Питання %1?").arg(i);
        // Broken off, the attempt has questions 1 to 3 asked but only 1 and 2 judged: the third
        // was on screen without an answer.
        q.asked = finished || i <= 3;
        q.judged = finished || i <= 2;
        if (q.judged) {
            q.right = !wrong.contains(i);
            q.answer = q.right == true ? 1 : 2;
            // The question's number is part of the wrong answer's text, so a test can tell from
            // the text alone which question it came from.
            q.answerText = q.right == true ? QStringLiteral("так") : QStringLiteral("хибна %1").arg(i);
        }
        d.questions << q;
    }
    return d;
}

// The day the fixtures are read on: their records are dated before it, and
// the machine's clock must not decide which of them are flagged.
const QDate Today{2026, 12, 16};

class TeacherStatistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.journal()->today = Today;
        log = dir.filePath(QStringLiteral("bonuses.bn"));
        // Question 5 is wrong in both attempts that reached it, while questions 1 and 2 are each
        // wrong in one of three. That makes question 5 the hardest without a tie.
        const QList<AttemptDetails> attempts = {theory(QStringLiteral("Бойко Дем'ян"), {2, 5}, true),
                                                theory(QStringLiteral("Коваль Олена"), {5}, true),
                                                theory(QStringLiteral("Коваль Олена"), {1}, false)};
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const AttemptDetails& d : attempts) {
            // The broken-off attempt has no records, so it adds a line to the details file and
            // nothing to the log: two records against three attempts.
            for (const RecordRef& r : d.records) {
                TResultRecord rec;
                rec.setTraineeName(d.name);
                rec.setTraineeGroup(d.group);
                rec.setControlDate(r.date);
                rec.setControlKind(r.kind);
                rec.Score = static_cast<std::uint8_t>(r.score);
                const ResultRecordBytes b = rec.toBytes();
                f.write(b.data(), static_cast<qint64>(b.size()));
            }
            appendDetailsLine(detailsPathFor(log), toJsonLine(d));
        }
    }

    // dpu-journal's text table, each line's cells squeezed to single blanks.
    QStringList journalLines(const QString& option)
    {
        // Runs on the same Today as the window's journal, so both sides judge the dates alike.
        const journal::Outcome o = journal::runJournal({option, log}, Today);
        QStringList lines;
        for (const QString& line : QString::fromUtf8(o.out).split(u'\n', Qt::SkipEmptyParts))
            lines << line.simplified();
        return lines;
    }

    // Declared before the window, so it is destroyed after it: the folder outlives the window that
    // opened files in it.
    QTemporaryDir dir;
    QString log;
    TeacherWindow window;
};

TEST_F(TeacherStatistics, TablesAreThoseOfTheJournalTool)
{
    window.openNamed({log});
    JournalView* view = window.journal();
    struct Case {
        JournalView::Page page;
        const char* option;
        // The window's rows may have further cells after these; only the leading ones are
        // compared.
        int columns;  // of dpu-journal's table
    };
    for (const Case c : {Case{JournalView::QuestionsPage, "--questions", 6}, Case{JournalView::AttemptsPage, "--times", 8}}) {
        SCOPED_TRACE(c.option);
        view->showPage(c.page);
        const QStringList tool = journalLines(QString::fromLatin1(c.option));
        const QStringList rows = view->currentRows();
        // Without rows the loop below would compare nothing, and first() further down would have
        // no row to return.
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_EQ(rows.size() + 1, tool.size()) << tool.join(u'\n').toStdString();  // the tool's heading line
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = rows[r].split(u'\t').mid(0, c.columns);
            // Both sides are squeezed to single blanks, so column padding does not matter and an
            // empty cell leaves no gap in either. Row r meets the tool's line r + 1, past the
            // heading.
            EXPECT_EQ(cells.join(u' ').simplified(), tool[r + 1]);
        }
    }
    // The hardest question first, with the wrong answer chosen most.
    view->showPage(JournalView::QuestionsPage);
    const QStringList first = view->currentRows().first().split(u'\t');
    EXPECT_EQ(first[0], QStringLiteral("Питання 5?"));
    EXPECT_EQ(first.last(), QStringLiteral("хибна 5"));
    // The broken-off attempt is listed with how it ended.
    view->showPage(JournalView::AttemptsPage);
    EXPECT_TRUE(view->currentRows().join(u'\n').contains(EndedAbandoned));
}

TEST_F(TeacherStatistics, RecordsShowTheMachineAndTimeOfTheirAttempt)
{
    window.openNamed({log});
    JournalView* view = window.journal();
    view->showPage(JournalView::RecordsPage);
    const QStringList rows = view->currentRows();
    // Three attempts but two rows: this page lists records, and the broken-off attempt left none.
    ASSERT_EQ(rows.size(), 2);
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(QStringLiteral("\tкомп1-учень1\t10:00"))) << row.toStdString();
    // And in one pupil's history.
    view->showHistoryOf(QStringLiteral("Коваль Олена"));
    const QStringList history = view->currentRows();
    // This pupil has two attempts and one record; the row must carry the finished attempt's 10:00,
    // not the other's 10:30.
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].contains(QStringLiteral("\tкомп1-учень1\t10:00"))) << history[0].toStdString();
}

TEST_F(TeacherStatistics, OnePupilsAttemptsReviewed)
{
    window.openNamed({log});
    JournalView* view = window.journal();
    // Supplies the right answer for question 2 alone. Question 5 gets an empty string, so for it
    // the test checks only the wrong answer chosen.
    view->rightAnswerOf = [](const QString& question) {
        return question == QStringLiteral("Питання 2?") ? QStringLiteral("правильна друга") : QString();
    };
    view->showHistoryOf(QStringLiteral("Бойко Дем’ян"));  // another apostrophe: the same pupil
    auto* review = view->findChild<QTextBrowser*>(QStringLiteral("review"));
    ASSERT_NE(review, nullptr);
    const QString text = review->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Правильно 10 з 12"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Питання 2?")));
    EXPECT_TRUE(text.contains(QStringLiteral("відповідь учня: хибна 2; правильна: правильна друга")));
    EXPECT_TRUE(text.contains(QStringLiteral("хибна 5")));
    EXPECT_TRUE(text.contains(QStringLiteral("7:00")));  // how long it took
}

TEST_F(TeacherStatistics, PageIsTheJournalToolsPage)
{
    window.openNamed({log});
    const QString page = dir.filePath(QStringLiteral("журнал.html"));
    window.exportHtml(page);
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray mine = f.readAll();
    // With "-" as the page's name the tool's page comes back in out, to be compared without a
    // second file.
    const journal::Outcome tool = journal::runJournal({QStringLiteral("--html"), QStringLiteral("-"), log}, Today);
    // Two pages that both lacked the attempts' details would still be equal, so their heading is
    // looked for first.
    EXPECT_TRUE(mine.contains("подробиці спроб") || mine.contains("Подробиці спроб"));
    EXPECT_EQ(QString::fromUtf8(mine).toStdString(), QString::fromUtf8(tool.out).toStdString());
}

}  // namespace

// The window's summary orders one day's attempts by their starts, as
// dpu-journal's does: the afternoon's test on the first machine is the latest.
TEST(TeacherSummary, OneDaysAttemptsGoByTheirStarts)
{
    QTemporaryDir dir;
    // Writes a log of one record with its details line beside it. It reads records[0], so the
    // attempt must be a finished one. The file closes on return, before the view opens it.
    const auto writeLog = [&](const QString& name, AttemptDetails d, QTime start) {
        d.start = QDateTime(QDate(2026, 12, 15), start);
        const QString log = dir.filePath(name);
        QFile f(log);
        // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which a lambda
        // returning the log's path cannot do.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        TResultRecord rec;
        rec.setTraineeName(d.name);
        rec.setTraineeGroup(d.group);
        rec.setControlDate(d.records[0].date);
        rec.setControlKind(d.records[0].kind);
        rec.Score = static_cast<std::uint8_t>(d.records[0].score);
        const ResultRecordBytes b = rec.toBytes();
        f.write(b.data(), static_cast<qint64>(b.size()));
        appendDetailsLine(detailsPathFor(log), toJsonLine(d));
        return log;
    };
    const QString pc1 = writeLog(QStringLiteral("pc1.bn"), theory(QStringLiteral("Коваль Олена"), {1, 2, 3}, true), QTime(14, 0));
    const QString pc2 = writeLog(QStringLiteral("pc2.bn"), theory(QStringLiteral("Коваль Олена"), {1}, true), QTime(9, 0));
    JournalView view;
    view.today = Today;
    // The later attempt's log is given first, so a summary that simply kept the last one read
    // would show 11 instead of 9.
    ASSERT_TRUE(view.open({pc1, pc2}));
    const QList<journal::SummaryRow> rows = view.visibleSummary();
    // Name and group are the same in both logs, so the two machines' attempts join in one row.
    ASSERT_EQ(rows.size(), 1);
    ASSERT_TRUE(rows[0].latest[0]);
    // Three wrong answers at 14:00 give 12 - 3 = 9; the morning's attempt scored 11.
    EXPECT_EQ(rows[0].latest[0]->score, 9);
}
