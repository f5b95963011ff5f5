// One person typed several ways is one person: the folding under which the
// journal's filters and summary match names and groups.

#include "core/journal.h"
#include "core/name_key.h"
#include "core/result_record.h"

#include <gtest/gtest.h>

namespace {

using namespace dpu;

TEST(NameKey, WaysOfTypingOnePersonFoldToOneKey)
{
    struct Case {
        QString typed, other;
        bool same;
    };
    const Case cases[] = {
        {QStringLiteral("Дем'ян Петренко"), QStringLiteral("Дем’ян Петренко"), true},    // U+2019
        {QStringLiteral("Дем'ян Петренко"), QStringLiteral("демʼян  петренко "), true},  // U+02BC, blanks, case
        {QStringLiteral("Іван Коваль"), QStringLiteral("Iван Кoваль"), true},            // Latin I and o
        {QStringLiteral("сарах"), QStringLiteral("CAPAX"), true},                        // c a p x
        {QStringLiteral("Олена"), QStringLiteral("OЛEHA"), false},  // Latin H is no look-alike of н
        {QStringLiteral("10-Б"), QStringLiteral("10-б"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other.toStdString());
        EXPECT_EQ(nameKey(c.typed) == nameKey(c.other), c.same);
    }
    // Different people stay different.
    EXPECT_NE(nameKey(QStringLiteral("Іван")), nameKey(QStringLiteral("Іванна")));
    EXPECT_NE(nameKey(QStringLiteral("Ївга")), nameKey(QStringLiteral("Івга")));
}

TEST(NameKey, SummaryAndFilterTakeTheVariantsAsOnePerson)
{
    QList<journal::Entry> entries;
    const QString names[] = {QStringLiteral("Дем'ян Бойко"), QStringLiteral("Дем’ян Бойко"), QStringLiteral("Демʼян  бойко")};
    int score = 5;
    for (const QString& name : names) {
        journal::Entry e;
        e.name = name;
        e.group = score == 5 ? QStringLiteral("10-Б") : QStringLiteral("10-б");
        e.date = QStringLiteral("0%1.12.2026").arg(score - 4);
        e.day = QDate(2026, 12, score - 4);
        e.kind = ControlKindTheory;
        e.score = score++;
        entries << e;
    }
    const QList<journal::SummaryRow> rows = journal::summarize(entries);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, names[2].simplified());  // as written in the latest record

    journal::Filter filter;
    filter.trainees = {QStringLiteral("ДЕМ'ЯН")};
    filter.groups = {QStringLiteral("10-б")};
    EXPECT_EQ(journal::filtered(entries, filter).size(), 3);
}

}  // namespace
