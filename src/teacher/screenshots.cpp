/*
 * Makes up a small class in a temporary folder, opens it in a real TeacherWindow and saves each
 * view as a PNG. The sample has result logs of two machines, details of theory attempts, a class
 * list and a copy of the question file with its pictures. All of it must be on disk before the
 * window opens it, and the views are then taken in a fixed order, because a filter set for one
 * picture stays for the next. A failed preparation ends the run, while a failed picture is only
 * reported and counted in the exit status.
 */
#include "teacher/screenshots.h"

#include "core/attempt_details.h"
#include "core/question_file.h"
#include "core/class_list.h"
#include "core/places.h"
#include "core/result_record.h"
#include "teacher/journal_view.h"
#include "teacher/question_editor.h"
#include "teacher/teacher_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

namespace dpu::teacher {

namespace {

// The kind is held by reference, so a Sample must not outlive the string it names; here samples
// live only for the call to records().
struct Sample {
    const char16_t* name;
    const char16_t* group;
    const char16_t* date;
    const QString& kind;
    int score;
};

// Builds a log in memory: each sample becomes one record's bytes, appended with nothing between
// them. The score is narrowed to one byte, so a sample has to stay within 0 to 255.
QByteArray records(std::initializer_list<Sample> samples)
{
    QByteArray bytes;
    for (const Sample& s : samples) {
        TResultRecord r;
        r.setTraineeName(QString::fromUtf16(s.name));
        r.setTraineeGroup(QString::fromUtf16(s.group));
        r.setControlDate(QString::fromUtf16(s.date));
        r.setControlKind(s.kind);
        r.Score = static_cast<std::uint8_t>(s.score);
        const ResultRecordBytes b = r.toBytes();
        bytes.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    return bytes;
}

// Replaces whatever the file held; a write that takes fewer bytes than given counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Handling one event can queue others, such as a layout that asks for a repaint, so the queue is
// run several times before a picture is taken.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

}  // namespace

int writeScreenshots(const QString& outputFolder, const QString& runFolder)
{
    // Declared before the window and so destroyed after it: the sample files exist for as long as
    // the window may read them. The folder is then removed with all its contents.
    QTemporaryDir sample;
    if (!sample.isValid() || !QDir().mkpath(outputFolder)) {
        std::fprintf(stderr, "dpu-teacher: немає куди покласти знімки: %s\n", qPrintable(outputFolder));
        return 1;
    }
    const QDir dir(sample.path());
    dir.mkpath(QStringLiteral("клас/комп1"));
    dir.mkpath(QStringLiteral("клас/комп2"));
    const QString firstLog = dir.filePath(QStringLiteral("клас/комп1/") + QLatin1String(ResultsFileName));
    bool ok = writeFile(firstLog,
                        records({{u"Петренко Іван", u"Б-11", u"01.12.2026", ControlKindTheory, 7},
                                 {u"Коваль Олена", u"А-10", u"02.12.2026", ControlKindAssembly, 5},
                                 {u"Петренко Іван", u"Б-11", u"04.12.2026", ControlKindDisassembly, 8},
                                 {u"Шевчук Марія", u"Б-11", u"04.12.2026", ControlKindTheory, 11},
                                 {u"Петренко Іван", u"Б-11", u"09.12.2026", ControlKindTheory, 11}}));
    // The second machine's log ends in a record cut short, as after a power cut.
    ok = ok && writeFile(dir.filePath(QStringLiteral("клас/комп2/") + QLatin1String(ResultsFileName)),
                         records({{u"Іваненко Петро", u"Б-11", u"05.12.2026", ControlKindDisassembly, 9},
                                  {u"Петренко Іван", u"Б-11", u"06.12.2026", ControlKindAssembly, 6},
                                  {u"Коваль Олена", u"А-10", u"08.12.2026", ControlKindTheory, 3},
                                  {u"Петренко Іван", u"Б-11", u"11.12.2026", ControlKindAssembly, 10}}) +
                             QByteArray(40, '\0'));
    // Details of the theory tests on the first machine: the questions and
    // attempts pages and the attempt review have something to show.
    const auto attempt = [](const QString& name, const QString& date, int score, QList<int> wrong, bool finished) {
        // One attempt as a line of the details file. wrong holds 0-based question indexes, and for
        // a finished attempt the score should be 12 minus their number: {0, 1, 3, 5, 8} leaves 7.
        // Name, date and score repeat those in firstLog, so that the two files tell the same
        // story.
        AttemptDetails d;
        d.name = name;
        d.group = QStringLiteral("Б-11");
        d.kind = ControlKindTheory;
        d.date = date;
        d.host = QStringLiteral("комп1");
        d.user = QStringLiteral("учень1");
        d.ended = finished ? EndedFinished : EndedAbandoned;
        d.recorded = finished;
        if (finished)
            d.records << RecordRef{ControlKindTheory, date, score};
        const QDate day = QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
        d.start = QDateTime(day, QTime(10, 5));
        // A finished attempt with a score of 7 lasts 380 + 140 = 520 seconds, from 10:05:00 to
        // 10:13:40; an abandoned one stops after 95 seconds.
        d.end = d.start.addSecs(finished ? 380 + 20 * score : 95);
        const QString questions[] = {QStringLiteral("Який калібр автомата АК-74?"),
                                     QStringLiteral("Скільки патронів уміщує магазин?"),
                                     QStringLiteral("Що роблять перед неповним розбиранням?"),
                                     QStringLiteral("Яка прицільна дальність стрільби?")};
        const QString wrongAnswers[] = {QStringLiteral("7,62 мм"), QStringLiteral("20"), QStringLiteral("Знімають магазин"),
                                        QStringLiteral("500 м")};
        for (int i = 0; i < 12; ++i) {
            AskedQuestion q;
            q.text = i < 4 ? questions[i] : QStringLiteral("Питання %1").arg(i + 1);
            // An abandoned attempt has two questions judged, a third asked but left without an
            // answer, and nine never reached.
            q.asked = finished || i < 3;
            q.judged = finished || i < 2;
            // A question that was not judged keeps right unset, so right may be read only inside
            // this branch.
            if (q.judged) {
                q.right = !wrong.contains(i);
                q.answer = *q.right ? 2 : 1;
                q.answerText = *q.right ? QStringLiteral("правильна") : (i < 4 ? wrongAnswers[i] : QStringLiteral("інша"));
            }
            d.questions << q;
        }
        return toJsonLine(d);
    };
    // The path is derived from the first log's, which ties these details to that machine's
    // results.
    ok = ok && writeFile(detailsPathFor(firstLog),
                         attempt(QStringLiteral("Петренко Іван"), QStringLiteral("01.12.2026"), 7, {0, 1, 3, 5, 8}, true) +
                             attempt(QStringLiteral("Шевчук Марія"), QStringLiteral("04.12.2026"), 11, {0}, true) +
                             attempt(QStringLiteral("Петренко Іван"), QStringLiteral("09.12.2026"), 0, {1}, false) +
                             attempt(QStringLiteral("Петренко Іван"), QStringLiteral("09.12.2026"), 11, {3}, true));
    // The group's class list: who has not made an attempt yet shows in the summary.
    ok = ok && writeClassList(dir.filePath(QStringLiteral("клас")), QStringLiteral("Б-11"),
                              {QStringLiteral("Іваненко Петро"), QStringLiteral("Петренко Іван"), QStringLiteral("Шевчук Марія"),
                               QStringLiteral("Бойко Дем'ян"), QStringLiteral("Ярема Ганна")})
                     .isEmpty();
    const QDir run(runFolder);
    // Only names found in runFolder are copied, so a missing question file is no failure here:
    // openQuestions then leaves the editor as it is.
    for (const QString& name : run.entryList({QuestionFileName, QStringLiteral("q*.bmp")}, QDir::Files))
        ok = ok && QFile::copy(run.filePath(name), dir.filePath(name));
    if (!ok) {
        std::fprintf(stderr, "dpu-teacher: не вдалося підготувати зразки в %s\n", qPrintable(sample.path()));
        return 1;
    }

    TeacherWindow window;
    // A common school screen: every page fits 1024 x 768.
    window.resize(1024, 700);
    window.openNamed({dir.filePath(QStringLiteral("клас"))});
    window.openQuestions(dir.filePath(QuestionFileName));
    window.show();
    settle();

    const QDir out(outputFolder);
    // Events are settled before each picture, so a page just switched to is laid out and filled. A
    // failure clears ok but lets the remaining pictures be made.
    const auto grab = [&](const char* name) {
        settle();
        const QString path = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "dpu-teacher: не вдалося записати %s\n", qPrintable(path));
            ok = false;
        }
    };
    JournalView* journal = window.journal();
    window.showPage(0);
    journal->showPage(JournalView::RecordsPage);
    grab("journal-records");
    // Found by its object name, so the field in JournalView must go on being called "group". The
    // filter stays on for the summary picture as well.
    journal->findChild<QLineEdit*>(QStringLiteral("group"))->setText(QStringLiteral("Б-11"));
    grab("journal-filter");
    journal->showPage(JournalView::SummaryPage);
    grab("journal-summary");
    // Cleared before the history, so that the group filter does not carry over into the remaining
    // journal pictures.
    journal->findChild<QLineEdit*>(QStringLiteral("group"))->clear();
    journal->showHistoryOf(QStringLiteral("Петренко Іван"));
    grab("journal-history");
    journal->showPage(JournalView::QuestionsPage);
    grab("journal-questions");
    journal->showPage(JournalView::AttemptsPage);
    grab("journal-attempts");
    window.showPage(1);
    window.questions()->select(1);
    grab("questions");
    return ok ? 0 : 1;
}

}  // namespace dpu::teacher
