// A class list names a group's pupils, so the teacher sees who has not made
// an attempt yet: names typed or pasted from a spreadsheet, matched with the
// journal's folding, read and written as a teacher's file must be.

#include "core/class_list.h"
#include "core/places.h"
#include "core/result_record.h"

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
                          QStringLiteral("Сара Рох"), QStringLiteral("Петро Лис")}};
    const ClassList other{QStringLiteral("11-А"), QString(), {QStringLiteral("Петро Лис")}};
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

}  // namespace
