// A class list names a group's pupils, so the teacher sees who has not made
// an attempt yet: names typed or pasted from a spreadsheet, matched with the
// journal's folding, read and written as a teacher's file must be. Where a
// list names a pupil's account, that pupil's name written from another
// account of the class is flagged and never ranked.

#include "core/class_list.h"
#include "core/places.h"
#include "core/result_record.h"
#include "result_record_fixture.h"
#include "journal/journal_format.h"
#include "tools/journal/journal_cli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace dpu;

journal::SummaryRow row(const QString& group, const QString& name)
{
    journal::SummaryRow r;
    r.group = group;
    r.name = name;
    return r;
}

TEST(ClassList, LinesTypedOrPastedFromASpreadsheetGiveTheNames)
{
    struct Case {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {"Петренко Іван\nКоваль Олена\n", {QStringLiteral("Петренко Іван"), QStringLiteral("Коваль Олена")}},
        // Windows line ends, blank lines, blanks around and inside.
        {"  Петренко   Іван \r\n\r\n\tКоваль Олена\r\n", {QStringLiteral("Петренко Іван"), QStringLiteral("Коваль Олена")}},
        // A register: number, surname, first name, group, score.
        {"1\tПетренко\tІван\t10-Б\t11\n2.\tДем'ян Бойко\t\t10-Б\n", {QStringLiteral("Петренко Іван"), QStringLiteral("Дем'ян Бойко")}},
        // The same pupil twice (another apostrophe, case): once, as first written.
        {"Дем'ян Бойко\nдемʼян  бойко\n", {QStringLiteral("Дем'ян Бойко")}},
        // Lines with no letter are no pupils.
        {"12\n---\n\t\t\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(classListNames(QString::fromUtf8(c.text)), c.names);
    }
}

TEST(ClassList, PupilsWithoutAttemptAreMatchedAsTheJournalMatchesNames)
{
    const ClassList list{QStringLiteral("10-Б"), QString(),
                         {QStringLiteral("Дем'ян Бойко"), QStringLiteral("Іван Коваль"), QStringLiteral("Олена Гнатюк"),
                          QStringLiteral("Сара Рох"), QStringLiteral("Петро Лис")},
                         {}};
    const ClassList other{QStringLiteral("11-А"), QString(), {QStringLiteral("Петро Лис")}, {}};
    const QList<journal::SummaryRow> rows{
        row(QStringLiteral("10-б"), QStringLiteral("Дем’ян Бойко")),   // U+2019, group case
        row(QStringLiteral("10-Б"), QStringLiteral("iван кoваль")),    // Latin i and o, case
        row(QStringLiteral(" 10-Б"), QStringLiteral("CAPA  POX")),    // all Latin look-alikes, blanks
        row(QStringLiteral("11-А"), QStringLiteral("Олена Гнатюк")),  // another group: not her
    };
    const QList<NotYet> missing = pupilsWithoutAttempt({list, other}, rows);
    ASSERT_EQ(missing.size(), 2);
    EXPECT_EQ(missing[0].group, QStringLiteral("10-Б"));
    EXPECT_EQ(missing[0].names, (QStringList{QStringLiteral("Олена Гнатюк"), QStringLiteral("Петро Лис")}));
    EXPECT_EQ(missing[1].group, QStringLiteral("11-А"));
    EXPECT_EQ(missing[1].names, QStringList{QStringLiteral("Петро Лис")});
    // Everyone present: nothing to say about the group.
    EXPECT_TRUE(pupilsWithoutAttempt({other}, {row(QStringLiteral("11-а"), QStringLiteral("петро лис"))}).isEmpty());
}

TEST(ClassList, WrittenAndReadBackPerGroup)
{
    QTemporaryDir dir;
    const QStringList names{QStringLiteral("Петренко Іван"), QStringLiteral("Дем'ян Бойко")};
    ASSERT_EQ(writeClassList(dir.path(), QStringLiteral("10-Б"), names), QString());
    ASSERT_EQ(writeClassList(dir.path(), QStringLiteral("Група 2/3"), {QStringLiteral("Олена")}), QString());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("class-lists/10-Б.txt"))));

    QList<journal::Problem> problems;
    QList<ClassList> lists = readClassLists(dir.path(), problems);
    EXPECT_TRUE(problems.isEmpty());
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0].group, QStringLiteral("10-Б"));
    EXPECT_EQ(lists[0].names, names);
    EXPECT_EQ(lists[1].group, QStringLiteral("Група 2_3"));  // a slash cannot stand in a file name

    // Edited again: the new names replace the old ones, nothing else is left beside.
    ASSERT_EQ(writeClassList(dir.path(), QStringLiteral("10-Б"), {QStringLiteral("Коваль Олена")}), QString());
    lists = readClassLists(dir.path(), problems);
    EXPECT_EQ(lists[0].names, QStringList{QStringLiteral("Коваль Олена")});
    EXPECT_EQ(QDir(classListsFolder(dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(ClassList, AListSavedInWindows1251IsReadAsCyrillic)
{
    EXPECT_EQ(classListNames(classListText(toCp1251(u"Петренко Іван\r\nЇжак Ґанна\r\n"))),
              (QStringList{QStringLiteral("Петренко Іван"), QStringLiteral("Їжак Ґанна")}));
    EXPECT_EQ(classListText(QByteArray("\xEF\xBB\xBFІван")), QStringLiteral("Іван"));
}

#ifndef _WIN32
// POSIX only: FIFOs and a symbolic link to a device.
TEST(ClassList, WhatIsNoListIsAProblemNotAHang)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("class-lists")));
    const QString folder = classListsFolder(dir.path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.txt")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(folder + QStringLiteral("/zero.txt")).constData()), 0);
    {
        QFile big(folder + QStringLiteral("/big.txt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(ClassListLimit + 1));
    }
    QFile good(folder + QStringLiteral("/10-Б.txt"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write("Іван\n");
    good.close();

    QList<journal::Problem> problems;
    const QList<ClassList> lists = readClassLists(dir.path(), problems);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].names, QStringList{QStringLiteral("Іван")});
    ASSERT_EQ(problems.size(), 3);
    for (const journal::Problem& p : problems)
        EXPECT_FALSE(p.message.isEmpty()) << p.file.toStdString();

    // A FIFO at the list's own name is refused, not written through.
    ASSERT_EQ(::mkfifo(QFile::encodeName(classListFile(dir.path(), QStringLiteral("11-А"))).constData(), 0600), 0);
    EXPECT_FALSE(writeClassList(dir.path(), QStringLiteral("11-А"), {QStringLiteral("Петро")}).isEmpty());
}
#endif

TEST(ClassList, AnAccountWordOnALineNamesThePupilsAccount)
{
    struct Case {
        const char* text;
        QStringList names;
        QList<QStringList> accounts;
    };
    const QString petrenko = QStringLiteral("Петренко Іван");
    const Case cases[] = {
        {"Петренко Іван @petrenko\nКоваль Олена\n", {petrenko, QStringLiteral("Коваль Олена")}, {{"petrenko"}, {}}},
        // A register's row: the account in a cell of its own after the group, or between the name's cells.
        {"1\tПетренко\tІван\t10-Б\t@petrenko\n", {petrenko}, {{"petrenko"}}},
        {"Петренко\t@petrenko\tІван\n", {petrenko}, {{"petrenko"}}},
        // A domain account keeps its own "@"; two accounts of one pupil, on one line or two.
        {"Петренко Іван @ivan@school.lan @p2\nпетренко  іван @p3 @p2\n", {petrenko}, {{"ivan@school.lan", "p2", "p3"}}},
        // A Windows account with a blank, quoted; a quote left open makes no account, and no name.
        {"Петренко Іван @\"Учень 1\" @p2\n", {petrenko}, {{"Учень 1", "p2"}}},
        {"Петренко\t@\"Учень 1\"\tІван\n", {petrenko}, {{"Учень 1"}}},
        {"Петренко Іван @\"Учень 1\n", {}, {}},
        // An account alone is no pupil; a bare "@" is no account but a stray mark, as before.
        {"@petrenko\nПетренко @ Іван\n", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClassList list;
        parseClassList(QString::fromUtf8(c.text), list);
        EXPECT_EQ(list.names, c.names);
        EXPECT_EQ(list.accounts, c.accounts);
        EXPECT_EQ(classListNames(QString::fromUtf8(c.text)), c.names);
        // What the teacher's window shows and saves reads back the same.
        ClassList again;
        parseClassList(classListLines(list.names, list.accounts), again);
        EXPECT_EQ(again.names, list.names);
        EXPECT_EQ(again.accounts, list.accounts);
    }

    QTemporaryDir dir;
    ASSERT_EQ(writeClassList(dir.path(), QStringLiteral("10-Б"), {petrenko, QStringLiteral("Коваль Олена")},
                             {{QStringLiteral("petrenko")}}),
              QString());
    QList<journal::Problem> problems;
    const QList<ClassList> lists = readClassLists(dir.path(), problems);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].accounts, (QList<QStringList>{{QStringLiteral("petrenko")}, {}}));
    const journal::PupilAccounts accounts = pupilAccounts(lists);
    EXPECT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts.value(journal::accountKey(QStringLiteral("10-б "), QStringLiteral("ПЕТРЕНКО іван"))),
              QStringList{QStringLiteral("petrenko")});
}

// A class folder with the teachers' list of 10-Б: Петренко's account is
// "petrenko", Бойко has two, Коваль none.
class ForeignAccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(writeClassList(m_dir.path(), QStringLiteral("10-Б"),
                                 {QStringLiteral("Петренко Іван"), QStringLiteral("Бойко Дем'ян"),
                                  QStringLiteral("Коваль Олена")},
                                 {{QStringLiteral("petrenko")}, {QStringLiteral("boyko"), QStringLiteral("Boyko2")}}),
                  QString());
    }

    struct Written {
        const char* name;
        const char* group;
        const char* date;
        int score;
    };

    // <class>/results/<account>/<host>.bn with the records given (theory).
    QString log(const QString& account, const QList<Written>& records, const QString& host = QStringLiteral("pc1"))
    {
        const QString folder = m_dir.filePath(QStringLiteral("results/") + account);
        EXPECT_TRUE(QDir().mkpath(folder));
        QByteArray bytes;
        for (const Written& w : records) {
            const ResultRecordBytes b = recordtest::resultRecord(QString::fromUtf8(w.name), QString::fromUtf8(w.group),
                                                                 QString::fromUtf8(w.date), QStringLiteral("теорія"),
                                                                 w.score)
                                            .toBytes();
            bytes.append(b.data(), static_cast<qsizetype>(b.size()));
        }
        const QString path = folder + u'/' + host + QStringLiteral(".bn");
        QFile f{path};
        EXPECT_TRUE(f.open(QIODevice::Append));
        f.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ForeignAccountTest, AListedPupilsNameFromAnotherAccountIsFlaggedNeverRanked)
{
    struct Case {
        const char* what;
        const char* account;  // the folder under results/, or "" for a log outside any class
        Written record;
        bool foreign;
    };
    const Case cases[] = {
        {"a pupil's own record", "petrenko", {"Петренко Іван", "10-Б", "10.12.2026", 9}, false},
        {"their name typed another way in a classmate's file", "koval", {"петренко  іван", "10-б", "11.12.2026", 0}, true},
        {"any of a pupil's two accounts", "boyko2", {"Бойко Дем’ян", "10-Б", "10.12.2026", 7}, false},
        {"the account's folder in another case", "BOYKO", {"Бойко Дем'ян", "10-Б", "11.12.2026", 8}, false},
        {"a listed pupil without an account: judged as before", "petrenko", {"Коваль Олена", "10-Б", "10.12.2026", 5}, false},
        {"the same name in a group without a list", "koval", {"Петренко Іван", "11-А", "10.12.2026", 6}, false},
        {"a name on no list", "koval", {"Сірко Іван", "10-Б", "10.12.2026", 4}, false},
        {"a log outside a class folder", "", {"Петренко Іван", "10-Б", "10.12.2026", 2}, false},
    };
    QList<ClassList> lists;
    {
        QList<journal::Problem> problems;
        lists = readClassLists(m_dir.path(), problems);
        ASSERT_TRUE(problems.isEmpty());
    }
    journal::Journal j;
    j.today = QDate{2026, 12, 16};
    j.accounts = pupilAccounts(lists);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = *c.account ? log(QString::fromUtf8(c.account), {c.record}, QString::fromUtf8(c.what).left(4))
                                        : m_dir.filePath(QStringLiteral("bonuses.bn"));
        if (!*c.account) {
            QFile::remove(file);
            QFile::copy(log(QStringLiteral("x"), {c.record}, QStringLiteral("loose")), file);
        }
        const qsizetype before = j.entries.size();
        journal::readResultsFile(file, j);
        ASSERT_EQ(j.entries.size(), before + 1);
        EXPECT_EQ((j.entries.last().doubts & journal::ForeignAccount) != 0, c.foreign);
        EXPECT_EQ(journal::entryLevel(j.entries.last()).contains(u"запис від чужого облікового запису"), c.foreign);
    }
    // The forged 0 is neither Петренко's latest nor counted among his attempts.
    for (const journal::SummaryRow& row : journal::summarize(j.entries)) {
        if (row.name != u"Петренко Іван" || row.group != u"10-Б")
            continue;
        ASSERT_TRUE(row.latest[0]);
        EXPECT_EQ(row.latest[0]->score, 2);
        EXPECT_EQ(row.latest[0]->attempts, 2);
        EXPECT_EQ(row.doubtful, 1);
    }
}

TEST_F(ForeignAccountTest, DpuJournalOfTheClassFlagsItInEveryOutput)
{
    // The journal lists a folder not owned by its account as a problem: the
    // pupil who writes is the account running the test, their classmate
    // Коваль another account.
    const QString me = userName();
    const QString c = m_dir.path();
    ASSERT_EQ(writeClassList(c, QStringLiteral("10-Б"), {QStringLiteral("Петренко Іван"), QStringLiteral("Коваль Олена")},
                             {{me}, {QStringLiteral("koval")}}),
              QString());
    // Петренко's own 9, then a 0 in Коваль's name appended to his own file.
    log(me, {{"Петренко Іван", "10-Б", "10.12.2026", 9}, {"Коваль Олена", "10-Б", "11.12.2026", 0}}, QStringLiteral("pc2"));
    const QDate today{2026, 12, 16};
    const QString flag = QStringLiteral("⚠ запис від чужого облікового запису");

    const auto table = journal::runJournal({"--class", c}, today);
    EXPECT_EQ(table.exitCode, 0) << table.err.toStdString();
    const QString tableText = QString::fromUtf8(table.out);
    EXPECT_EQ(tableText.count(flag), 1) << tableText.toStdString();
    EXPECT_TRUE(tableText.contains(flag + QStringLiteral("  pc2-") + me)) << tableText.toStdString();

    const auto csv = journal::runJournal({"--csv", "--class", c}, today);
    EXPECT_EQ(csv.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(csv.out).contains(QStringLiteral("Коваль Олена,10-Б,11.12.2026,теорія,0,") + flag +
                                                    QStringLiteral(",pc2-") + me))
        << csv.out.toStdString();

    // The summary ranks nothing of Коваль's and says a record was left out.
    const auto summary = journal::runJournal({"--summary", "--csv", "--class", c}, today);
    EXPECT_EQ(summary.exitCode, 0);
    const QStringList rows = QString::fromUtf8(summary.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << summary.out.toStdString();
    EXPECT_TRUE(rows[1].startsWith(u"10-Б,\"Коваль Олена ⚠ не враховано записів, що не можуть бути справжніми: 1\",,"))
        << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith(u"10-Б,Петренко Іван,9")) << rows[2].toStdString();

#ifndef _WIN32
    // A list the journal cannot read would leave the check undone: said, exit 1.
    ASSERT_EQ(::mkfifo(QFile::encodeName(classListFile(c, QStringLiteral("11-А"))).constData(), 0600), 0);
    const auto unread = journal::runJournal({"--class", c}, today);
    EXPECT_EQ(unread.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(unread.err).contains(u"11-А.txt")) << unread.err.toStdString();
#endif
}

}  // namespace
