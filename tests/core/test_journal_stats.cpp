// The statistics dpu-journal draws from the details logs: questions hardest
// first, the times of each attempt, attempts without a score listed apart,
// the register's extra sections, and old logs without details as before.

#include "core/attempt_details.h"
#include "tools/journal/journal_cli.h"
#include "journal/journal_stats.h"
#include "core/results_file.h"
#include "result_record_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>

using namespace dpu::journal;
using dpu::AttemptDetails;

namespace {

// The same day as the QDate(2026, 12, 15) used for the attempts' starts and in run(). The text
// form goes into the records and the QDate into the starts, so a change to one has to be made to
// the others.
const QString Date = QStringLiteral("15.12.2026");

// A theory test of twelve questions "П1?".."П12?": `wrong` answered wrong,
// `unanswered` shown but not answered, the rest right (answered ones only up
// to `answered`).
AttemptDetails theory(const QString& name, const QString& group, QList<int> wrong, int answered = 12,
                      int score = -1)
{
    AttemptDetails d;
    d.name = name;
    d.group = group;
    d.kind = dpu::ControlKindTheory;
    d.date = Date;
    // Anything short of twelve answers makes the attempt abandoned, unrecorded and without a
    // RecordRef, so appendAttempt() writes a details line for it but nothing to the results log.
    d.ended = answered == 12 ? dpu::EndedFinished : dpu::EndedAbandoned;
    d.recorded = answered == 12;
    // The default score of -1 means "count it": twelve less the wrong ones, so wrong {3, 7} gives
    // 10.
    if (d.recorded)
        d.records << dpu::RecordRef{dpu::ControlKindTheory, Date, score < 0 ? 12 - int(wrong.size()) : score};
    d.start = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    // One extra second for a wrong answer gives attempts different lengths: wrong {1, 2} lasts 302
    // s and a faultless one 300 s, which the tests of --times rely on.
    d.end = d.start.addSecs(300 + int(wrong.size()));
    for (int i = 1; i <= 12; ++i) {
        dpu::AskedQuestion q;
        q.text = QStringLiteral("П%1?").arg(i);
        // The question after the last answered one counts as shown. With answered = 2, П1 and П2
        // are judged, П3 is asked but not judged, and П4 to П12 are neither. With answered = 12 no
        // question is left over as shown but unanswered.
        q.asked = i <= answered + 1 && i <= 12;
        q.judged = i <= answered;
        if (q.judged) {
            q.right = !wrong.contains(i);
            q.answer = 1;
        }
        d.questions << q;
    }
    return d;
}

// A finished practical attempt whose two phases last `take` and `put` seconds. Unlike theory(), it
// takes no score: the two marks are fixed.
AttemptDetails practical(const QString& name, const QString& group, int take, int put)
{
    AttemptDetails d;
    d.name = name;
    d.group = group;
    d.kind = dpu::PracticalKind;
    d.date = Date;
    d.ended = dpu::EndedFinished;
    d.recorded = true;
    // One practical attempt makes two records in the results log, one for each phase, but a single
    // line in the details log.
    d.records << dpu::RecordRef{dpu::ControlKindDisassembly, Date, 12} << dpu::RecordRef{dpu::ControlKindAssembly, Date, 11};
    d.start = QDateTime(QDate(2026, 12, 15), QTime(11, 0));
    // The whole time is the sum of the phases, so 95 and 130 give 225 s. The at() lambda further
    // down replaces this end, and there the sum no longer holds.
    d.end = d.start.addSecs(take + put);
    d.phases << dpu::PhaseDetails{dpu::ControlKindDisassembly, take, {{1, 0}}, true, true}
             << dpu::PhaseDetails{dpu::ControlKindAssembly, put, {{9, 2}}, true, false};
    return d;
}

// Gives a test its own temporary directory, so log names can repeat between tests. The usual
// course is logs() to write the files, appendAttempt() or a direct write to add to them, then
// run() on the paths, with checks on the exit code, output and error text it returns.
class JournalStatsTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The results log with the records of the finished attempts, written as
    // the program writes them, then the details log beside it.
    QString logs(const QString& name, const QList<AttemptDetails>& attempts, bool withDetails = true)
    {
        // The results log is first created empty, in a scope of its own so that the handle is
        // closed before ResultsFile opens the same path. It therefore exists even when no attempt
        // in the list has a record.
        const QString p = path(name);
        {
            QFile f{p};
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Attempts land in the logs in the order of the list, which lets a test choose an order
        // unlike the one it expects in the output.
        for (const AttemptDetails& d : attempts)
            appendAttempt(p, d, withDetails);
        return p;
    }

    // One more attempt at the end of both logs, as the program adds it.
    void appendAttempt(const QString& log, const AttemptDetails& d, bool withDetails = true)
    {
        dpu::ResultsFile file;
        file.open(log);
        // Goes by the records, not by `recorded`: an attempt broken off has none, so the loop
        // writes nothing for it.
        for (const dpu::RecordRef& r : d.records)
            file.write(recordtest::resultRecord(d.name, d.group, r.date, r.kind, r.score));
        // The records are written and the file closed before the details line is added, so the
        // order on disk is record first, details second.
        file.close();
        if (withDetails)
            dpu::appendDetailsLine(dpu::detailsPathFor(log), dpu::toJsonLine(d));
    }

    // The date passed in is fixed, so a run gets the same one whatever the machine's clock says.
    Outcome run(QStringList args) { return runJournal(args, QDate{2026, 12, 15}); }

    QTemporaryDir m_dir;
};

// Splits CSV output into lines, header first, so n rows give n + 1 lines. It also checks the form:
// a UTF-8 byte order mark of three bytes at the start and CRLF after the last line. That closing
// CRLF makes split() yield an empty last piece, which is checked and dropped. A quoted field
// holding a line break would be split too.
QStringList csvLines(const QByteArray& csv)
{
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString());
    return lines;
}

}  // namespace

TEST_F(JournalStatsTest, QuestionsHardestFirst)
{
    const QString log = logs(QStringLiteral("bonuses.bn"),
                             {theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-11"), {3, 7}),
                              theory(QStringLiteral("Бойко"), QStringLiteral("Б-11"), {7}),
                              theory(QStringLiteral("Вовк"), QStringLiteral("Б-12"), {5}),
                              // broken off after 2 answers: П3 shown, not answered
                              theory(QStringLiteral("Гнатюк"), QStringLiteral("Б-11"), {}, 2)});
    const Outcome out = run({QStringLiteral("--questions"), QStringLiteral("--csv"), log});
    EXPECT_EQ(out.exitCode, 0) << out.err.constData();
    const QStringList lines = csvLines(out.out);
    // The header and one line for each of the twelve questions, whether or not anyone got them
    // wrong.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("питання,задано,правильно,неправильно,без відповіді"));
    // Asked three times, not four, because the broken-off test never reached П7; wrong for two of
    // those three.
    EXPECT_EQ(lines[1], QStringLiteral("П7?,3,1,2,0"));
    // П5 and П3 both have one wrong answer, but П5 was asked three times and П3 four, so 1/3
    // stands before 1/4. Neither the count of wrong answers nor the text alone would give this
    // order.
    EXPECT_EQ(lines[2], QStringLiteral("П5?,3,2,1,0"));
    // The broken-off test adds to "asked" and to "unanswered" but not to "wrong": 4 asked = 2
    // right + 1 wrong + 1 without an answer.
    EXPECT_EQ(lines[3], QStringLiteral("П3?,4,2,1,1"));
    // Among the questions nobody got wrong, those asked four times come before those asked three
    // times.
    EXPECT_EQ(lines[4], QStringLiteral("П1?,4,4,0,0"));
    // Equal counts are ordered by text, not by number: "П9?" sorts after "П12?", so it is the last
    // line.
    EXPECT_EQ(lines.last(), QStringLiteral("П9?,3,3,0,0"));

    // Every filter applies; JSON carries the same counts.
    const Outcome group = run({QStringLiteral("--questions"), QStringLiteral("--json"), QStringLiteral("--group"),
                               QStringLiteral("б-12"), log});
    // The group is given as "б-12" and still finds "Б-12", so letter case does not matter in the
    // filter. Only one test is left, and its single wrong answer, П5, leads the list.
    const QJsonArray rows = QJsonDocument::fromJson(group.out).object()[u"questions"].toArray();
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[0].toObject()[u"question"].toString(), QStringLiteral("П5?"));
    EXPECT_EQ(rows[0].toObject()[u"wrong"].toInt(), 1);
    // These logs hold theory only, so this kind leaves no questions. The output is compared with
    // the formatter's own result for an empty list, which keeps the wording of the empty table out
    // of this test.
    EXPECT_EQ(run({QStringLiteral("--questions"), QStringLiteral("--kind"), QStringLiteral("збирання"), log}).out,
              formatQuestionsTable({}).toUtf8());
}

TEST_F(JournalStatsTest, AbandonedAndUnrecordedAttemptsAreListedApartAndNeverScored)
{
    // Built as finished and recorded, with a RecordRef inside. It is not passed to logs(), so the
    // only sign of the loss is that the results log has no record to match its details line.
    AttemptDetails lost = theory(QStringLiteral("Дяченко"), QStringLiteral("Б-11"), {1});
    const QString log = logs(QStringLiteral("bonuses.bn"),
                             {theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-11"), {}),
                              theory(QStringLiteral("Гнатюк"), QStringLiteral("Б-11"), {}, 3)});
    // A details line whose record never reached the log (its write failed).
    dpu::appendDetailsLine(dpu::detailsPathFor(log), dpu::toJsonLine(lost));

    const Outcome table = run({log});
    EXPECT_EQ(table.exitCode, 0);
    const QString text = QString::fromUtf8(table.out);
    // The heading cuts the output in two: scores before it, attempts without a score after it. The
    // ASSERT is needed because with -1 the left() and mid() below would both return the whole
    // text, and the checks would mean nothing.
    const qsizetype apart = text.indexOf(QStringLiteral("Спроби без балу"));
    ASSERT_GT(apart, 0);
    EXPECT_EQ(text.left(apart).count(QStringLiteral("теорія")), 1) << "one record only among the scores";
    EXPECT_TRUE(text.mid(apart).contains(QStringLiteral("перервано")));
    // Counts the answers given, not the questions shown: the fourth question was on the screen
    // too.
    EXPECT_TRUE(text.mid(apart).contains(QStringLiteral("відповідей: 3")));
    EXPECT_TRUE(text.mid(apart).contains(QStringLiteral("Дяченко")));
    EXPECT_TRUE(text.mid(apart).contains(QStringLiteral("без запису")));
    EXPECT_FALSE(text.mid(apart).contains(QStringLiteral("Андрієнко")));

    // The summary and the CSV of records know only the record.
    const QStringList records = csvLines(run({QStringLiteral("--csv"), log}).out);
    // The header and the one record of Андрієнко.
    EXPECT_EQ(records.size(), 2);
    const QString summary = QString::fromUtf8(run({QStringLiteral("--summary"), log}).out);
    EXPECT_TRUE(summary.contains(QStringLiteral("Андрієнко")));
    EXPECT_FALSE(summary.contains(QStringLiteral("Гнатюк")));
    EXPECT_FALSE(summary.contains(QStringLiteral("Дяченко")));
}

TEST_F(JournalStatsTest, OldLogsWithoutDetailsGiveWhatTheyGaveBefore)
{
    const QString withDetails = logs(QStringLiteral("a.bn"), {theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-11"), {2})});
    const QString without = logs(QStringLiteral("b.bn"), {theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-11"), {2})}, false);
    // Leaves two logs with the same records, one whose details file is gone and one that never had
    // any. Both must read alike.
    QFile::remove(dpu::detailsPathFor(withDetails));
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("--csv")}, QStringList{QStringLiteral("--json")},
                                    QStringList{QStringLiteral("--summary")}}) {
        const Outcome a = run(args + QStringList{withDetails});
        const Outcome b = run(args + QStringList{without});
        EXPECT_EQ(a.exitCode, 0);
        EXPECT_TRUE(a.err.isEmpty());
        // The outputs may name the log they came from, so that name is made equal before the
        // comparison.
        EXPECT_EQ(QString::fromUtf8(a.out).replace(QStringLiteral("a.bn"), QStringLiteral("b.bn")),
                  QString::fromUtf8(b.out));
    }
    // Without details --questions has nothing to count and gives the header alone.
    EXPECT_EQ(csvLines(run({QStringLiteral("--questions"), QStringLiteral("--csv"), without}).out).size(), 1);
}

TEST_F(JournalStatsTest, ATornLastDetailsLineIsSkippedWithItsOffset)
{
    const QString log = logs(QStringLiteral("bonuses.bn"), {theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-11"), {2})});
    const QString details = dpu::detailsPathFor(log);
    QFile f{details};
    // Measured before the write below, so it is the offset at which the torn line begins, the one
    // the message has to name.
    const qint64 size = QFileInfo(details).size();
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Only the first 30 bytes go in, without the line's end, as after an interrupted write.
    f.write(dpu::toJsonLine(theory(QStringLiteral("Бойко"), QStringLiteral("Б-11"), {4})).left(30));
    f.close();

    const Outcome out = run({QStringLiteral("--questions"), QStringLiteral("--csv"), log});
    // A skipped line sets the exit code to 1, yet the output is still produced from the lines that
    // could be read.
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(out.err),
              QStringLiteral("dpu-journal: %1: зсув %2: неповний останній рядок (запис перервано), пропущено\n")
                  .arg(details)
                  .arg(size));
    // The counts come from the whole line alone: П2 asked once and answered wrong once.
    EXPECT_EQ(csvLines(out.out)[1], QStringLiteral("П2?,1,0,1,0"));
}

TEST_F(JournalStatsTest, TimesOfEachAttempt)
{
    // The practical attempt is written first but expected last, so the output cannot simply follow
    // the order of the log.
    const QString log = logs(QStringLiteral("bonuses.bn"),
                             {practical(QStringLiteral("Бойко"), QStringLiteral("Б-11"), 95, 130),
                              theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-11"), {1, 2}),
                              theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-11"), {}, 3)});
    const QStringList lines = csvLines(run({QStringLiteral("--times"), QStringLiteral("--csv"), log}).out);
    ASSERT_EQ(lines.size(), 4);
    // Three of the headings contain a comma themselves and so are quoted.
    EXPECT_EQ(lines[0], QStringLiteral("учень,група,вид,початок,\"тривалість, с\",\"розбирання, с\",\"збирання, с\","
                                       "як завершено,комп'ютер"));
    // 300 s and one for each of the two wrong answers. The phase columns stay empty for theory.
    // This attempt and the next begin at the same moment, and are expected in the order they were
    // logged.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Андрієнко,Б-11,теорія,2026-12-15 10:00:00,302,,,завершено")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Андрієнко,Б-11,теорія,2026-12-15 10:00:00,300,,,перервано")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Бойко,Б-11,практичний,2026-12-15 11:00:00,225,95,130,завершено")));

    const QString table = QString::fromUtf8(run({QStringLiteral("--times"), log}).out);
    // The table shows minutes and seconds where the CSV has plain seconds: 225 s is 3:45, and the
    // 95 s of disassembly is 1:35.
    EXPECT_TRUE(table.contains(QStringLiteral("3:45"))) << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral("1:35")));
    // The two reports exclude each other; asking for both is refused with exit code 2, distinct
    // from the 1 given for unreadable lines.
    EXPECT_EQ(run({QStringLiteral("--times"), QStringLiteral("--summary"), log}).exitCode, 2);
}

TEST_F(JournalStatsTest, TheRegisterShowsTheHardestQuestionsAndMedianTimesPerGroup)
{
    const QString log = logs(QStringLiteral("bonuses.bn"),
                             {theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-11"), {1, 2, 3, 4, 5, 6}),
                              theory(QStringLiteral("Бойко"), QStringLiteral("Б-11"), {6}),
                              practical(QStringLiteral("Бойко"), QStringLiteral("Б-11"), 100, 200),
                              practical(QStringLiteral("Вовк"), QStringLiteral("Б-11"), 60, 100),
                              practical(QStringLiteral("Гнатюк"), QStringLiteral("Б-11"), 80, 400),
                              theory(QStringLiteral("Дяченко"), QStringLiteral("<Б&12>"), {9})});
    const Outcome out = run({QStringLiteral("--html"), QStringLiteral("-"), log});
    EXPECT_EQ(out.exitCode, 0);
    // Reading the page to its end as XML proves that tags are closed and text is escaped: the
    // group named "<Б&12>" would break the parse if it were written raw.
    QXmlStreamReader xml{out.out};
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QString page = QString::fromUtf8(out.out);
    const qsizetype stats = page.indexOf(QStringLiteral("Група Б-11: подробиці спроб"));
    ASSERT_GT(stats, 0);
    // Cut from the group's heading to the next closing tag, so that rows of the other group are
    // not counted.
    const QString section = page.mid(stats, page.indexOf(QStringLiteral("</section>"), stats) - stats);
    // Six questions were answered wrong in this group, but the list stops at five.
    EXPECT_EQ(section.count(QStringLiteral("<tr><td class=\"n\">")), 5);
    // П6 was asked twice and wrong both times, hence 100%.
    EXPECT_TRUE(section.contains(QStringLiteral("П6?</td><td class=\"score\">2</td><td class=\"score\">2</td>"
                                                "<td class=\"score\">100%")));
    // Medians, not means: 60, 80 and 100 s give 80 s, or 1:20; 100, 200 and 400 s give 200 s, or
    // 3:20, where the mean would be about 233 s.
    EXPECT_TRUE(section.contains(QStringLiteral("розбирання 1:20, збирання 3:20"))) << section.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Група &lt;Б&amp;12&gt;: подробиці спроб")));
}

TEST(JournalStatsMedian, OddAndEvenCounts)
{
    // No times give no value rather than zero, so an empty group cannot pass for one that took no
    // time.
    EXPECT_EQ(medianSeconds({}), std::nullopt);
    EXPECT_EQ(medianSeconds({30, 10, 20}), 20);
    // The input need not be sorted. With an even count the two middle values are averaged: 20 and
    // 30 give 25.
    EXPECT_EQ(medianSeconds({40, 10, 30, 20}), 25);
}

// --times as it was written while every attempt was held whole: two logs,
// trainees spelt with other cases and spaces, attempts out of order within
// and across the logs, a broken line between good ones, an attempt broken
// off and one without its record.
TEST_F(JournalStatsTest, TimesListsTheAttemptsAsBefore)
{
    auto at = [](AttemptDetails d, int hour, int minute) {
        // Kyiv's winter time whatever the machine's zone.
        d.start = QDateTime(QDate(2026, 12, 15), QTime(hour, minute), QTimeZone(2 * 3600));
        // The length follows from the minute, so attempts can be told apart by it: a start at
        // 12:10 lasts 250 s. Phases are left as they were, so the practical attempt shows 240 s in
        // all beside phases of 95 and 130.
        d.end = d.start.addSecs(240 + minute);
        return d;
    };
    const QString a = logs(QStringLiteral("a.bn"),
                           {at(theory(QStringLiteral("Петренко Ірина"), QStringLiteral("Б-11"), {2, 5}), 12, 10),
                            at(practical(QStringLiteral("Бойко"), QStringLiteral("б-11"), 95, 130), 11, 0)});
    {
        // The broken line does end in a newline, so it is a complete line that is no record,
        // unlike a torn last line. The scope closes the file before appendAttempt() adds good
        // lines after it.
        QFile details{dpu::detailsPathFor(a)};
        ASSERT_TRUE(details.open(QIODevice::Append));
        details.write("{\"name\": \"Коваль\", \"kind\": \n");
    }
    // Lower case, a leading space and a double space: it must sort as the same trainee as
    // "Петренко Ірина" yet be printed just as it was written.
    appendAttempt(a, at(theory(QStringLiteral(" петренко  ірина"), QStringLiteral("Б-11"), {}), 9, 30));
    appendAttempt(a, at(theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-12"), {}, 4), 8, 5));
    // Starts at 10:45, between the 9:30 and 12:10 of the same trainee in the first log, so the
    // right order needs attempts from both files interleaved.
    const QString b = logs(QStringLiteral("b.bn"),
                           {at(theory(QStringLiteral("Петренко Ірина"), QStringLiteral("Б-11"), {1}), 10, 45)});
    // Its record never reached the log.
    dpu::appendDetailsLine(dpu::detailsPathFor(b),
                           dpu::toJsonLine(at(theory(QStringLiteral("Вовк"), QStringLiteral("Б-11"), {3}), 7, 0)));

    // Sorted by group, then trainee, then start, with "б-11" and "Б-11" taken as one group. That
    // is why Андрієнко, first by name, comes last: the group is Б-12.
    const QString Table = QStringLiteral(R"(Учень             Група  Вид         Початок           Тривалість  Розбирання  Збирання  Як завершено
Бойко             б-11   практичний  2026-12-15 11:00        4:00        1:35      2:10  завершено
Вовк              Б-11   теорія      2026-12-15 07:00        4:00                        без запису
 петренко  ірина  Б-11   теорія      2026-12-15 09:30        4:30                        завершено
Петренко Ірина    Б-11   теорія      2026-12-15 10:45        4:45                        завершено
Петренко Ірина    Б-11   теорія      2026-12-15 12:10        4:10                        завершено
Андрієнко         Б-12   теорія      2026-12-15 08:05        4:05                        перервано
)");
    const QString Csv = QStringLiteral(R"(учень,група,вид,початок,"тривалість, с","розбирання, с","збирання, с",як завершено,комп'ютер
Бойко,б-11,практичний,2026-12-15 11:00:00,240,95,130,завершено,
Вовк,Б-11,теорія,2026-12-15 07:00:00,240,,,без запису,
 петренко  ірина,Б-11,теорія,2026-12-15 09:30:00,270,,,завершено,
Петренко Ірина,Б-11,теорія,2026-12-15 10:45:00,285,,,завершено,
Петренко Ірина,Б-11,теорія,2026-12-15 12:10:00,250,,,завершено,
Андрієнко,Б-12,теорія,2026-12-15 08:05:00,245,,,перервано,
)");
    // The offsets are byte positions of lines in the details logs, so they shift if toJsonLine()
    // writes even one byte more or less. The broken line at 2142 is 34 bytes long with its
    // newline, Cyrillic letters taking two bytes, and so the next attempt stands at 2176. Only the
    // practical attempt has "phases".
    const QString Json = QStringLiteral(R"({
    "attempts": [
        {
            "ended": "завершено",
            "file": "DIR/a.details",
            "group": "б-11",
            "host": "",
            "kind": "практичний",
            "name": "Бойко",
            "offset": 1526,
            "phases": {
                "збирання": 130,
                "розбирання": 95
            },
            "seconds": 240,
            "start": "2026-12-15T11:00:00+02:00",
            "user": ""
        },
        {
            "ended": "без запису",
            "file": "DIR/b.details",
            "group": "Б-11",
            "host": "",
            "kind": "теорія",
            "name": "Вовк",
            "offset": 1525,
            "seconds": 240,
            "start": "2026-12-15T07:00:00+02:00",
            "user": ""
        },
        {
            "ended": "завершено",
            "file": "DIR/a.details",
            "group": "Б-11",
            "host": "",
            "kind": "теорія",
            "name": " петренко  ірина",
            "offset": 2176,
            "seconds": 270,
            "start": "2026-12-15T09:30:00+02:00",
            "user": ""
        },
        {
            "ended": "завершено",
            "file": "DIR/b.details",
            "group": "Б-11",
            "host": "",
            "kind": "теорія",
            "name": "Петренко Ірина",
            "offset": 0,
            "seconds": 285,
            "start": "2026-12-15T10:45:00+02:00",
            "user": ""
        },
        {
            "ended": "завершено",
            "file": "DIR/a.details",
            "group": "Б-11",
            "host": "",
            "kind": "теорія",
            "name": "Петренко Ірина",
            "offset": 0,
            "seconds": 250,
            "start": "2026-12-15T12:10:00+02:00",
            "user": ""
        },
        {
            "ended": "перервано",
            "file": "DIR/a.details",
            "group": "Б-12",
            "host": "",
            "kind": "теорія",
            "name": "Андрієнко",
            "offset": 3702,
            "seconds": 245,
            "start": "2026-12-15T08:05:00+02:00",
            "user": ""
        }
    ],
    "problems": [
        {
            "file": "DIR/a.details",
            "message": "рядок не є записом подробиць, пропущено",
            "offset": 2142
        }
    ]
}
)");
    // Expected on the error stream in all three formats, although the JSON also carries the same
    // problem inside.
    const QString Err = QStringLiteral("dpu-journal: DIR/a.details: зсув 2142: рядок не є записом подробиць, пропущено\n");
    // An empty option stands for the default table, with no format switch on the command line.
    for (const auto& [option, expected] : {std::pair{QString(), Table}, std::pair{QStringLiteral("--csv"), Csv},
                                           std::pair{QStringLiteral("--json"), Json}}) {
        QStringList args{QStringLiteral("--times"), a, b};
        if (!option.isEmpty())
            args.insert(1, option);
        const Outcome out = run(args);
        QByteArray bytes = out.out;
        // Only the CSV has a byte order mark and CRLF; both are taken off here so that it can be
        // compared with a literal that has plain newlines.
        if (option == u"--csv") {
            ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
            bytes = bytes.mid(3).replace("\r\n", "\n");
        }
        // The temporary directory differs from run to run, so its path is replaced by the DIR used
        // in the expected texts.
        EXPECT_EQ(QString::fromUtf8(bytes).replace(m_dir.path(), QStringLiteral("DIR")), expected)
            << option.toStdString();
        EXPECT_EQ(QString::fromUtf8(out.err).replace(m_dir.path(), QStringLiteral("DIR")), Err);
        EXPECT_EQ(out.exitCode, 1);
    }
}

// A details log written over between the reading that lists its attempts and
// the one that writes them: a line of the same length but another attempt,
// and a line cut off, are reported and left out, never shown in its place.
TEST_F(JournalStatsTest, ALineChangedBetweenTheReadingsIsLeftOut)
{
    // Only a details file is made here: the test feeds AttemptList directly and does not go
    // through run(), since the file has to change between the two readings.
    const QString details = path(QStringLiteral("bonuses.details"));
    const QList<AttemptDetails> attempts{theory(QStringLiteral("Андрієнко"), QStringLiteral("Б-11"), {1}),
                                         theory(QStringLiteral("Бойко"), QStringLiteral("Б-11"), {2}),
                                         theory(QStringLiteral("Гнатюк"), QStringLiteral("Б-11"), {3})};
    for (const AttemptDetails& d : attempts)
        dpu::appendDetailsLine(details, dpu::toJsonLine(d));
    AttemptList list{AttemptList::Shows::Times};
    QList<qint64> offsets;
    dpu::readDetailsLines(details, [&](dpu::DetailsLine&& line) {
        // The details are moved out of the line, but its length and hash are separate members and
        // can still be read afterwards.
        Attempt a{details, line.offset, std::move(line.details), true, 0, 0, {}};
        // What the first reading saw goes along with the attempt. Length alone would not reveal
        // the first change below, which keeps the size and alters the content.
        a.length = line.length;
        a.hash = line.hash;
        offsets << a.offset;
        list.add(a);
    });
    ASSERT_EQ(offsets.size(), 3);

    QFile f{details};
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const QByteArray other = dpu::toJsonLine(theory(QStringLiteral("Вовко"), QStringLiteral("Б-11"), {2}));
    // "Вовко" has as many letters as "Бойко", and group and wrong answers are the same. The
    // distance between two offsets includes the newline, so this compares whole lines.
    ASSERT_EQ(other.size(), offsets[2] - offsets[1]) << "the same length, another trainee";
    // Overwrites the second line in place; with equal sizes the third line keeps its offset, and
    // only its cut end tells against it.
    bytes.replace(offsets[1], other.size(), other);
    bytes.truncate(bytes.size() - 10);
    // readAll() left the position at the end, so without this the new content would be added after
    // the old.
    ASSERT_TRUE(f.seek(0));
    f.write(bytes);
    // Writing fewer bytes does not shorten a file; without the resize the last ten old bytes would
    // remain and the third line would be whole again.
    ASSERT_TRUE(f.resize(bytes.size()));
    f.close();

    QStringList names;
    QList<Problem> problems;
    // The second reading happens here, after the file was changed; what it cannot match goes to
    // `problems` instead of the callback.
    list.each([&](const Attempt& a) { names << a.details.name; }, problems);
    EXPECT_EQ(names, QStringList{QStringLiteral("Андрієнко")});
    ASSERT_EQ(problems.size(), 2);
    // Both problems are reported at the offsets found in the first reading, second line before
    // third.
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_EQ(problems[i].offset, offsets[i + 1]);
        EXPECT_EQ(problems[i].message, QStringLiteral("рядок змінився під час читання, пропущено"));
    }
}

// Two theory tests of one pupil on one day, on two machines: the summary's
// latest is the one that began later, as the details files tell, whatever the
// order the logs are named in; without details, the order named decides.
TEST_F(JournalStatsTest, OneDaysAttemptsAreOrderedByTheirStarts)
{
    // Different numbers of wrong answers make the two tests recognisable by score: 9 for the
    // afternoon, 11 for the morning.
    AttemptDetails afternoon = theory(QStringLiteral("Коваль Олена"), QStringLiteral("Б-11"), {1, 2, 3});
    // The records of both tests carry the same date and no time, so this start, kept only in the
    // details, is what can order them.
    afternoon.start = QDateTime(QDate(2026, 12, 15), QTime(14, 0));
    AttemptDetails morning = theory(QStringLiteral("Коваль Олена"), QStringLiteral("Б-11"), {1});
    morning.start = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
    const QString pc1 = logs(QStringLiteral("pc1.bn"), {afternoon});
    const QString pc2 = logs(QStringLiteral("pc2.bn"), {morning});
    // The same two attempts with records alone, to show what happens when no start is known.
    const QString bare1 = logs(QStringLiteral("bare1.bn"), {afternoon}, false);
    const QString bare2 = logs(QStringLiteral("bare2.bn"), {morning}, false);

    struct Case {
        const char* what;
        QStringList files;
        const char* latest;  // the theory cell of the summary's CSV
    };
    const Case cases[] = {
        {"the afternoon's log named first", {pc1, pc2}, "9"},
        {"the afternoon's log named last", {pc2, pc1}, "9"},
        {"no details: the log named last", {bare1, bare2}, "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = run(QStringList{QStringLiteral("--summary"), QStringLiteral("--csv")} + c.files);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        const QStringList lines = csvLines(o.out);
        // The header and one row: both tests belong to one pupil and are merged.
        ASSERT_EQ(lines.size(), 2) << o.out.toStdString();
        // value() gives an empty string if the row has too few cells, so a malformed row fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(lines[1].split(u',').value(2), QString::fromLatin1(c.latest)) << lines[1].toStdString();
    }
}
