// The journal's filters from the keyboard, and a window that fits the screen
// it opens on: dates typed as a teacher writes them, a calendar that opens at
// today, Esc to empty a field, Tab through every control and out again, and a
// size saved on a larger screen brought onto a 1024 x 768 one.

#include "core/result_record.h"
#include "teacher/date_field.h"
#include "teacher/journal_view.h"
#include "teacher/qt_texts.h"
#include "teacher/teacher_window.h"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace dpu;
using namespace dpu::teacher;

TEST(TeacherDateField, TypedDates)
{
    const QDate today(2026, 12, 16);
    struct Case {
        const char* text;
        bool valid;
        std::optional<QDate> date;
    };
    const Case cases[] = {
        {"", true, std::nullopt},
        {"  ", true, std::nullopt},
        {"10.12.2026", true, QDate(2026, 12, 10)},
        {"10.12", true, QDate(2026, 12, 10)},  // this year
        {"1.2.", true, QDate(2026, 2, 1)},
        {"10.12.26", true, QDate(2026, 12, 10)},
        {"2026-12-10", true, QDate(2026, 12, 10)},
        {"10122026", false, std::nullopt},
        {"31.02", false, std::nullopt},
        {"05/06/2026", false, std::nullopt},  // reads two ways
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedDate typed = parseTypedDate(QString::fromUtf8(c.text), today);
        EXPECT_EQ(typed.valid, c.valid);
        EXPECT_EQ(typed.date, c.date);
    }
}

QByteArray record(const QString& name, const QString& date)
{
    TResultRecord r;
    r.setTraineeName(name);
    r.setTraineeGroup(QStringLiteral("Б-11"));
    r.setControlDate(date);
    r.setControlKind(ControlKindTheory);
    r.Score = 9;
    const ResultRecordBytes b = r.toBytes();
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

// The day the fixtures are read on: their records are dated before it, and
// the machine's clock must not decide which of them are flagged.
const QDate Today{2026, 12, 16};

class TeacherKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.journal()->today = Today;
        log = dir.filePath(QStringLiteral("bonuses.bn"));
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(record(QStringLiteral("Перший"), QStringLiteral("01.12.2026")) +
                record(QStringLiteral("Другий"), QStringLiteral("10.12.2026")) +
                record(QStringLiteral("Третій"), QStringLiteral("15.12.2026")));
    }
    QLineEdit* field(const char* name) { return window.journal()->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    qsizetype shown() { return window.journal()->visibleEntries().size(); }

    QTemporaryDir dir;
    QString log;
    TeacherWindow window;
};

TEST_F(TeacherKeyboard, DatesTypedCalendarAndClearing)
{
    window.openNamed({log});
    QLineEdit* from = field("from");
    QLineEdit* to = field("to");
    ASSERT_TRUE(from && to);
    ASSERT_EQ(shown(), 3);
    QTest::keyClicks(from, QStringLiteral("10.12.2026"));
    EXPECT_EQ(from->text(), QStringLiteral("10.12.2026"));
    EXPECT_EQ(shown(), 2);
    QTest::keyClicks(to, QStringLiteral("10.12.2026"));
    EXPECT_EQ(shown(), 1);
    // Back to no limit: Esc in the field, or emptying it.
    QTest::keyClick(to, Qt::Key_Escape);
    EXPECT_TRUE(to->text().isEmpty());
    EXPECT_EQ(shown(), 2);
    from->clear();
    EXPECT_EQ(shown(), 3);

    // The calendar opens at today when no limit is set, at the limit when one is.
    auto* dateField = qobject_cast<DateField*>(from->parentWidget());
    ASSERT_NE(dateField, nullptr);
    auto* calendar = qobject_cast<QCalendarWidget*>(dateField->openCalendar());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    Q_EMIT calendar->activated(QDate(2026, 12, 15));
    EXPECT_EQ(from->text(), QStringLiteral("15.12.2026"));
    EXPECT_EQ(shown(), 1);
    calendar = qobject_cast<QCalendarWidget*>(dateField->openCalendar());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 15));
    calendar->close();
}

TEST_F(TeacherKeyboard, EscEmptiesTheSearchAndTabLeavesTheFilters)
{
    window.openNamed({log});
    QLineEdit* search = field("search");
    ASSERT_NE(search, nullptr);
    search->setText(QStringLiteral("Другий"));
    EXPECT_EQ(shown(), 1);
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(shown(), 3);

    // Following the focus chain from the search field: every filter on the
    // way, and out of the filter bar after the last date.
    QWidget* bar = search->parentWidget();
    QWidget* w = search;
    QStringList visited;
    for (int step = 0; step < 30 && bar->isAncestorOf(w); ++step) {
        visited << w->objectName();
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled());
    }
    EXPECT_FALSE(bar->isAncestorOf(w)) << visited.join(u' ').toStdString();
    for (const char* name : {"search", "group", "trainee", "from", "to"})
        EXPECT_TRUE(visited.contains(QString::fromLatin1(name))) << name;
}

TEST(TeacherScreen, ASizeFromALargerScreenIsBroughtOntoThisOne)
{
    const QRect screen(0, 0, 1024, 768);
    // Client areas with a 4-pixel border and a 24-pixel title bar.
    const auto frameOf = [](const QRect& client) { return client.adjusted(-4, -24, 4, 4); };
    struct Case {
        QRect saved;
        QRect fitted;
    };
    const Case cases[] = {
        {QRect(100, 100, 800, 500), QRect(100, 100, 800, 500)},  // fits: left alone
        {QRect(300, 200, 1800, 1000), QRect(4, 24, 1016, 740)},  // from a 1920 x 1080 screen
        {QRect(900, 600, 600, 400), QRect(420, 364, 600, 400)},  // off the right and bottom
        {QRect(-500, -50, 600, 400), QRect(4, 24, 600, 400)},    // off the left and top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.x());
        EXPECT_EQ(fittedToScreen(c.saved, frameOf(c.saved), screen), c.fitted);
    }
}

}  // namespace

namespace {

// The file dialogs name a folder in Ukrainian, although Qt's translation
// package lacks the words for the kinds of entry.
TEST(TeacherQtTexts, FileDialogKindsAreUkrainian)
{
    dpu::teacher::MissingQtTexts missing;
    QCoreApplication::installTranslator(&missing);
    QTemporaryDir dir;
    QAbstractFileIconProvider kinds;
    EXPECT_EQ(kinds.type(QFileInfo(dir.path())).toStdString(), "Тека");
    QCoreApplication::removeTranslator(&missing);
}

}  // namespace
