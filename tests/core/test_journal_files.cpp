// dpu-journal's files: what it refuses to write over, what it refuses to
// read, logs that are no logs, formulas in CSV cells, and failed output.

#include "journal/csv_text.h"
#include "core/journal.h"
#include "tools/journal/journal_cli.h"
#include "journal/journal_format.h"
#include "core/output_file.h"
#include "core/results_file.h"
#include "tests/core/results_file_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace dpu::journal;

namespace {

// Gives each test a temporary folder of its own and the helpers to fill it: log() writes real
// records, put() writes raw bytes, content() reads a file back, and cli() runs the program's code
// inside the test process. The folder and its files go away with the fixture, so a test may reuse
// file names that another test uses.
class JournalFiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on paths inside a
    // folder that was not made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes one log through ResultsFile, so the bytes are in the program's own format, and
    // returns its full path. Each record is a list of at least five strings in the order name,
    // group, date, kind, score; a shorter list would index past its end. The score is narrowed to
    // eight bits, so "256" would be stored as 0.
    QString log(const QString& name, const QList<QStringList>& records)
    {
        const QString p = path(name);
        {
            // Creates the file empty, or empties an old one of the same name, and closes it at the
            // end of the block, before ResultsFile opens the same path.
            QFile f{p};
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        dpu::ResultsFile file;
        file.open(p);
        // One buffer serves all the records. All five values are set on every pass, so nothing of
        // the previous record is carried into the next.
        dpu::TResultRecord buffer;
        for (const QStringList& r : records) {
            buffer.setTraineeName(r[0]);
            buffer.setTraineeGroup(r[1]);
            buffer.setControlDate(r[2]);
            buffer.setControlKind(r[3]);
            buffer.Score = static_cast<std::uint8_t>(r[4].toInt());
            file.write(buffer);
        }
        file.close();
        return p;
    }
    // A file that cannot be opened gives an empty array, the same as an empty file. Comparisons
    // with non-empty bytes therefore fail in both cases, but a comparison with empty bytes could
    // not tell them apart.
    static QByteArray content(const QString& p)
    {
        QFile f{p};
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray{};
    }
    // Replaces the whole content of the file. The fatal assertions need a void function and return
    // only from this helper: the calling test is marked as failed but goes on.
    static void put(const QString& p, const QByteArray& bytes)
    {
        QFile f{p};
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Fixes the run's date at 15.12.2026, so that the date printed on a page can be told from the
    // records' own 14.12.2026. No output function is passed, so the tests read what was printed
    // from the outcome's out.
    Outcome cli(const QStringList& args) { return runJournal(args, QDate{2026, 12, 15}); }

    QTemporaryDir m_dir;
};

const QString Theory = dpu::ControlKindTheory;

}  // namespace

// Runs the refused targets first and only then checks that the files are untouched, so damage done
// by any one of the runs would show. The end of the test is the opposite case, a page that may be
// replaced.
TEST_F(JournalFiles, PageIsNeverWrittenOverAnInputNorAFileOfAnotherKind)
{
    const QString y = log(QStringLiteral("y.bn"), {{"Іван", "Б-11", "14.12.2026", Theory, "9"}});
    const QString x = log(QStringLiteral("x.bn"), {{"Олена", "Б-11", "14.12.2026", Theory, "7"}});
    const QByteArray logBytes = content(y);
    put(path(QStringLiteral("notes.html")), "<html>my own notes</html>");
    QDir{m_dir.path()}.mkdir(QStringLiteral("folder.html"));
#ifndef _WIN32  // symbolic links and devices
    // The link's path differs from the path of y, so comparing names alone would not find that
    // both are the same file.
    QFile::link(y, path(QStringLiteral("link.html")));
#endif

    // Each case holds the arguments, the path the message must name and the reason it must give.
    // After --html comes the target, then the logs. In the second case the target is the second of
    // two logs, so a check of the first log alone would miss it.
    const struct {
        QStringList args;
        QString named;
        const char* says;
    } refused[] = {
        {{"--html", y, y}, y, "це один із файлів, що читаються"},
        {{"--html", y, x, y}, y, "це один із файлів, що читаються"},
#ifndef _WIN32
        {{"--html", path("link.html"), y}, path("link.html"), "це один із файлів, що читаються"},
#endif
        {{"--html", path("notes.html"), y}, path("notes.html"), "це не сторінка"},
        {{"--html", path("folder.html"), y}, path("folder.html"), "це тека"},
#ifndef _WIN32
        {{"--html", "/dev/full", y}, "/dev/full", "це пристрій"},
#endif
        {{"--html", path("BONUSES.bn"), y}, path("BONUSES.bn"), "це ім'я файлу даних програми"},
        {{"--html", path("new.details"), y}, path("new.details"), "це ім'я файлу даних програми"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.says);
        const Outcome run = cli(r.args);
        EXPECT_EQ(run.exitCode, 2);
        const QString err = QString::fromUtf8(run.err);
        // The path is expected in quotation marks and as it was typed: for the link, that is the
        // link's name and not the log it points to.
        EXPECT_TRUE(err.contains(u'«' + r.named + u'»')) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(r.says))) << err.toStdString();
    }
    EXPECT_EQ(content(y), logBytes) << "the log is whole";
    EXPECT_EQ(content(path("notes.html")), "<html>my own notes</html>");
#ifndef _WIN32
    // A rename over the device, possible when the tests run as root, would leave a regular file
    // under its name. So the check asks both that it exists and that it is no regular file.
    EXPECT_TRUE(QFileInfo{"/dev/full"}.exists() && !QFileInfo{"/dev/full"}.isFile()) << "the device is still there";
#endif

    // Its own page is written over; no temporary file is left beside it.
    const QString page = path(QStringLiteral("page.html"));
    ASSERT_EQ(cli({"--html", page, y}).exitCode, 0);
    // The second run reads only x, so the page must hold Олена and no longer Іван: it is replaced,
    // not added to.
    ASSERT_EQ(cli({"--html", page, x}).exitCode, 0);
    EXPECT_TRUE(content(page).contains("Олена"));
    EXPECT_FALSE(content(page).contains("Іван"));
    EXPECT_TRUE(isJournalPage(page));
    // Names that begin with a dot are listed only with QDir::Hidden. The filter looks for ".page"
    // anywhere in a name, which "page.html" does not contain.
    EXPECT_EQ(QDir{m_dir.path()}.entryList(QDir::Hidden | QDir::Files).filter(u".page").size(), 0);
}

// Three groups give three sections. Splitting at the opening tag makes four pieces, the first
// being all that stands before the first section.
TEST_F(JournalFiles, EachGroupsPageRepeatsTheHeadingAndTheDate)
{
    const QString p = log(QStringLiteral("a.bn"), {{"Іван", "А-10", "14.12.2026", Theory, "9"},
                                                   {"Олена", "Б-11", "14.12.2026", Theory, "7"},
                                                   {"Юрій", "В-9", "14.12.2026", Theory, "5"}});
    const QString page = QString::fromUtf8(cli({"--html", "-", p}).out);
    const QStringList sections = page.split(QStringLiteral("<section class=\"group\">"));
    ASSERT_EQ(sections.size(), 4);
    for (qsizetype i = 1; i < sections.size(); ++i) {
        // Only the part before the table is searched, so text inside the records cannot satisfy
        // the checks. The first section is exempt from them; the second and third must carry both
        // the heading and the run's date.
        const QString heading = sections[i].left(sections[i].indexOf(u"<table>"));
        EXPECT_TRUE(i == 1 || heading.contains(u"Результати контролю знань")) << i;
        EXPECT_TRUE(i == 1 || heading.contains(u"15.12.2026")) << i;
    }
    // The sibling selector matches every section but the first, so printing does not begin with a
    // page break.
    EXPECT_TRUE(page.contains(u"section.group + section.group { break-before: page"));
}

TEST_F(JournalFiles, LatestGoesByTheDateInEveryForm)
{
    // B named last holds the older record.
    const QString a = log(QStringLiteral("a.bn"), {{"Іван", "Б-11", "15.12.2026", Theory, "10"}});
    // With a.bn this makes three attempts by one trainee. The latest is 10, by its date of 15.12,
    // although it is read first. The 12 has an unreadable date, so it counts as the best score and
    // as an attempt but never as the latest.
    const QString b = log(QStringLiteral("b.bn"), {{"Іван", "Б-11", "01.12.2026", Theory, "3"},
                                                   {"Іван", "Б-11", "дата?", Theory, "12"}});
    Outcome run = cli({"--summary", a, b});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(run.out).contains(u"10 Високий (найкращий 12, спроб 3)")) << run.out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.out).contains(u"15.12.2026"));
    run = cli({"--summary", "--json", a, b});
    // Both spacings are accepted, so the check does not depend on whether the JSON is compact or
    // indented.
    EXPECT_TRUE(run.out.contains("\"score\":10") || run.out.contains("\"score\": 10")) << run.out.toStdString();
    run = cli({"--html", "-", a, b});
    EXPECT_TRUE(QString::fromUtf8(run.out).contains(u"<b>10</b>"));
    EXPECT_TRUE(QString::fromUtf8(run.out).contains(u"найкращий 12 · спроб 3"));
}

#ifndef _WIN32
// POSIX only: modes, and "nobody" in a forked child.
TEST_F(JournalFiles, LogThatMayNotBeReadIsAccessDeniedInEveryForm)
{
    // Both logs are written while the folder is still open to the test; its permissions are taken
    // away only afterwards.
    const QString closed = path(QStringLiteral("closed"));
    ASSERT_TRUE(QDir{m_dir.path()}.mkdir(QStringLiteral("closed")));
    const QString p = log(QStringLiteral("closed/bonuses.bn"), {{"Іван", "Б-11", "14.12.2026", Theory, "9"}});
    const QString good = log(QStringLiteral("good.bn"), {{"Олена", "Б-11", "14.12.2026", Theory, "7"}});
    // A folder of root's own as "nobody" sees it; an ordinary user is shut
    // out of a folder without permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), ::geteuid() == 0 ? 0700 : 0), 0);
    // QTemporaryDir makes its folder for the owner alone. Others need to pass through it, or the
    // refusal would come from this folder and not from the closed one.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    if (!logtest::nobodyCanReach(m_dir.path()))
        GTEST_SKIP() << "\"nobody\" cannot reach the temporary folder here (a top folder of mode 0700)";
    const QString page = path(QStringLiteral("page.html"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);  // nobody writes the page
    }

    // The empty list is the form without options. The page goes to a real file, so this form also
    // needs the right to write in the folder.
    const QList<QStringList> forms = {{}, {"--csv"}, {"--json"}, {"--summary"}, {"--html", page}};
    for (const QStringList& form : forms) {
        SCOPED_TRACE(form.join(' ').toStdString());
        // The pipe carries the child's error text to the parent, while its exit code comes back
        // through waitpid.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test framework. It leaves by _exit, which runs no
        // destructors, so it does not delete the temporary folder the parent is still using.
        if (child == 0) {
            ::close(pipeFds[0]);
            // The groups go first and the user last, because after setuid the process no longer
            // has the right to change its groups. The code 97 differs from the expected 1, so a
            // failed change of user fails the test.
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(97);
            // A readable log follows the closed one: the exit code must still be 1, and the good
            // log must add nothing to the error text.
            const Outcome run = cli(form + QStringList{p, good});
            const QByteArray said = run.err;
            (void)!::write(pipeFds[1], said.constData(), static_cast<size_t>(said.size()));
            ::_exit(run.exitCode);
        }
        ::close(pipeFds[1]);
        QByteArray err;
        char buffer[4096];
        // The loop ends when the last writing end is closed, which is why the parent closes its
        // own copy first. It reads before it waits, since a child blocked on a full pipe would
        // never exit.
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            err.append(buffer, n);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal has no exit code, so a crash is told apart here before the
        // code is looked at.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // The whole text is compared, so each form must give this one line and nothing more.
        EXPECT_EQ(QString::fromUtf8(err), QStringLiteral("dpu-journal: %1: доступ заборонено\n").arg(p));
    }
    ::chmod(QFile::encodeName(closed).constData(), 0700);
}
#endif

TEST_F(JournalFiles, FileThatIsNoLogGivesOneLineAndADamagedRunOneSpan)
{
    QByteArray html = "<!DOCTYPE html><html><body>";
    // Grows the page to at least 1900 bytes, the length of twenty records of 95 bytes, so that
    // reporting it record by record would give many lines instead of one.
    while (html.size() < 20 * 95)
        html += "<p>Результати контролю знань</p>";
    put(path(QStringLiteral("page.bn")), html);
    Outcome run = cli({path(QStringLiteral("page.bn"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(run.err).count(u'\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(u"не схоже на журнал результатів"));

    // Good records, then forty zeroed ones, then a good one: three lines and a span.
    const QString p = log(QStringLiteral("log.bn"), {{"Іван", "Б-11", "14.12.2026", Theory, "9"}});
    const QByteArray record = content(p);
    // The good records lie at bytes 0 and 3895, with the zeroed ones at 95 to 3894 between them.
    // Three of those are reported one by one, up to byte 379, so the span runs from 380 to 3894
    // and counts 40 - 3 = 37.
    put(p, record + QByteArray(40 * 95, '\0') + record);
    run = cli({p});
    const QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), DamagedShownInARow + 1) << run.err.toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("байти %1–%2: ще %3 пошкоджених")
                                          .arg(QString::number(95 + 3 * 95), QString::number(41 * 95 - 1), "37")))
        << lines.last().toStdString();
    // Both good records are still printed: reading goes on after the damaged run.
    EXPECT_EQ(QString::fromUtf8(run.out).count(u"Іван"), 2);

#ifndef _WIN32
    // Devices and FIFOs are refused on the open file, without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.bn")).constData(), 0600), 0);
    // Nobody writes to the FIFO, so an ordinary blocking open for reading would hang the test
    // here.
    for (const QString& odd : {QStringLiteral("/dev/zero"), path("fifo.bn")}) {
        Journal j;
        readResultsFile(odd, j);
        ASSERT_EQ(j.problems.size(), 1);
        EXPECT_TRUE(j.problems[0].message.contains(u"а не файл результатів")) << j.problems[0].message.toStdString();
        EXPECT_TRUE(j.fileFailed);
    }
#endif
}

TEST_F(JournalFiles, FileThatStreamsPastItsSizeIsCutOffAndTooManyNamesAreSaidSo)
{
#ifndef _WIN32  // a file of /proc
    // Size 0, and bytes without end: read no further than the size, and said.
    Journal j;
    readResultsFile(QStringLiteral("/proc/self/pagemap"), j);
    ASSERT_EQ(j.problems.size(), 1);
    EXPECT_TRUE(j.problems[0].message.contains(u"більше байтів, ніж його розмір")) << j.problems[0].message.toStdString();
    EXPECT_TRUE(j.fileFailed);
    // The bytes that were read before the cut must not turn into entries.
    EXPECT_TRUE(j.entries.isEmpty());
#endif

    // One name more than the summary holds: the rest left out, and said so.
    constexpr int Bound = 10000;
    QByteArray bytes;
    dpu::TResultRecord r;
    r.setTraineeGroup(QStringLiteral("Б-11"));
    r.setControlDate(QStringLiteral("14.12.2026"));
    r.setControlKind(Theory);
    // The loop includes Bound itself, which makes 10001 different names, from "Учень 00000" to
    // "Учень 10000". The records are joined in memory, since a log is simply its records one after
    // another.
    for (int i = 0; i <= Bound; ++i) {
        r.setTraineeName(QStringLiteral("Учень %1").arg(i, 5, 10, QChar(u'0')));
        r.Score = 9;
        const dpu::ResultRecordBytes b = r.toBytes();
        bytes.append(b.data(), qsizetype(b.size()));
    }
    put(path(QStringLiteral("many.bn")), bytes);
    const Outcome run = cli({"--summary", "--csv", path(QStringLiteral("many.bn"))});
    // The run is reported as failed even though the summary is printed, because one trainee's
    // record is not in it.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(u"у підсумку не більше 10000 учнів: записів інших учнів (1)"))
        << run.err.toStdString();
    // One line end for the heading and one for each of the 10000 trainees kept.
    EXPECT_EQ(run.out.count("\r\n"), Bound + 1);

    Summarizer bounded{2};
    Entry e;
    e.kind = Theory;
    // With room for two, Іван and Олена take the places. The lower-case "іван" is matched to the
    // first row and becomes its second attempt. Петро finds no room, and both of his records are
    // counted: leftOut() counts records, not names.
    for (const char* name : {"Іван", "Олена", "іван", "Петро", "Петро"}) {
        e.name = QString::fromUtf8(name);
        bounded.add(e);
    }
    ASSERT_EQ(bounded.rows().size(), 2);
    EXPECT_EQ(bounded.rows()[0].latest[0]->attempts, 2) << "a spelling of a known trainee still counts";
    EXPECT_EQ(bounded.leftOut(), 2);
}

// The functions that append straight to a byte array must give the same bytes as the plain way:
// cell() turned into UTF-8, and an object written by QJsonDocument. A change to either side has to
// keep them equal.
TEST(JournalWriters, RecordsAppendedInPlaceAreTheCellsAndObjectsOfTheDocuments)
{
    // The texts cover what needs escaping or quoting: commas, quotes, line breaks, a backslash,
    // formula signs and control characters, with 0x7f beside them. A null string and an emoji,
    // which takes two UTF-16 units, cover the ends of the conversion.
    const QString texts[] = {QStringLiteral("Коваль Олена"), QStringLiteral("a,\"b\""), QStringLiteral("=1+1"),
                             QStringLiteral("\tx"), QStringLiteral("ряд\nдругий\r"), QStringLiteral("back\\slash"),
                             QString(QChar(0x7f)) + QChar(0x1) + QChar(0x1f) + QChar(0x8) + QChar(0xc),
                             QStringLiteral("€‰ЁёЇїҐґ"), QString(), QStringLiteral("😀 emoji")};
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        QByteArray cell;
        dpu::csv::appendCell(cell, t);
        EXPECT_EQ(cell, dpu::csv::cell(t).toUtf8());

        Entry e;
        e.file = t;
        e.source = t;
        e.name = t;
        e.group = t;
        e.date = t;
        e.kind = t;
        // The product is 1172839495595, which does not fit in 32 bits, so an offset cut short on
        // the way would show.
        e.offset = 95 * 12345678901LL;
        for (int score : {0, 12, 255}) {
            e.score = score;
            // Score 0 goes with the year 987, which ISO form pads to "0987-03-05"; score 12 goes
            // with no date, expected as null; 255 goes with an ordinary date.
            e.day = score == 12 ? std::optional<QDate>{} : std::optional<QDate>{QDate{score == 0 ? 987 : 2026, 3, 5}};
            // QJsonObject keeps its keys sorted, so the order written here does not matter, but
            // appendJsonRecord has to write its fields in alphabetical order, from "date" to
            // "source".
            QJsonObject o{{"file", e.file}, {"source", e.source}, {"offset", e.offset}, {"name", e.name},
                          {"group", e.group}, {"date", e.date}, {"kind", e.kind}, {"score", e.score},
                          {"isoDate", e.day ? QJsonValue{e.day->toString(Qt::ISODate)} : QJsonValue{}},
                          {"level", levelOf(score) == Level::None ? QJsonValue{} : QJsonValue{levelName(levelOf(score))}}};
            QByteArray json;
            appendJsonRecord(json, e, true);
            // With true as the last argument the record starts with a line break and eight spaces,
            // with no comma before it.
            EXPECT_EQ(json, "\n        " + QJsonDocument{o}.toJson(QJsonDocument::Compact));
        }
    }
}

TEST(JournalCsv, NoCellStartsAFormulaButTheTextIsKept)
{
    const QString typed[] = {"=cmd|' /C calc'!A0", "+SUM(1,2)", "-1", "@x", "\t=1+1", "\r=1+1"};
    for (const QString& t : typed) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_TRUE(dpu::csv::startsFormula(t));
        const QString c = dpu::csv::cell(t);
        // The apostrophe stands first in a bare cell, or right after the opening quote when the
        // text has to be quoted, as "+SUM(1,2)" does for its comma.
        EXPECT_TRUE(c.startsWith(u'\'') || c.startsWith(QStringLiteral("\"'"))) << c.toStdString();
        EXPECT_TRUE(c.contains(t.mid(1)));
    }
    EXPECT_EQ(dpu::csv::cell(QStringLiteral("Коваль Олена")), u"Коваль Олена");
    // Quoting doubles each inner quote and wraps the whole, while a text with nothing special in
    // it stays bare, as in the line above.
    EXPECT_EQ(dpu::csv::cell(QStringLiteral("a,\"b\"")), u"\"a,\"\"b\"\"\"");

    Entry e;
    e.name = QStringLiteral("=cmd|' /C calc'!A0");
    e.group = QStringLiteral("\t+SUM(1,2)");
    e.kind = Theory;
    e.score = 5;
    const QString csv = QString::fromUtf8(formatCsv({e}));
    // The name needs no quotes and gets only the apostrophe. The group has a comma, so it is
    // quoted, and its leading tab is kept behind the apostrophe.
    EXPECT_TRUE(csv.contains(u"\r\n'=cmd|' /C calc'!A0,\"'\t+SUM(1,2)\",")) << csv.toStdString();
    Summarizer s;
    s.add(e);
    // In the summary the group has lost its tab, so the plus sign comes first. The apostrophe must
    // be there for the text as it is written out, not only for the text as it was stored.
    EXPECT_TRUE(QString::fromUtf8(formatSummaryCsv(s.rows())).contains(u"\r\n\"'+SUM(1,2)\"")) << "the squeezed group too";
    EXPECT_TRUE(formatTable({e}).contains(u"=cmd|' /C calc'!A0")) << "the table keeps the name as typed";
}

TEST(OutputFile, SystemErrorsAreUkrainianWords)
{
    EXPECT_EQ(dpu::output::systemErrorText(ENOENT), u"файл не знайдено");
    EXPECT_EQ(dpu::output::systemErrorText(EACCES), u"доступ заборонено");
    EXPECT_EQ(dpu::output::systemErrorText(ENOSPC), u"на диску немає місця");
    // A quota is not a full disk: the teacher asks someone else to mend it.
    EXPECT_EQ(dpu::output::systemErrorText(EDQUOT), u"вичерпано квоту на диску");
    // A number without words of its own is shown as it is, so the message still says which error
    // it was.
    EXPECT_EQ(dpu::output::systemErrorText(9999), u"системна помилка 9999");
}

TEST(OutputFile, FailedWritesAreReportedNotTakenForSuccess)
{
#ifndef _WIN32  // a device that is always full
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    dpu::output::StreamOutput out{full};
    out.write(QByteArray(100, 'x'));
    // The failure is asked for at finish(), after the write, so a caller that does not check each
    // write still learns of it before the end.
    EXPECT_FALSE(out.finish());
    EXPECT_EQ(out.error(), u"Не вдалося записати стандартний вивід: на диску немає місця");
#endif

    // The runner stops reading once its output is lost, and says so in its code.
    QTemporaryDir dir;
    const Outcome run = runJournal({"--csv", dir.filePath("none.bn")}, QDate{2026, 12, 15},
                                   [](const QByteArray&) { return false; });
    EXPECT_NE(run.exitCode, 0);
}

#ifndef _WIN32
// POSIX only: /dev/full as the program's output.
TEST(OutputFile, TheProgramReportsAFullDiskAndItsVersion)
{
    const QString program = QStringLiteral(DPU_RUN_DIR "/dpu-journal");
    if (!QFile::exists(program))
        GTEST_SKIP() << "dpu-journal is not built";
    QTemporaryDir dir;
    {
        QFile f{dir.filePath("bonuses.bn")};
        // An empty log is enough: the CSV form still has output to write, and that output is what
        // gets lost.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QProcess p;
    // Only the standard output goes to the full device. The error output stays on its pipe, so the
    // message can still be read.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(program, {"--csv", dir.filePath("bonuses.bn")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(u"на диску немає місця"));

    QProcess v;
    v.start(program, {"--version"});
    ASSERT_TRUE(v.waitForFinished(30000));
    EXPECT_EQ(v.exitCode(), 0);
    EXPECT_EQ(v.readAllStandardOutput(), "dpu-journal " DPU_VERSION "\n");
    // The number is written out here on purpose of the comparison: a change of DPU_VERSION fails
    // this line until it is changed too.
    EXPECT_STREQ(DPU_VERSION, "1.0");
}
#endif

#ifndef _WIN32
// POSIX only: the umask and mode bits; on Windows the folder's rights decide.
// A new file gets the mode asked for less the umask, as open(2) makes it; a
// file replaced keeps its own, whatever was asked.
TEST(OutputFile, ANewFileTakesTheModeAskedAndAReplacedOneKeepsItsOwn)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("place"));
    // The umask belongs to the whole process, so it is set to a known value for the expected modes
    // and put back after the last of them is checked.
    const mode_t oldMask = ::umask(027);
    // Goes through open, write and commit in that order, stopping at the first that fails, and
    // returns the permission bits of the finished file. It returns a value, so it can use only the
    // non-fatal checks.
    auto writeAndMode = [&](unsigned asked) -> unsigned {
        dpu::output::OutputFile out{target, asked};
        EXPECT_TRUE(out.open() && out.write(QByteArray("1\n")) && out.commit()) << out.error().toStdString();
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        return st.st_mode & 07777;
    };
    // The file does not exist yet: 0644 without the bits of 027 is 0640.
    EXPECT_EQ(writeAndMode(0644), 0640u);
    ::chmod(QFile::encodeName(target).constData(), 0604);
    // The file now has 0604 and keeps it. Neither the 0600 asked for nor the umask, which would
    // take away the right of others to read, has a say.
    EXPECT_EQ(writeAndMode(0600), 0604u);
    ::umask(oldMask);

    // The error number behind a failure, for callers with words of their own.
    dpu::output::OutputFile out{dir.filePath(QStringLiteral("no/such/folder/file"))};
    // The folders on the way do not exist and are not created, so it is open() that fails and not
    // a later step.
    EXPECT_FALSE(out.open());
    EXPECT_EQ(out.errorNumber(), ENOENT);
}
#endif

TEST(OutputFile, TheOldFileStaysWholeUntilTheRenameAndALinkStaysALink)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("page.html"));
    {
        QFile f{target};
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        dpu::output::OutputFile out{target};
        ASSERT_TRUE(out.open());
        // The block ends without commit(), so the destructor has to drop the new bytes and remove
        // the temporary file.
        ASSERT_TRUE(out.write(QByteArray("new, not committed")));
    }  // an interrupted export
    QFile f{target};
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    f.close();
    EXPECT_EQ(QDir{dir.path()}.entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";

#ifndef _WIN32  // a symbolic link (QFile::link makes a .lnk shortcut on Windows)
    const QString link = dir.filePath(QStringLiteral("link.html"));
    ASSERT_TRUE(QFile::link(target, link));
    // An empty text means that nothing speaks against the target; a link to a page is allowed when
    // it does not lead to an input.
    EXPECT_TRUE(dpu::output::checkTarget(link, {}, {}, {}).isEmpty());
    dpu::output::OutputFile out{link};
    ASSERT_TRUE(out.open() && out.write(QByteArray("new")) && out.commit()) << out.error().toStdString();
    // The new file has to take the place of the link's target. Renaming it over the link's own
    // path would leave a regular file there and the old page unchanged.
    EXPECT_TRUE(QFileInfo{link}.isSymLink());
    // The file f still names the target and not the link, so reading "new" from it shows that the
    // bytes went through the link.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new");
#endif
}
