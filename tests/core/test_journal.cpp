// The teacher's journal on logs made by the program's own writer: reading,
// damaged bytes, dates, filters, the summary, and every output read back.

#include "core/journal.h"
#include "tools/journal/journal_cli.h"
#include "journal/journal_format.h"
#include "core/results_file.h"
#include "result_record_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <atomic>
#include <map>
#include <thread>

using namespace dpu::journal;
using dpu::ResultsFile;
using dpu::TResultRecord;

namespace {

// Writes logs with ResultsFile into a temporary folder, reads them back with readResultsFile into
// a Journal, and passes its entries on to filtered, summarize and the formatters, or runs the
// whole command through runCli and reads its output. A Journal gathers entries and problems over
// every file read into it, so the order of the reads shows in the results. Records lie back to
// back with no header, 95 bytes each, so record i starts at i * 95; the offsets written out in the
// tests (95, 190, 285, 475) rest on this size.
constexpr int RecordSize = 95;

// One record before it is encoded, filled in by position: name, group, date, kind, score. Date and
// kind are free text and the score is not held to 12, so a test can also store what no control
// gives, such as "грудень" as a date or a score of 200.
struct Written {
    QString name;
    QString group;
    QString date;
    QString kind;
    int score;
};

// Each test gets a fixture object of its own and with it a fresh folder, removed when the test
// ends, so tests can reuse a name such as bonuses.bn.
class JournalTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a folder
    // that could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Only builds the name and creates nothing; tests also use it for files that must be missing.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // An empty log, as installed, then records appended by the program's writer.
    QString log(const QString& name, const QList<Written>& records)
    {
        // Calling this twice with one name starts the log over, because opening with WriteOnly
        // truncates. With no records the result is an empty file.
        const QString p = path(name);
        {
            // The inner braces close this handle before ResultsFile opens the same path. The check
            // is EXPECT because ASSERT can only be used in a function returning void, and this one
            // returns the path.
            QFile f{p};
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ResultsFile file;
        file.open(p);
        for (const Written& w : records)
            file.write(recordtest::resultRecord(w.name, w.group, w.date, w.kind, w.score));
        file.close();
        return p;
    }

    // Adds raw bytes behind the writer's back, for tails that are not whole records. A failed
    // ASSERT leaves only this helper; the calling test carries on.
    void append(const QString& p, const QByteArray& bytes)
    {
        QFile f{p};
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives the same empty array as an empty one, so callers to whom
    // the difference matters check for it themselves.
    QByteArray content(const QString& p)
    {
        QFile f{p};
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray{};
    }

    // Runs the command inside the test process with a fixed day as today, and returns exit code,
    // standard output and standard error together.
    Outcome runCli(QStringList args) { return runJournal(args, QDate{2026, 12, 15}); }

    QTemporaryDir m_dir;
};

// The kinds are written with the program's own constants, while expected outputs spell them out
// ("теорія", "розбирання"), so a changed constant shows up as a failure.
const QString Theory = dpu::ControlKindTheory;
const QString Disassembly = dpu::ControlKindDisassembly;
const QString Assembly = dpu::ControlKindAssembly;

// The day the fixtures are read on: their records are dated before it, and
// the machine's clock must not decide which of them are flagged.
const QDate Today{2026, 12, 16};

// A class of three over two days, as two machines would log it.
const QList<Written> MachineA = {
    {"Петренко Іван", "Б-11", "14.12.2026", Theory, 5},
    {"Коваль Олена", "Б-11", "14.12.2026", Disassembly, 12},
    {"Коваль Олена", "Б-11", "14.12.2026", Assembly, 11},
    {"Андрієнко Юрій", "А-10", "14.12.2026", Theory, 10},
};
// The first record names the trainee of MachineA in lower case, with two spaces and a lower-case
// group. Summaries have to join both spellings into one row, and the theory score 9 here is later
// than the 5 of MachineA.
const QList<Written> MachineB = {
    {"петренко  іван", "б-11", "15.12.2026", Theory, 9},
    {"Петренко Іван", "Б-11", "15.12.2026", Disassembly, 3},
    {"Петренко Іван", "Б-11", "15.12.2026", Assembly, 6},
};

// RFC 4180 read back: quoted fields, doubled quotes, CRLF line ends.
QList<QStringList> parseCsv(const QString& text)
{
    // Takes one character at a time, with a single flag for being inside quotes. The field
    // "Коваль, ""Оля""" comes back as Коваль, "Оля" because commas and line ends inside quotes are
    // plain data.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first quote of a
            // pair would end the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // Only CR followed by LF ends a row, and the extra step skips the LF. A CR on its own
            // falls through to the last branch and stays in the field.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            EXPECT_NE(c, u'\n') << "a bare LF ends no CSV line";
            field += c;
        }
    }
    // A row is stored only when its CRLF is met, so anything left over here belongs to a last line
    // that was not ended and is absent from the result.
    EXPECT_TRUE(row.isEmpty() && field.isEmpty()) << "the last line has no CRLF";
    return rows;
}

}  // namespace

TEST(JournalLevels, BandsOfTwelve)
{
    // Both ends of each band are tried: 0–3, 4–6, 7–9 and 10–12. The score is stored in one byte,
    // so 13 and 255 are the first and the last value with no level.
    const struct {
        int score;
        Level level;
        const char* name;
    } cases[] = {
        {0, Level::Low, "Низький"},         {3, Level::Low, "Низький"},       {4, Level::Medium, "Середній"},
        {6, Level::Medium, "Середній"},     {7, Level::Sufficient, "Достатній"}, {9, Level::Sufficient, "Достатній"},
        {10, Level::High, "Високий"},       {12, Level::High, "Високий"},     {13, Level::None, ""},
        {255, Level::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(levelOf(c.score), c.level);
        EXPECT_EQ(levelName(levelOf(c.score)), QString::fromUtf8(c.name));
    }
    // None is not below Sufficient, so a score outside the scale is not reported as a weak result.
    EXPECT_TRUE(isBelowSufficient(Level::Medium));
    EXPECT_FALSE(isBelowSufficient(Level::Sufficient));
    EXPECT_FALSE(isBelowSufficient(Level::None));
}

TEST_F(JournalTest, ReadsWhatTheProgramAppends)
{
    const QString p = log(QStringLiteral("bonuses.bn"), {});
    ResultsFile file;
    // One buffer serves both saves: name and group are set once, and each entry brings only its
    // kind and score.
    TResultRecord buffer;
    buffer.setTraineeName(u"Шевчук Тарас");
    buffer.setTraineeGroup(u"В-9");
    file.open(p);
    const dpu::ResultEntry practical[] = {{Disassembly, 12}, {Assembly, 11}};
    dpu::appendResults(file, buffer, practical);
    // The log is opened again before each appendResults call. The second save must land behind the
    // first, giving offsets 0, 95 and 190.
    file.open(p);
    const dpu::ResultEntry theory[] = {{Theory, 7}};
    dpu::appendResults(file, buffer, theory);

    Journal j;
    j.today = Today;
    readResultsFile(p, j);
    EXPECT_TRUE(j.problems.isEmpty());
    ASSERT_EQ(j.entries.size(), 3);
    const QString kinds[] = {Disassembly, Assembly, Theory};
    const int scores[] = {12, 11, 7};
    for (int i = 0; i < 3; ++i) {
        const Entry& e = j.entries[i];
        EXPECT_EQ(e.name, u"Шевчук Тарас");
        EXPECT_EQ(e.group, u"В-9");
        EXPECT_EQ(e.kind, kinds[i]);
        EXPECT_EQ(e.score, scores[i]);
        EXPECT_EQ(e.offset, i * RecordSize);
        EXPECT_EQ(e.file, p);
        // The stored date is the machine's current day, not the fixed Today, since appendResults
        // is given no date.
        EXPECT_EQ(e.date, dpu::todayControlDateText());
    }
}

TEST_F(JournalTest, ShorterTextOverLongerShowsOnlyItsOwnCharacters)
{
    // Texts sit in fixed-size fields with a stored length, and the reader must stop at that
    // length. A 23-character name is followed by one of 5, and "розбирання" by "теорія", so
    // leftover characters would be visible.
    const QString p = log(QStringLiteral("bonuses.bn"), {{"Володимиренко Олександр", "Б-11", "14.12.2026", Disassembly, 12},
                                                         {"Ус Ян", "Б-11", "14.12.2026", Theory, 8}});
    Journal j;
    j.today = Today;
    readResultsFile(p, j);
    ASSERT_EQ(j.entries.size(), 2);
    EXPECT_EQ(j.entries[1].name, u"Ус Ян");
    EXPECT_EQ(j.entries[1].kind, Theory);
}

TEST_F(JournalTest, DamagedBytesAreReportedAndSkippedNotTheRecordsAround)
{
    const QString good = log(QStringLiteral("good.bn"), MachineA);
    // Four whole records as raw bytes, to be cut at multiples of RecordSize and put together again
    // below.
    const QByteArray records = content(good);

    // A record with a name length of 200 between two good ones, an all-zero
    // record, then a torn tail.
    QByteArray impossible = records.mid(RecordSize, RecordSize);
    // Byte 0 holds the name's length, and the kind's length sits at its field's offset. Both are
    // made too large, 200 over 50 and 21 over 20, because the message must list each bad length
    // and not stop at the first.
    impossible[0] = char(200);
    impossible[dpu::ControlKindField.offset] = char(21);
    // The pieces start at 0 (good), 95 (bad lengths), 190 (good), 285 (zeros), 380 (good) and 475
    // (a tail of 40 bytes). Damaged blocks keep the full 95 bytes, so the reader finds the next
    // record simply by stepping on.
    QByteArray damaged = records.left(RecordSize) + impossible + records.mid(2 * RecordSize, RecordSize) +
                         QByteArray(RecordSize, '\0') + records.mid(3 * RecordSize, RecordSize) +
                         records.left(40);
    const QString bad = path(QStringLiteral("damaged.bn"));
    {
        QFile f{bad};
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    const QString empty = log(QStringLiteral("empty.bn"), {});
    // A directory carrying a log's name, to be reported as a folder.
    ASSERT_TRUE(QDir{m_dir.path()}.mkdir(QStringLiteral("folder.bn")));

    // All five paths go into one Journal, so entries and problems pile up in reading order. The
    // lists below depend on the order of the names in the loop.
    Journal j;
    j.today = Today;
    for (const QString& name : {QStringLiteral("damaged.bn"), QStringLiteral("empty.bn"), QStringLiteral("folder.bn"),
                                QStringLiteral("missing.bn"), QStringLiteral("good.bn")})
        readResultsFile(path(name), j);

    QStringList names;
    // The offset is added to the name because the same trainees occur in both files. empty.bn
    // contributes neither an entry nor a problem.
    for (const Entry& e : j.entries)
        names << e.name + u'@' + QString::number(e.offset);
    EXPECT_EQ(names, (QStringList{"Петренко Іван@0", "Коваль Олена@190", "Андрієнко Юрій@380", "Петренко Іван@0",
                                  "Коваль Олена@95", "Коваль Олена@190", "Андрієнко Юрій@285"}));

    ASSERT_EQ(j.problems.size(), 5);
    EXPECT_EQ(j.problems[0].offset, 95);
    EXPECT_TRUE(j.problems[0].message.contains(u"ім'я 200 > 50")) << j.problems[0].message.toStdString();
    EXPECT_TRUE(j.problems[0].message.contains(u"вид 21 > 20"));
    EXPECT_EQ(j.problems[1].offset, 285);
    EXPECT_TRUE(j.problems[1].message.contains(u"нульових"));
    EXPECT_EQ(j.problems[2].offset, 475);
    EXPECT_TRUE(j.problems[2].message.contains(u"40 байт"));
    EXPECT_EQ(j.problems[3].file, path(QStringLiteral("folder.bn")));
    // An offset of -1 marks a problem of the file as a whole, not of a place in it.
    EXPECT_EQ(j.problems[3].offset, -1);
    EXPECT_TRUE(j.problems[3].message.contains(u"тека"));
    EXPECT_EQ(j.problems[4].file, path(QStringLiteral("missing.bn")));
    EXPECT_TRUE(j.fileFailed);

    // The command reports each on standard error and prints the rest.
    const Outcome run = runCli({path(QStringLiteral("damaged.bn")), path(QStringLiteral("folder.bn"))});
    EXPECT_EQ(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    EXPECT_TRUE(err.contains(QStringLiteral("damaged.bn: зсув 95: неможливі довжини"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("damaged.bn: зсув 475: неповний запис")));
    EXPECT_TRUE(err.contains(QStringLiteral("folder.bn: це тека")));
    // Two heading lines and the three good records of damaged.bn; the folder adds no row.
    EXPECT_EQ(QString::fromUtf8(run.out).count(u'\n'), 2 + 3);
}

TEST_F(JournalTest, ReadingWhileTheProgramAppendsSeesWholeRecordsInOrder)
{
    const QString p = log(QStringLiteral("bonuses.bn"), {});
    // Name and score are both worked out from the index, so the reader can check each record by
    // its position alone.
    constexpr int Count = 400;
    std::atomic<bool> done{false};
    // The thread has its own ResultsFile and buffer and shares only the path and the atomic flag
    // with the reader. The flag is set after close, so seeing it true means all records are in the
    // file.
    std::thread writer([&] {
        ResultsFile file;
        file.open(p);
        TResultRecord buffer;
        buffer.setTraineeGroup(u"Б-11");
        buffer.setControlDate(u"15.12.2026");
        buffer.setControlKind(Theory);
        for (int i = 0; i < Count; ++i) {
            buffer.setTraineeName(QStringLiteral("Учень %1").arg(i));
            buffer.Score = static_cast<std::uint8_t>(i % 13);
            file.write(buffer);
        }
        file.close();
        done = true;
    });

    int reads = 0;
    bool last = false;
    while (!last) {
        // The flag has to be taken before the read. Taken afterwards, it could turn true for
        // records written during that read, and the final count would fall short of 400.
        last = done;  // one more read after the writer finished
        Journal j;
        j.today = Today;
        readResultsFile(p, j);
        ++reads;
        // Every pass starts from an empty Journal and checks the whole file again from the first
        // record, so a lost, repeated or reordered record shows at its index.
        for (qsizetype i = 0; i < j.entries.size(); ++i) {
            ASSERT_EQ(j.entries[i].name, QStringLiteral("Учень %1").arg(i));
            ASSERT_EQ(j.entries[i].score, int(i % 13));
        }
        // At most a record caught half written, and only at the end.
        ASSERT_LE(j.problems.size(), 1);
        // The only problem allowed starts right behind the last whole record: after 37 entries it
        // must be at 37 * 95 = 3515.
        if (!j.problems.isEmpty()) {
            ASSERT_EQ(j.problems[0].offset, j.entries.size() * RecordSize);
        }
        if (last) {
            EXPECT_EQ(j.entries.size(), Count);
        }
    }
    writer.join();
    // A single pass would mean the writer had finished before the first read, and nothing would
    // have been read during writing.
    EXPECT_GT(reads, 1);
}

TEST(JournalDates, StoredShortDates)
{
    // The order counts only for slash dates in which both numbers could be a month: 05/06/2026 is
    // 5 June day first and 6 May month first. Dots, dashes and a leading year settle the order
    // themselves, and a two-digit 26 is read as 2026. Mixed separators, impossible days such as
    // 31.02 and incomplete years are refused.
    const struct {
        const char* text;
        SlashOrder order;
        QDate expected;
    } cases[] = {
        {"15.12.2026", SlashOrder::DayFirst, {2026, 12, 15}},
        {"5.1.2027", SlashOrder::DayFirst, {2027, 1, 5}},
        {"15.12.26", SlashOrder::DayFirst, {2026, 12, 15}},
        {"15-12-2026", SlashOrder::DayFirst, {2026, 12, 15}},
        {"2026-12-15", SlashOrder::DayFirst, {2026, 12, 15}},
        {"2026.12.05", SlashOrder::MonthFirst, {2026, 12, 5}},
        {"15/12/2026", SlashOrder::MonthFirst, {2026, 12, 15}},  // 15 can only be a day
        {"12/15/2026", SlashOrder::DayFirst, {2026, 12, 15}},    // and here too
        {"05/06/2026", SlashOrder::DayFirst, {2026, 6, 5}},
        {"05/06/2026", SlashOrder::MonthFirst, {2026, 5, 6}},
        {"31.02.2026", SlashOrder::DayFirst, {}},
        {"15.12/2026", SlashOrder::DayFirst, {}},
        {"15 грудня", SlashOrder::DayFirst, {}},
        {"", SlashOrder::DayFirst, {}},
        {"13/13/2026", SlashOrder::DayFirst, {}},
        {"5 Dec 2026", SlashOrder::DayFirst, {2026, 12, 5}},
        {"15 Dec 202", SlashOrder::DayFirst, {}},
        {"5 Foo 2026", SlashOrder::DayFirst, {}},
        {"5 ecn 2026", SlashOrder::DayFirst, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDate> d = parseStoredDate(QString::fromUtf8(c.text), c.order);
        // Rows with an empty expected date hold an invalid QDate, which stands for a text that
        // must be refused.
        if (c.expected.isValid())
            EXPECT_EQ(d, c.expected);
        else
            EXPECT_FALSE(d.has_value());
    }
    // Dates typed for a filter follow a stricter rule than stored ones: a slash date is refused,
    // not read by a default order, as no file is at hand to show which order is meant.
    EXPECT_EQ(parseFilterDate(QStringLiteral("2026-12-01")), QDate(2026, 12, 1));
    EXPECT_EQ(parseFilterDate(QStringLiteral("01.12.2026")), QDate(2026, 12, 1));
    EXPECT_FALSE(parseFilterDate(QStringLiteral("01/12/2026"))) << "two readings: refused";
}

TEST_F(JournalTest, ReadsTheDatesTheWriterStoresUnderCommonLanguages)
{
    // A day above 12 and one below: each machine's log tells its own order.
    const QDate days[] = {{2026, 12, 15}, {2027, 1, 5}};
    // The list mixes day-first, month-first and year-first languages, and also various separators.
    const char* locales[] = {"uk_UA", "ru_RU", "en_US", "en_GB", "de_DE", "pl_PL", "fr_FR",
                             "it_IT", "es_ES", "nl_NL", "sv_SE", "ja_JP", "C"};
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        QList<Written> records;
        for (const QDate& d : days)
            records.append({"Учень", "Б-11", dpu::controlDateText(d, locale), Theory, 9});
        Journal j;
        j.today = Today;
        // Each language gets a log of its own and no order is passed in. For a month-first
        // language the 15 of the first record can only be a day, and that settles the second as 5
        // January.
        readResultsFile(log(QString::fromLatin1(name) + QStringLiteral(".bn"), records), j);
        ASSERT_EQ(j.entries.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(j.entries[i].date.toStdString());
            EXPECT_EQ(j.entries[i].day, days[i]);
        }
    }
}

TEST_F(JournalTest, AmbiguousSlashDatesFollowTheirOwnFile)
{
    // An en_US machine writes month first; a day above 12 in the same file
    // shows it. Another file with nothing to tell reads day first.
    log(QStringLiteral("us.bn"), {{"A", "1", "12/15/2026", Theory, 1}, {"B", "1", "5/6/2026", Theory, 1}});
    // The same text as the second record of us.bn. With 5 and 6 both possible months and no other
    // record to tell, it must come out as 5 June, not 6 May.
    log(QStringLiteral("gb.bn"), {{"C", "1", "5/6/2026", Theory, 1}});
    Journal j;
    j.today = Today;
    // Both files go into one Journal to show that the order found in us.bn does not carry over to
    // gb.bn.
    readResultsFile(path(QStringLiteral("us.bn")), j);
    readResultsFile(path(QStringLiteral("gb.bn")), j);
    ASSERT_EQ(j.entries.size(), 3);
    EXPECT_EQ(j.entries[1].day, QDate(2026, 5, 6));
    EXPECT_EQ(j.entries[2].day, QDate(2026, 6, 5));

    Journal forced;
    forced.today = Today;
    // An order given by the caller replaces the day-first reading this file gets by itself.
    readResultsFile(path(QStringLiteral("gb.bn")), forced, SlashOrder::MonthFirst);
    EXPECT_EQ(forced.entries[0].day, QDate(2026, 5, 6));
}

TEST_F(JournalTest, Filters)
{
    QList<Written> records = MachineA + MachineB;
    records.append({"Без дати", "Б-11", "грудень", Theory, 8});
    Journal j;
    j.today = Today;
    readResultsFile(log(QStringLiteral("bonuses.bn"), records), j);
    ASSERT_EQ(j.entries.size(), 8);

    // Lists name and score together, as one trainee has several records; the filtered entries keep
    // their reading order.
    auto names = [&](const Filter& f) {
        QStringList out;
        for (const Entry& e : filtered(j.entries, f))
            out << e.name + u'/' + QString::number(e.score);
        return out;
    };
    Filter none;
    EXPECT_EQ(names(none).size(), 8) << "an unreadable date stays without a date filter";

    Filter group;
    // Case and surrounding spaces are ignored. Of the eight records only the one from А-10 drops
    // out, and the undated one stays.
    group.groups = {QStringLiteral(" б-11 ")};
    EXPECT_EQ(names(group).size(), 7);

    Filter trainee;
    // A record passes if any of the texts is found in its name, whatever the case. The result
    // follows the order of the records, not that of the texts.
    trainee.trainees = {QStringLiteral("ПЕТРЕНКО"), QStringLiteral("юрій")};
    EXPECT_EQ(names(trainee), (QStringList{"Петренко Іван/5", "Андрієнко Юрій/10", "петренко  іван/9",
                                           "Петренко Іван/3", "Петренко Іван/6"}));

    Filter kinds;
    kinds.kinds = {Kind::Assembly, Kind::Disassembly};
    EXPECT_EQ(names(kinds), (QStringList{"Коваль Олена/12", "Коваль Олена/11", "Петренко Іван/3", "Петренко Іван/6"}));

    Filter day;
    // Both ends of the range are included, so equal dates select one whole day.
    day.from = day.to = QDate{2026, 12, 15};
    EXPECT_EQ(names(day), (QStringList{"петренко  іван/9", "Петренко Іван/3", "Петренко Іван/6"}))
        << "the undated record goes once a date filter is given";

    // Different criteria must all hold at once, and a start without an end leaves the range open.
    // The undated record fits by group and kind but is dropped by the date.
    Filter all;
    all.groups = {QStringLiteral("Б-11")};
    all.kinds = {Kind::Theory};
    all.from = QDate{2026, 12, 14};
    EXPECT_EQ(names(all), (QStringList{"Петренко Іван/5", "петренко  іван/9"}));
}

TEST_F(JournalTest, SummaryKeepsTheLatestOfEachKindAcrossFilesInTheOrderGiven)
{
    QList<Written> a = MachineA;
    a.append({"Коваль Олена", "Б-11", "14.12.2026", QStringLiteral("стрільба"), 2});  // unknown kind
    const QString fileA = log(QStringLiteral("a.bn"), a);
    const QString fileB = log(QStringLiteral("b.bn"), MachineB);

    Journal j;
    j.today = Today;
    readResultsFile(fileA, j);
    readResultsFile(fileB, j);
    const QList<SummaryRow> rows = summarize(j.entries);
    // The seven known records and the one of unknown kind come to three trainees, because the two
    // spellings of Петренко Іван fall into one row.
    ASSERT_EQ(rows.size(), 3);
    // А-10 before Б-11; Коваль before Петренко.
    EXPECT_EQ(rows[0].name, u"Андрієнко Юрій");
    EXPECT_EQ(rows[1].name, u"Коваль Олена");
    EXPECT_EQ(rows[2].name, u"Петренко Іван");
    EXPECT_EQ(rows[2].group, u"Б-11");
    // The slots of latest go by kind: 0 theory, 1 disassembly, 2 assembly. They are asserted first
    // because an empty slot must not be dereferenced below.
    ASSERT_TRUE(rows[2].latest[0] && rows[2].latest[1] && rows[2].latest[2]);
    EXPECT_EQ(rows[2].latest[0]->score, 9) << "the later file's theory record wins";
    EXPECT_EQ(rows[2].latest[1]->score, 3);
    EXPECT_EQ(rows[2].latest[2]->score, 6);
    EXPECT_EQ(rows[2].lastDate, u"15.12.2026");
    // A kind the trainee has no record of leaves its slot empty, not a score of 0.
    EXPECT_FALSE(rows[1].latest[0]);
    EXPECT_EQ(rows[1].latest[2]->score, 11) << "a record of an unknown kind does not count";

    EXPECT_EQ(rows[2].latest[0]->best, 9);
    // The two theory records are the 5 of 14.12 and the 9 of 15.12.
    EXPECT_EQ(rows[2].latest[0]->attempts, 2);

    // The latest goes by the date, not by the order the files were named in.
    Journal reversed;
    reversed.today = Today;
    readResultsFile(fileB, reversed);
    readResultsFile(fileA, reversed);
    const QList<SummaryRow> again = summarize(reversed.entries);
    EXPECT_EQ(again[2].latest[0]->score, 9) << "15.12 wins over 14.12 named last";
    EXPECT_EQ(again[2].lastDate, u"15.12.2026");
}

// Two records of one day: the one whose attempt began later is the latest
// when both starts are known; otherwise the order read decides.
TEST(JournalSummary, OneDayGoesByTheStartsOfTheAttemptsWhereKnown)
{
    struct Case {
        const char* what;
        // A default QTime() is null and stands for an unknown start. With 11:00 against an unknown
        // start, or two equal ones, the record read second wins.
        QTime first, second;  // starts of the records read first and second
        int latest;
    };
    const Case cases[] = {
        {"the first began later", QTime(11, 0), QTime(9, 30), 9},
        {"the second began later", QTime(9, 30), QTime(11, 0), 4},
        {"a start unknown", QTime(11, 0), QTime(), 4},
        {"the same start", QTime(10, 0), QTime(10, 0), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entry first;
        first.name = QStringLiteral("Коваль Олена");
        first.group = QStringLiteral("Б-11");
        first.date = QStringLiteral("15.12.2026");
        first.day = QDate(2026, 12, 15);
        first.kind = Theory;
        first.score = 9;
        first.start = c.first;
        // Copied so that trainee, group, day and kind are equal and only score and start can
        // decide.
        Entry second = first;
        second.score = 4;
        second.start = c.second;
        const QList<SummaryRow> rows = summarize({first, second});
        ASSERT_EQ(rows.size(), 1);
        ASSERT_TRUE(rows[0].latest[0]);
        EXPECT_EQ(rows[0].latest[0]->score, c.latest);
        // The best score stays 9 even where the latest is 4; it does not depend on which record
        // comes last.
        EXPECT_EQ(rows[0].latest[0]->best, 9);
    }
}

// Records no control could have written are shown with why, and never
// taken as a trainee's latest or best: a pupil who writes their own file must
// not rank a classmate's forged 0 dated ahead, nor a score of 200.
TEST_F(JournalTest, RecordsThatCannotBeRealAreFlaggedNeverRanked)
{
    struct Case {
        const char* what;
        Written record;
        // A set of flags, as one record can be doubtful for several reasons at once.
        unsigned doubts;
    };
    // Read with today as 16.12 and the file last changed on 11.12. A date of 31.12 is past both
    // and gets two flags; 12.12 is past only the file's change and gets one. The record of 11.12
    // itself has no date flag, since the same day is allowed.
    const Case cases[] = {
        {"a real one", {"Коваль Олена", "Б-11", "10.12.2026", Theory, 9}, 0},
        {"a score above 12", {"Коваль Олена", "Б-11", "11.12.2026", Theory, 200}, ScoreOutOfRange},
        {"dated after today", {"коваль олена", "Б-11", "31.12.2026", Theory, 0}, AfterToday | AfterFileChange},
        {"after the file changed", {"Коваль Олена", "Б-11", "12.12.2026", Assembly, 1}, AfterFileChange},
        {"an unknown kind", {"Коваль Олена", "Б-11", "10.12.2026", QStringLiteral("стрільба"), 5}, UnknownKind},
    };
    QList<Written> records;
    for (const Case& c : cases)
        records << c.record;
    const QString file = log(QStringLiteral("forged.bn"), records);
    // The file last changed on 11.12: a record dated 12.12 was not in it then.
    QFile f{file};
    // Opened with ReadWrite because WriteOnly would empty the log. Qt sets a file's time only
    // through an open file, and this comes after the writer has closed it, since a later write
    // would move the time again.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime{QDate{2026, 12, 11}, QTime{18, 0}}, QFileDevice::FileModificationTime));
    f.close();

    Journal j;
    j.today = QDate{2026, 12, 16};
    readResultsFile(file, j);
    // Flagged records stay among the entries; they are left out only when summarize ranks them.
    ASSERT_EQ(j.entries.size(), std::size(cases));
    for (qsizetype i = 0; i < j.entries.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(j.entries[i].doubts, cases[i].doubts);
        EXPECT_EQ(entryLevel(j.entries[i]).startsWith(u"⚠"), cases[i].doubts != 0) << entryLevel(j.entries[i]).toStdString();
    }

    const QList<SummaryRow> rows = summarize(j.entries);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_TRUE(rows[0].latest[0]);
    EXPECT_EQ(rows[0].latest[0]->score, 9) << "neither the 0 dated ahead nor the 200 is the latest";
    EXPECT_EQ(rows[0].latest[0]->best, 9);
    EXPECT_EQ(rows[0].latest[0]->attempts, 1);
    EXPECT_FALSE(rows[0].latest[2]) << "the assembly dated after its file changed does not count";
    // Counts the 200, the 0 dated ahead and the late assembly. The record of unknown kind is not
    // included, though it has a flag too.
    EXPECT_EQ(rows[0].doubtful, 3);
    EXPECT_TRUE(formatSummaryTable(rows).contains(u"не враховано записів, що не можуть бути справжніми: 3"));
    EXPECT_TRUE(formatJson(j.entries, {}).contains("\"doubt\":\"бал понад 12\""));
    EXPECT_TRUE(QString::fromUtf8(formatCsv(j.entries)).contains(u"⚠ дата після сьогоднішньої"));

    // One trainee from two accounts of a class: the row says so.
    Entry a = j.entries[0];
    a.source = QStringLiteral("pc1-pupil1");
    a.file = QStringLiteral("/class/results/pupil1/pc1.bn");
    Entry b = a;
    b.source = QStringLiteral("pc2-pupil2");
    b.file = QStringLiteral("/class/results/pupil2/pc2.bn");
    // The same entry twice is one account, so a second record alone must not raise the mark.
    EXPECT_FALSE(summarize({a, a})[0].severalAccounts);
    const QList<SummaryRow> two = summarize({a, b});
    EXPECT_TRUE(two[0].severalAccounts);
    EXPECT_TRUE(rowDoubt(two[0]).contains(u"кількох облікових записів"));
}

TEST(JournalOrder, UkrainianAlphabet)
{
    // Ordering by character code would fail here: Ґ is coded after all the other letters, while Є,
    // І and Ї are coded before А.
    const QStringList sorted = {"Андрієнко", "Гнатюк", "Ґудзь", "Євенко", "Иваненко", "Іванів", "Їжак", "Йосипенко",
                                "Коваль", "Щербак", "Юрченко", "Яковенко"};
    for (qsizetype i = 0; i + 1 < sorted.size(); ++i) {
        // Neighbours are compared in both directions, so a comparison that calls two different
        // names equal, or says yes both ways, fails as well.
        EXPECT_TRUE(lessUkrainian(sorted[i], sorted[i + 1])) << sorted[i].toStdString();
        EXPECT_FALSE(lessUkrainian(sorted[i + 1], sorted[i])) << sorted[i].toStdString();
    }
}

TEST_F(JournalTest, TableIsAlignedAndTextIsSafeForATerminal)
{
    Journal j;
    j.today = Today;
    // The second name carries the terminal sequence that clears the screen. Its escape character
    // must come out as U+FFFD, which leaves the rest as harmless visible text.
    readResultsFile(log(QStringLiteral("bonuses.bn"), {{"Коваль Олена", "Б-11", "14.12.2026", Disassembly, 12},
                                                       {"Ян\x1b[2J", "А-10", "15.12.2026", Theory, 3}}),
                    j);
    const QStringList lines = formatTable(j.entries).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // The name column is as wide as the longest name, 12 characters, plus two spaces, and scores
    // are aligned to the right. Changing a name in the log above shifts every expected line.
    EXPECT_EQ(lines[0], QStringLiteral("Ім'я          Група  Дата        Вид контролю  Бал  Рівень"));
    EXPECT_EQ(lines[2], QStringLiteral("Коваль Олена  Б-11   14.12.2026  розбирання     12  Високий"));
    EXPECT_EQ(lines[3], QStringLiteral("Ян\uFFFD[2J        А-10   15.12.2026  теорія          3  Низький"));

    const QStringList summary = formatSummaryTable(summarize(j.entries)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(summary.size(), 4);
    EXPECT_TRUE(summary[0].startsWith(QStringLiteral("Група  Ім'я          Теорія"))) << summary[0].toStdString();
    // Runs of spaces are collapsed, so this checks content and not alignment. The dashes stand for
    // the kinds without a record, and the row comes last because А-10 sorts before Б-11.
    EXPECT_EQ(summary[3].simplified(),
              QStringLiteral("Б-11 Коваль Олена — 12 Високий (найкращий 12, спроб 1) — 14.12.2026"));
}

TEST_F(JournalTest, CsvOpensInASpreadsheetAndReadsBack)
{
    Journal j;
    j.today = Today;
    readResultsFile(log(QStringLiteral("bonuses.bn"), {{"Коваль, \"Оля\"", "Б-11", "14.12.2026", Disassembly, 12},
                                                       {"Їжак Ігор", "А-10", "15.12.2026", Theory, 5}}),
                    j);
    const QByteArray csv = formatCsv(j.entries);
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF")) << "the BOM tells a spreadsheet it is UTF-8";
    // Skips the three BOM bytes, which would otherwise stick to the first heading.
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.mid(3)));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{"Ім'я", "Група", "Дата", "Вид контролю", "Бал", "Рівень"}));
    EXPECT_EQ(rows[1], (QStringList{"Коваль, \"Оля\"", "Б-11", "14.12.2026", "розбирання", "12", "Високий"}));
    EXPECT_EQ(rows[2], (QStringList{"Їжак Ігор", "А-10", "15.12.2026", "теорія", "5", "Середній"}));

    const QList<QStringList> summary = parseCsv(QString::fromUtf8(formatSummaryCsv(summarize(j.entries)).mid(3)));
    ASSERT_EQ(summary.size(), 3);
    // Group and name, then score, level, best and attempts for each of three kinds, then the last
    // date: 2 + 3 * 4 + 1 = 15.
    EXPECT_EQ(summary[0].size(), 15);
    EXPECT_EQ(summary[0][4], u"Найкращий (теорія)");
    // A kind without a record still takes its four empty fields, so that later columns stay under
    // their headings.
    EXPECT_EQ(summary[1], (QStringList{"А-10", "Їжак Ігор", "5", "Середній", "5", "1", "", "", "", "", "", "", "", "",
                                       "15.12.2026"}));
    EXPECT_EQ(summary[2], (QStringList{"Б-11", "Коваль, \"Оля\"", "", "", "", "", "12", "Високий", "12", "1", "", "",
                                       "", "", "14.12.2026"}));
}

TEST_F(JournalTest, JsonReadsBack)
{
    const QString p = log(QStringLiteral("bonuses.bn"), MachineA);
    // Ten bytes cannot be a record, so they are reported at 380, right behind the four whole ones.
    append(p, QByteArray(10, 'x'));
    const Outcome run = runCli({QStringLiteral("--json"), p});
    // Damage in the log makes the exit code 1 even though the four good records are printed in
    // full.
    EXPECT_EQ(run.exitCode, 1);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray records = doc[u"records"].toArray();
    ASSERT_EQ(records.size(), 4);
    const QJsonObject first = records[0].toObject();
    EXPECT_EQ(first[u"name"].toString(), u"Петренко Іван");
    EXPECT_EQ(first[u"group"].toString(), u"Б-11");
    EXPECT_EQ(first[u"date"].toString(), u"14.12.2026");
    EXPECT_EQ(first[u"isoDate"].toString(), u"2026-12-14");
    EXPECT_EQ(first[u"kind"].toString(), u"теорія");
    EXPECT_EQ(first[u"score"].toInt(), 5);
    EXPECT_EQ(first[u"level"].toString(), u"Середній");
    EXPECT_EQ(records[3].toObject()[u"offset"].toInt(), 3 * RecordSize);
    // The problems are also part of the JSON itself, so a program reading it need not parse
    // standard error.
    const QJsonArray problems = doc[u"problems"].toArray();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].toObject()[u"offset"].toInt(), 4 * RecordSize);

    const QJsonDocument summary = QJsonDocument::fromJson(
        runCli({QStringLiteral("--json"), QStringLiteral("--summary"), p}).out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonArray trainees = summary[u"trainees"].toArray();
    ASSERT_EQ(trainees.size(), 3);
    const QJsonObject olena = trainees[1].toObject();
    EXPECT_EQ(olena[u"name"].toString(), u"Коваль Олена");
    // The key has to be present with the value null; a missing key gives an undefined value, for
    // which isNull is false.
    EXPECT_TRUE(olena[u"theory"].isNull());
    EXPECT_EQ(olena[u"disassembly"].toObject()[u"score"].toInt(), 12);
    EXPECT_EQ(olena[u"assembly"].toObject()[u"level"].toString(), u"Високий");
}

TEST_F(JournalTest, HtmlPageReadsBackAsWellFormedAndSelfContained)
{
    QList<Written> records = MachineA + MachineB;
    // Two odd cases in one record: markup characters in the name, which the page must escape, and
    // a score above 12.
    records.append({"<b>Тест</b> & Ко", "Б-11", "15.12.2026", Theory, 13});
    const QString p = log(QStringLiteral("bonuses.bn"), records);
    const QString page = path(QStringLiteral("журнал.html"));
    const Outcome run = runCli({QStringLiteral("--html"), page, p});
    // A doubtful record is shown on the page but is no failure, so the exit code stays 0.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    const QByteArray bytes = content(page);
    ASSERT_FALSE(bytes.isEmpty());

    struct Cell {
        QString text;
        bool marked;
    };
    std::map<QString, QList<Cell>> rowsByName;      // name -> the three score cells
    std::map<QString, std::map<QString, int>> bars;  // group -> "level/kind" -> count
    QStringList groups;
    QString currentGroup;
    bool hasA4 = false;
    // Reading the page as XML is stricter than a browser: an unclosed tag or an unescaped & stops
    // the reader with an error.
    QXmlStreamReader xml{bytes};
    QString name;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView tag = xml.name();
            // Copied before any readElementText call, because that call moves the reader on to the
            // end of the element.
            const QXmlStreamAttributes a = xml.attributes();
            for (const QXmlStreamAttribute& attr : a) {
                EXPECT_NE(attr.name(), u"src") << "nothing loaded from elsewhere";
                EXPECT_NE(attr.name(), u"href");
            }
            if (tag == u"style") {
                hasA4 = xml.readElementText().contains(u"size: A4");
            } else if (tag == u"h2") {
                // Child elements are included because readElementText by default treats a nested
                // element as an error. The heading's text then serves as the key for the bars that
                // follow it.
                currentGroup = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                groups << currentGroup;
            } else if (tag == u"td" && a.value(QStringLiteral("class")) == u"name") {
                name = xml.readElementText();
                // Score cells carry no name of their own and are filed under the name cell last
                // seen, so the name has to come first in its row.
                rowsByName[name] = {};
            } else if (tag == u"td" && a.value(QStringLiteral("class")).startsWith(u"score")) {
                const bool marked = a.value(QStringLiteral("class")).contains(u"below");
                rowsByName[name].append({xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified(), marked});
            } else if (tag == u"rect" && a.value(QStringLiteral("class")) == u"bar") {
                bars[currentGroup][a.value(QStringLiteral("data-level")).toString() + u'/' + a.value(QStringLiteral("data-kind")).toString()] =
                    a.value(QStringLiteral("data-count")).toInt();
            }
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    EXPECT_TRUE(hasA4);
    EXPECT_EQ(bytes.count("http"), bytes.count("xmlns=\"http")) << "no address but namespace names";

    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(groups[0].startsWith(u"Група А-10 (1 учень)")) << groups[0].toStdString();
    // The number decides the form of the word: 1 учень, 3 учні. The three are Коваль, Петренко and
    // the trainee with markup in the name.
    EXPECT_TRUE(groups[1].startsWith(u"Група Б-11 (3 учні)")) << groups[1].toStdString();

    const QList<Cell>& ivan = rowsByName[QStringLiteral("Петренко Іван")];
    ASSERT_EQ(ivan.size(), 3);
    EXPECT_EQ(ivan[0].text, u"9 Достатній 15.12.2026 найкращий 9 · спроб 2");
    EXPECT_FALSE(ivan[0].marked);
    // A result below Sufficient is marked twice, by the sign in its text and by the class of its
    // cell, while the 9 above has neither.
    EXPECT_EQ(ivan[1].text, u"▼ 3 Низький 15.12.2026 найкращий 3 · спроб 1");
    EXPECT_TRUE(ivan[1].marked);
    EXPECT_EQ(ivan[2].text, u"▼ 6 Середній 15.12.2026 найкращий 6 · спроб 1");
    EXPECT_TRUE(ivan[2].marked);
    const QList<Cell>& olena = rowsByName[QStringLiteral("Коваль Олена")];
    ASSERT_EQ(olena.size(), 3);
    EXPECT_EQ(olena[0].text, u"—");
    EXPECT_FALSE(olena[0].marked);
    // A score of 13 no control gives: the row shows it was left out, and
    // it counts as no latest or best.
    const QList<Cell>& odd =
        rowsByName[QStringLiteral("<b>Тест</b> & Ко ⚠ не враховано записів, що не можуть бути справжніми: 1")];
    ASSERT_EQ(odd.size(), 3) << "markup in a name stays text";
    EXPECT_EQ(odd[0].text, u"—") << "a score above 12 is never ranked";
    EXPECT_FALSE(odd[0].marked);

    // Б-11: Іван theory 9 (Достатній), disassembly 3 (Низький), assembly 6
    // (Середній); Олена 12 and 11 (Високий).
    std::map<QString, int> b11 = bars[groups[1]];
    // The digit is the level from 0 (Низький) to 3 (Високий), so theory 9 is counted under
    // 2/theory.
    EXPECT_EQ(b11[QStringLiteral("2/theory")], 1);
    EXPECT_EQ(b11[QStringLiteral("0/disassembly")], 1);
    EXPECT_EQ(b11[QStringLiteral("1/assembly")], 1);
    EXPECT_EQ(b11[QStringLiteral("3/disassembly")], 1);
    EXPECT_EQ(b11[QStringLiteral("3/assembly")], 1);
    EXPECT_EQ(b11[QStringLiteral("3/theory")], 0);
    // Four levels by three kinds, with empty bars drawn too. Reading a map with [] adds a missing
    // key, but the six reads above could not bring it to 12 by themselves.
    EXPECT_EQ(b11.size(), 12u);
}

TEST_F(JournalTest, CommandLine)
{
    const QString a = log(QStringLiteral("a.bn"), MachineA);
    const QString b = log(QStringLiteral("b.bn"), MachineB);

    // Several files, filters and the summary together.
    Outcome run = runCli({QStringLiteral("--summary"), QStringLiteral("--group=Б-11"), QStringLiteral("--kind"),
                       QStringLiteral("theory"), a, b});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.isEmpty());
    QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    // Two heading lines and one trainee: Коваль has no theory record and Андрієнко is in another
    // group. The options are given both as --group=value and as --kind value to cover both forms.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith(u"б-11   петренко іван  9 Достатній")) << "as the latest record has it: "
                                                                             << lines[2].toStdString();

    run = runCli({QStringLiteral("--csv"), QStringLiteral("--from"), QStringLiteral("15.12.2026"), a, b});
    EXPECT_EQ(parseCsv(QString::fromUtf8(run.out.mid(3))).size(), 1 + 3);

    // No file: bonuses.bn of the current folder, else of the user's working
    // folder, else an error naming bonuses.bn.
    const QString before = QDir::currentPath();
    // The user's working folder: under XDG_DATA_HOME here, LOCALAPPDATA on Windows.
#ifdef Q_OS_WIN
    const char* const dataHome = "LOCALAPPDATA";
#else
    const char* const dataHome = "XDG_DATA_HOME";
#endif
    // The current folder and the environment belong to the whole process. Both are saved here and
    // put back before the results are checked, so a failed check cannot leave them changed for
    // later tests.
    const QByteArray xdgBefore = qgetenv(dataHome);
    ASSERT_TRUE(QDir{m_dir.path()}.mkpath(QStringLiteral("here")));
    ASSERT_TRUE(QDir{m_dir.path()}.mkpath(QStringLiteral("data/dpu")));
    ASSERT_TRUE(QFile::copy(b, path(QStringLiteral("data/dpu/bonuses.bn"))));
    qputenv(dataHome, QFile::encodeName(path(QStringLiteral("data"))));
    QDir::setCurrent(path(QStringLiteral("here")));
    // The current folder is still empty, so the copy of b.bn in the working folder is read, with
    // three records. Then a.bn with four is put in the current folder and must win; the differing
    // counts tell which log was used.
    const Outcome own = runCli({});
    QFile::copy(a, QStringLiteral("bonuses.bn"));
    const Outcome here = runCli({});
    QFile::remove(path(QStringLiteral("data/dpu/bonuses.bn")));
    QFile::remove(QStringLiteral("bonuses.bn"));
    // Both copies are gone by now, which leaves only the error.
    const Outcome none = runCli({});
    QDir::setCurrent(before);
    qputenv(dataHome, xdgBefore);
    EXPECT_EQ(own.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(own.out).count(u'\n'), 2 + 3);
    EXPECT_EQ(here.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(here.out).count(u'\n'), 2 + 4);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(none.err), QStringLiteral("dpu-journal: bonuses.bn: файл не знайдено\n"));

    // Mistakes in the arguments give exit code 2 and no output, unlike the 1 for trouble with
    // files. An option in the place of a value is refused too; otherwise --html --csv log.bn would
    // take "--csv" as the name of the page.
    const struct {
        QStringList args;
        const char* says;
    } wrong[] = {
        {{"--csv", "--json"}, "--csv і --json"},
        {{"--kind", "стрільба"}, "невідомий вид"},
        {{"--from", "01/12/2026"}, "не дата"},
        {{"--from", "2026-12-15", "--to", "2026-12-01"}, "пізніше"},
        {{"--html"}, "бракує значення"},
        {{"--html", "x.html", "--csv"}, "не поєднується"},
        {{"--html", "--csv", "log.bn"}, "«--csv» схоже на параметр"},
        {{"--html", "--", "log.bn"}, "«--» схоже на параметр"},
        {{"--dates", "ymd"}, "dmy або mdy"},
        {{"--colour"}, "невідомий параметр: --colour"},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.says);
        run = runCli(w.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(w.says))) << run.err.toStdString();
    }

    run = runCli({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    const QString help = QString::fromUtf8(run.out);
    for (const char* option : {"--csv", "--json", "--summary", "--html", "--group", "--trainee", "--kind", "--from",
                               "--to", "--date", "--dates", "Приклади:", "0–3 Низький", "показується як є і відкидається"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(option))) << option;

    // A page that cannot be written is reported; nothing half written is left.
    run = runCli({QStringLiteral("--html"), path(QStringLiteral("no/such/folder/page.html")), a});
    // The arguments are valid and only the writing failed, so the code is 1 and not 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("Не вдалося створити «") + path(QStringLiteral("no/such/folder/page.html"))))
        << run.err.toStdString();
}
