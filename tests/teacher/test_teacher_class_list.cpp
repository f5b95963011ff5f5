// Who has not done it yet: the pupils of a group's class list without an
// attempt among the records shown join the summary, its printout and its
// page; the list is edited in the window and read back as saved. A list
// that names the pupils' accounts makes a listed pupil's name written from
// another account of the class a flagged record.

#include "core/class_list.h"
#include "core/places.h"
#include "core/result_record.h"
#include "journal/journal_format.h"
#include "teacher/class_list_dialog.h"
#include "teacher/journal_models.h"
#include "teacher/journal_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace dpu;
using namespace dpu::teacher;

// The day the fixtures are read on: their records are dated before it, and
// the machine's clock must not decide which of them are flagged.
const QDate Today{2026, 12, 16};

QByteArray record(const QString& name, const QString& group, const QString& date, const QString& kind, int score)
{
    TResultRecord r;
    r.setTraineeName(name);
    r.setTraineeGroup(group);
    r.setControlDate(date);
    r.setControlKind(kind);
    r.Score = static_cast<std::uint8_t>(score);
    const ResultRecordBytes b = r.toBytes();
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

class TeacherClassList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        view.today = Today;
        QFile log(dir.filePath(QStringLiteral("bonuses.bn")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(record(QStringLiteral("Петренко Іван"), QStringLiteral("Б-11"), QStringLiteral("01.12.2026"), ControlKindTheory, 10));
        log.write(record(QStringLiteral("Iваненко Петро"), QStringLiteral("б-11"), QStringLiteral("05.12.2026"), ControlKindDisassembly, 8));
        log.close();
        ASSERT_EQ(writeClassList(dir.path(), QStringLiteral("Б-11"),
                                 {QStringLiteral("Петренко Іван"), QStringLiteral("Іваненко Петро"),
                                  QStringLiteral("Гнатюк Олена"), QStringLiteral("Дем'ян Бойко")}),
                  QString());
        ASSERT_EQ(writeClassList(dir.path(), QStringLiteral("В-9"), {QStringLiteral("Лис Петро")}), QString());
        view.open({dir.filePath(QStringLiteral("bonuses.bn"))});
        view.showPage(JournalView::SummaryPage);
    }

    // Name, group and last-attempt cells of the summary as shown.
    QStringList shown() const
    {
        QStringList out;
        for (const QString& row : view.currentRows()) {
            const QStringList cells = row.split(u'\t');
            out << cells[SummaryModel::Name] + u'|' + cells[SummaryModel::Group] + u'|' + cells[SummaryModel::LastDate];
        }
        return out;
    }

    void type(const char* field, const QString& text)
    {
        view.findChild<QLineEdit*>(QString::fromLatin1(field))->setText(text);
    }

    QTemporaryDir dir;
    JournalView view;
};

TEST_F(TeacherClassList, PupilsWithoutAttemptFollowTheirGroupInTheSummary)
{
    // Іваненко typed with a Latin I is the list's Іваненко; a group no one
    // has started comes last.
    EXPECT_EQ(shown().join(u'\n').toStdString(), QStringList({
                           QStringLiteral("Iваненко Петро|б-11|05.12.2026"),
                           QStringLiteral("Петренко Іван|Б-11|01.12.2026"),
                           QStringLiteral("Гнатюк Олена|Б-11|немає спроб"),
                           QStringLiteral("Дем'ян Бойко|Б-11|немає спроб"),
                           QStringLiteral("Лис Петро|В-9|немає спроб"),
                       }).join(u'\n').toStdString());
    // The trainees' own rows stay what core's summary gives.
    EXPECT_EQ(view.visibleSummary().size(), 2);

    struct Case {
        const char* field;
        QString text;
        QStringList notYet;  // names, in the order shown
    };
    const Case cases[] = {
        {"group", QStringLiteral("в-9"), {QStringLiteral("Лис Петро")}},
        {"trainee", QStringLiteral("дем’ян"), {QStringLiteral("Дем'ян Бойко")}},
        {"search", QStringLiteral("петро"), {QStringLiteral("Лис Петро")}},
        // Only theory counts: Іваненко has taken the gun apart, not the test.
        {"kind", QString(), {QStringLiteral("Іваненко Петро"), QStringLiteral("Гнатюк Олена"), QStringLiteral("Дем'ян Бойко"), QStringLiteral("Лис Петро")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        if (QString::fromLatin1(c.field) == u"kind")
            view.findChild<QComboBox*>(QStringLiteral("kind"))->setCurrentIndex(1 + static_cast<int>(journal::Kind::Theory));
        else
            type(c.field, c.text);
        QStringList names;
        for (const NotYet& n : view.visibleNotYet())
            names << n.names;
        EXPECT_EQ(names, c.notYet);
        EXPECT_EQ(shown().filter(QStringLiteral("|немає спроб")).size(), c.notYet.size());
        if (QString::fromLatin1(c.field) == u"kind")
            view.findChild<QComboBox*>(QStringLiteral("kind"))->setCurrentIndex(0);
        else
            type(c.field, QString());
    }
}

TEST_F(TeacherClassList, ThePageNamesThemUnderTheirGroup)
{
    journal::PageInfo info;
    info.made = QDate(2026, 12, 16);
    info.notYet = view.visibleNotYet();
    const QString page = QString::fromUtf8(journal::formatHtml(view.visibleSummary(), info));
    const qsizetype table = page.indexOf(QStringLiteral("Група б-11"));
    const qsizetype mine = page.indexOf(QStringLiteral("Ще жодної спроби (2): Гнатюк Олена, Дем"));
    const qsizetype lonely = page.indexOf(QStringLiteral("Ще жодної спроби (1): Лис Петро."));
    ASSERT_GE(table, 0) << page.toStdString();
    EXPECT_GT(mine, table);
    EXPECT_GT(page.indexOf(QStringLiteral("Група В-9")), mine);
    EXPECT_GT(lonely, mine);
    // Without lists the page is the one dpu-journal writes.
    info.notYet.clear();
    EXPECT_FALSE(journal::formatHtml(view.visibleSummary(), info).contains("notyet\">"));
}

TEST_F(TeacherClassList, EditedInTheWindowAndReadBack)
{
    // A column pasted from a spreadsheet: numbers, names, groups.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ClassListDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The group filter is empty: the first group offered, with its list.
        auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("listNames"));
        dialog->findChild<QComboBox*>(QStringLiteral("listGroup"))->setCurrentText(QStringLiteral("в-9"));
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Лис Петро"));
        text->setPlainText(QStringLiteral("1\tЛис\tПетро\tВ-9\n2\tЯрема Ганна\tВ-9\t12\n\n"));
        dialog->accept();
    });
    view.editClassList();

    QList<journal::Problem> problems;
    const QList<ClassList> lists = readClassLists(dir.path(), problems);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[1].group, QStringLiteral("В-9"));  // the list's own file, not a second one for "в-9"
    EXPECT_EQ(lists[1].names, (QStringList{QStringLiteral("Лис Петро"), QStringLiteral("Ярема Ганна")}));
    EXPECT_TRUE(shown().contains(QStringLiteral("Ярема Ганна|В-9|немає спроб")));
}

TEST(TeacherClassAccounts, ANameFromAnotherAccountIsFlaggedOnceTheListNamesTheAccount)
{
    // A class folder: the account running the test writes Петренко's own 9
    // and a 0 in Коваль's name.
    QTemporaryDir dir;
    const QString me = userName();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("results/") + me));
    QFile log(classResultsFile(dir.path(), me, QStringLiteral("pc1")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(record(QStringLiteral("Петренко Іван"), QStringLiteral("Б-11"), QStringLiteral("10.12.2026"), ControlKindTheory, 9));
    log.write(record(QStringLiteral("Коваль Олена"), QStringLiteral("Б-11"), QStringLiteral("11.12.2026"), ControlKindTheory, 0));
    log.close();
    JournalView view;
    view.today = Today;
    ASSERT_TRUE(view.open({dir.path()}));
    auto flagged = [&] {
        view.showPage(JournalView::RecordsPage);
        QStringList out;
        for (const QString& row : view.currentRows())
            if (row.contains(QStringLiteral("⚠")))
                out << row.section(u'\t', 0, 0) + u'|' + row.section(u'\t', 5, 5);
        return out;
    };
    EXPECT_TRUE(flagged().isEmpty()) << "no account known: judged as before";

    // The teacher names the accounts in the group's list.
    QTimer::singleShot(0, [me] {
        auto* dialog = qobject_cast<ClassListDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox*>(QStringLiteral("listGroup"))->setCurrentText(QStringLiteral("Б-11"));
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("listNames"))
            ->setPlainText(QStringLiteral("Петренко Іван @") + me + QStringLiteral("\nКоваль Олена\t@koval\n"));
        dialog->accept();
    });
    view.editClassList();
    EXPECT_EQ(flagged(), QStringList{QStringLiteral("Коваль Олена|⚠ запис від чужого облікового запису")});
    view.showPage(JournalView::SummaryPage);
    QString koval;
    for (const QString& row : view.currentRows())
        if (row.startsWith(QStringLiteral("Коваль Олена")))
            koval = row;
    EXPECT_TRUE(koval.contains(QStringLiteral("не враховано записів, що не можуть бути справжніми: 1"))) << koval.toStdString();
    EXPECT_FALSE(koval.contains(QStringLiteral("\t0 "))) << koval.toStdString();

    // The list shows its accounts when opened again, as saved.
    QString shownAgain;
    QTimer::singleShot(0, [&shownAgain] {
        auto* dialog = qobject_cast<ClassListDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox*>(QStringLiteral("listGroup"))->setCurrentText(QStringLiteral("Б-11"));
        shownAgain = dialog->findChild<QPlainTextEdit*>(QStringLiteral("listNames"))->toPlainText();
        dialog->reject();
    });
    view.editClassList();
    EXPECT_EQ(shownAgain, QStringLiteral("Петренко Іван @") + me + QStringLiteral("\nКоваль Олена @koval"));
}

}  // namespace
