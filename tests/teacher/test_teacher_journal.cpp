// The journal page: the records of several logs, filtered as the teacher
// types, the summary following the filters, damaged files listed, a record
// appended while open showing up, and exports that never overwrite an input.

#include "core/result_record.h"
#include "core/places.h"
#include "teacher/journal_models.h"
#include "teacher/journal_sources.h"
#include "teacher/journal_view.h"
#include "teacher/output_files.h"
#include "teacher/printout.h"
#include "teacher/teacher_window.h"
#include "journal/journal_format.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace dpu;
using namespace dpu::teacher;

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

void write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    ASSERT_TRUE(f.open(mode));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList names(const QList<journal::Entry>& entries)
{
    QStringList out;
    for (const journal::Entry& e : entries)
        out << e.name;
    return out;
}

// The day the fixtures are read on: their records are dated before it, and
// the machine's clock must not decide which of them are flagged.
const QDate Today{2026, 12, 16};

class TeacherJournalPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        view.today = Today;
        a = dir.filePath(QStringLiteral("a/bonuses.bn"));
        b = dir.filePath(QStringLiteral("b/bonuses.bn"));
        QDir(dir.path()).mkpath(QStringLiteral("a"));
        QDir(dir.path()).mkpath(QStringLiteral("b"));
        write(a, record(QStringLiteral("Петренко Іван"), QStringLiteral("Б-11"), QStringLiteral("01.12.2026"), ControlKindTheory, 10) +
                     record(QStringLiteral("Коваль Олена"), QStringLiteral("А-10"), QStringLiteral("02.12.2026"), ControlKindAssembly, 5));
        write(b, record(QStringLiteral("Іваненко Петро"), QStringLiteral("Б-11"), QStringLiteral("05.12.2026"), ControlKindDisassembly, 8) +
                     record(QStringLiteral("Петренко Іван"), QStringLiteral("Б-11"), QStringLiteral("07.12.2026"), ControlKindTheory, 3));
    }

    void type(const char* field, const QString& text)
    {
        auto* edit = view.findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }

    QTemporaryDir dir;
    QString a, b;
    JournalView view;
};

TEST_F(TeacherJournalPage, FiltersFollowTheTyping)
{
    ASSERT_TRUE(view.open({a, b}));
    EXPECT_EQ(view.visibleEntries().size(), 4);

    struct Case {
        const char* field;
        QString text;
        QStringList shown;  // in file order
    };
    const Case cases[] = {
        {"group", QStringLiteral("б-11 "), {QStringLiteral("Петренко Іван"), QStringLiteral("Іваненко Петро"), QStringLiteral("Петренко Іван")}},
        {"group", QStringLiteral("Б-1"), {}},  // a group is named whole
        {"trainee", QStringLiteral("петренко"), {QStringLiteral("Петренко Іван"), QStringLiteral("Петренко Іван")}},
        {"search", QStringLiteral("Низький"), {QStringLiteral("Петренко Іван")}},
        {"search", QStringLiteral("збирання"), {QStringLiteral("Коваль Олена"), QStringLiteral("Іваненко Петро")}},  // розбирання too
        {"search", QStringLiteral("а-10"), {QStringLiteral("Коваль Олена")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        type(c.field, c.text);
        EXPECT_EQ(names(view.visibleEntries()), c.shown);
        type(c.field, QString());
    }
    EXPECT_EQ(view.visibleEntries().size(), 4);

    // The summary is core's, over the records shown: the latest theory score of Петренко.
    type("group", QStringLiteral("Б-11"));
    const QList<journal::SummaryRow> summary = view.visibleSummary();
    ASSERT_EQ(summary.size(), 2);
    const journal::SummaryRow& petrenko = summary[1].name.startsWith(u'П') ? summary[1] : summary[0];
    ASSERT_TRUE(petrenko.latest[0].has_value());
    EXPECT_EQ(petrenko.latest[0]->score, 3);
}

TEST_F(TeacherJournalPage, RecordsThatCannotBeRealAreMarkedAndNotRanked)
{
    // A pupil's own file with a 200 and a 0 dated after today added for a classmate.
    write(a,
          record(QStringLiteral("Петренко Іван"), QStringLiteral("Б-11"), QStringLiteral("08.12.2026"), ControlKindTheory, 200) +
              record(QStringLiteral("Петренко Іван"), QStringLiteral("Б-11"), QStringLiteral("31.12.2026"), ControlKindTheory, 0),
          QIODevice::Append);
    ASSERT_TRUE(view.open({a, b}));
    view.showPage(JournalView::RecordsPage);
    QStringList marked;
    for (const QString& row : view.currentRows())
        if (row.contains(QStringLiteral("⚠")))
            marked << row.section(u'\t', 4, 5);
    ASSERT_EQ(marked.size(), 2) << marked.join(u'\n').toStdString();
    EXPECT_EQ(marked[0], QStringLiteral("200\t⚠ бал понад 12"));
    // (The file's change time may add its own reason: the day of the run decides.)
    EXPECT_TRUE(marked[1].startsWith(QStringLiteral("0\t⚠ дата після сьогоднішньої"))) << marked[1].toStdString();

    // The summary keeps the real latest mark and says what it left out.
    view.showPage(JournalView::SummaryPage);
    QString petrenko;
    for (const QString& row : view.currentRows())
        if (row.startsWith(QStringLiteral("Петренко Іван")))
            petrenko = row;
    EXPECT_TRUE(petrenko.contains(QStringLiteral("не враховано записів, що не можуть бути справжніми: 2"))) << petrenko.toStdString();
    EXPECT_TRUE(petrenko.contains(QStringLiteral("\t3 Низький (найкращий 10, спроб 2)"))) << petrenko.toStdString();
}

TEST(TeacherSummaryModel, ACellShowsTheLatestWithTheBestAndTheAttempts)
{
    // The latest by date may be worse than the best: the teacher sees both.
    journal::SummaryRow row;
    row.name = QStringLiteral("Петренко Іван");
    row.latest[0] = journal::Latest{3, QStringLiteral("15.12.2026"), 10, 2, {}, 0, {}};
    SummaryModel model;
    model.setRows({row});
    EXPECT_EQ(model.data(model.index(0, SummaryModel::Theory), Qt::DisplayRole).toString(),
              QStringLiteral("3 Низький (найкращий 10, спроб 2)"));
    EXPECT_EQ(model.data(model.index(0, SummaryModel::Assembly), Qt::DisplayRole).toString(), QString());
    EXPECT_FALSE(model.data(model.index(0, SummaryModel::Name), Qt::ToolTipRole).isValid());

    // A doubt follows the name, where a narrow column cuts it: its tip says it whole.
    row.doubtful = 1;
    model.setRows({row});
    EXPECT_TRUE(model.data(model.index(0, SummaryModel::Name), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Петренко Іван ⚠ не враховано записів, що не можуть бути справжніми: 1")));
}

TEST_F(TeacherJournalPage, FolderFindsItsLogsAndDamageIsListed)
{
    // A partial record at the end of one log and a name that is no file.
    write(b, QByteArray(40, 'x'), QIODevice::Append);
    const QString missing = dir.filePath(QStringLiteral("none.bn"));
    view.open({dir.path(), missing});
    EXPECT_EQ(view.files(), (QStringList{a, b, missing}));
    EXPECT_EQ(view.visibleEntries().size(), 4);
    ASSERT_EQ(view.problems().size(), 2);
    EXPECT_EQ(view.problems()[0].file, b);
    EXPECT_EQ(view.problems()[0].offset, 2 * 95);
    EXPECT_EQ(view.problems()[1].file, missing);
}

TEST_F(TeacherJournalPage, RecordAppendedWhileOpenAppearsAndLogStaysUntouched)
{
    view.open({a});
    type("group", QStringLiteral("Б-11"));
    ASSERT_EQ(view.visibleEntries().size(), 1);
    const QByteArray before = [&] {
        QFile f(a);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QByteArray added = record(QStringLiteral("Нова Учениця"), QStringLiteral("Б-11"), QStringLiteral("08.12.2026"),
                                    ControlKindTheory, 12);
    write(a, added, QIODevice::Append);
    view.pollFiles();
    EXPECT_EQ(names(view.visibleEntries()), (QStringList{QStringLiteral("Петренко Іван"), QStringLiteral("Нова Учениця")}));
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before + added);

    // A record caught half written is read whole at the next look, once;
    // the rows already there stay the same rows.
    const int rowsBefore = view.recordsFilter()->sourceModel()->rowCount();
    QPersistentModelIndex first = view.recordsFilter()->sourceModel()->index(0, 0);
    write(a, added.left(40), QIODevice::Append);
    view.pollFiles();
    EXPECT_EQ(view.problems().size(), 1);
    write(a, added.mid(40), QIODevice::Append);
    view.pollFiles();
    EXPECT_TRUE(view.problems().isEmpty());
    EXPECT_EQ(view.recordsFilter()->sourceModel()->rowCount(), rowsBefore + 1);
    EXPECT_TRUE(first.isValid());
    // A log cut short is read again whole.
    write(a, before);
    view.pollFiles();
    EXPECT_EQ(view.recordsFilter()->sourceModel()->rowCount(), 2);

    // A log that appears in an open folder is read too.
    view.open({dir.filePath(QStringLiteral("b"))});
    ASSERT_EQ(view.files().size(), 1);
    write(dir.filePath(QStringLiteral("b/second.bn")), added);
    view.pollFiles();
    EXPECT_EQ(view.files().size(), 2);
}

TEST(TeacherSources, FolderSearchTakesResultsFilesOnly)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("pc2/old"));
    for (const char* name : {"pc1.bn", "pc2/old/bonuses.bn", "notes.txt", "pc2/query.tst"})
        write(dir.filePath(QString::fromLatin1(name)), "");
    EXPECT_EQ(resultsFilesOf({dir.path()}),
              (QStringList{dir.filePath(QStringLiteral("pc1.bn")), dir.filePath(QStringLiteral("pc2/old/bonuses.bn"))}));
}

TEST(TeacherOutput, NeverOverAnInputOrAnotherKind)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("bonuses.bn"));
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    write(log, "x");
    struct Case {
        QString target;
        bool allowed;
    };
    const Case cases[] = {
        {csv, true},
        {log, false},                                      // the open log itself
        {dir.filePath(QStringLiteral("bonuses.BN")), false},  // another kind
        {dir.filePath(QStringLiteral("out")), false},      // no extension
        {dir.path(), false},                               // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(outputRefusal(c.target, {log}, {QStringLiteral("csv")}).isEmpty(), c.allowed);
    }
    EXPECT_TRUE(writeOutput(csv, "a;b\r\n").isEmpty());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "a;b\r\n");
    EXPECT_FALSE(writeOutput(dir.filePath(QStringLiteral("no/such/folder/x.csv")), "x").isEmpty());
}

}  // namespace

namespace {

// The printout read back from its PDF as a teacher would hold it: 15 records
// on one A4 page, 300 on 8 to 10, the body in 10-11 pt, the header row and
// the page number on every page, and a name that cannot bring markup in.
struct PdfPages {
    int pages{0};
    QSizeF size;                  // of the first page, points
    QList<double> wordHeights;    // of every word, points
    QStringList text;             // per page
};

PdfPages readPdf(const QByteArray& pdf)
{
    PdfPages out;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return out;
    f.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            out.pages = line.mid(6).trimmed().toInt();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(line);
        if (m.hasMatch())
            out.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    words.waitForFinished();
    const QString html = QString::fromUtf8(words.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)<"));
    for (const QString& page : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1)) {
        QString text;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out.wordHeights << m.captured(2).toDouble() - m.captured(1).toDouble();
            text += QString(m.captured(3))
                        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                    + u' ';
        }
        out.text << text;
    }
    return out;
}

TEST(TeacherPrintout, OneA4PageForAClassAndReadableType)
{
    using namespace dpu::teacher;
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
    Printout p;
    p.title = QStringLiteral("Результати контролю");
    p.selection = QStringLiteral("група Б-11; з 01.12.2026");
    p.made = QDate(2026, 12, 15);
    p.header = {QStringLiteral("Прізвище, ім'я"), QStringLiteral("Група"), QStringLiteral("Дата"),
                QStringLiteral("Вид контролю"), QStringLiteral("Бал"), QStringLiteral("Рівень")};
    const auto rows = [](int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << QStringLiteral("Учень-Прізвищенко Номер%1\tБ-11\t0%2.12.2026\tНеповне розбирання\t%3\tсередній")
                       .arg(QString::number(i), QString::number(i % 9 + 1), QString::number(i % 13));
        return out;
    };
    struct Case {
        int records;
        int fewest, most;
    };
    for (const Case c : {Case{15, 1, 1}, Case{300, 8, 10}}) {
        SCOPED_TRACE(c.records);
        p.rows = rows(c.records);
        const PdfPages pdf = readPdf(printoutPdf(p));
        EXPECT_GE(pdf.pages, c.fewest);
        EXPECT_LE(pdf.pages, c.most);
        EXPECT_NEAR(pdf.size.width(), 595, 2);  // A4
        EXPECT_NEAR(pdf.size.height(), 842, 2);
        ASSERT_EQ(pdf.text.size(), pdf.pages);
        for (int n = 0; n < pdf.pages; ++n) {
            EXPECT_TRUE(pdf.text[n].contains(QStringLiteral("Вид контролю"))) << n;
            EXPECT_TRUE(pdf.text[n].contains(QStringLiteral("Сторінка %1 з %2").arg(n + 1).arg(pdf.pages))) << n;
            EXPECT_TRUE(pdf.text[n].contains(QStringLiteral("Б-11;"))) << n;
        }
        // A word's box is about 1.16 times its type size; the body is most words.
        QList<double> heights = pdf.wordHeights;
        std::sort(heights.begin(), heights.end());
        ASSERT_FALSE(heights.isEmpty());
        const double median = heights[heights.size() / 2] / 1.164;
        EXPECT_GE(median, 9.8);
        EXPECT_LE(median, 11.2);
    }
    p.rows = {QStringLiteral("<b>Злий</b> & Ко\tБ-11")};
    EXPECT_TRUE(readPdf(printoutPdf(p)).text.value(0).contains(QStringLiteral("<b>Злий</b>")));
    EXPECT_TRUE(printoutHtml(p).contains(QStringLiteral("&lt;b&gt;Злий&lt;/b&gt; &amp; Ко")));
}

}  // namespace

namespace {

// What the window exports is what it shows, written by core's writers.
TEST_F(TeacherJournalPage, ExportsAreTheRowsShown)
{
    dpu::teacher::TeacherWindow window;
    window.journal()->today = Today;
    window.openNamed({a, b});
    auto* group = window.journal()->findChild<QLineEdit*>(QStringLiteral("group"));
    ASSERT_NE(group, nullptr);
    group->setText(QStringLiteral("Б-11"));
    const QString csv = dir.filePath(QStringLiteral("б11.csv"));
    const QString html = dir.filePath(QStringLiteral("б11.html"));
    window.exportCsv(csv);
    window.exportHtml(html);
    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), journal::formatCsv(window.journal()->visibleEntries()));
    EXPECT_EQ(window.journal()->visibleEntries().size(), 3);
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("Іваненко Петро")));
    EXPECT_FALSE(page.contains(QStringLiteral("Коваль")));
}

}  // namespace

namespace {

// A click on a heading sorts names in Ukrainian order (Ґ before Д, Є before
// Ж), dates by the calendar and scores as numbers, not as texts.
TEST_F(TeacherJournalPage, SortingByHeadings)
{
    write(b, record(QStringLiteral("Дмитренко Ян"), QStringLiteral("Б-11"), QStringLiteral("30.11.2026"), ControlKindTheory, 12) +
                 record(QStringLiteral("Ґудзь Ярема"), QStringLiteral("Б-11"), QStringLiteral("1.1.2027"), ControlKindTheory, 9) +
                 record(QStringLiteral("Єрмак Ліна"), QStringLiteral("Б-11"), QStringLiteral("2026-12-03"), ControlKindTheory, 4));
    view.open({a, b});
    RecordsFilter* f = view.recordsFilter();
    const auto column = [f](int c) {
        QStringList out;
        for (int r = 0; r < f->rowCount(); ++r)
            out << f->index(r, c).data().toString();
        return out;
    };
    f->sort(RecordsModel::Name, Qt::AscendingOrder);
    EXPECT_EQ(column(RecordsModel::Name), (QStringList{QStringLiteral("Ґудзь Ярема"), QStringLiteral("Дмитренко Ян"),
                                                       QStringLiteral("Єрмак Ліна"), QStringLiteral("Коваль Олена"),
                                                       QStringLiteral("Петренко Іван")}));
    f->sort(RecordsModel::Date, Qt::AscendingOrder);
    EXPECT_EQ(column(RecordsModel::Date), (QStringList{QStringLiteral("30.11.2026"), QStringLiteral("01.12.2026"),
                                                       QStringLiteral("02.12.2026"), QStringLiteral("2026-12-03"),
                                                       QStringLiteral("1.1.2027")}));
    f->sort(RecordsModel::Score, Qt::DescendingOrder);
    EXPECT_EQ(column(RecordsModel::Score),
              (QStringList{QStringLiteral("12"), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("4")}));
}

}  // namespace

namespace {

// A class folder on the share: one results file per trainee and machine.
TEST(TeacherSources, ClassFolderGivesEachAccountsFile)
{
    QTemporaryDir dir;
    const QString me = dpu::userName();
    QDir(dir.path()).mkpath(QStringLiteral("results/") + me);
    const QString first = dir.filePath(QStringLiteral("results/%1/pc1.bn").arg(me));
    const QString second = dir.filePath(QStringLiteral("results/%1/pc2.bn").arg(me));
    write(first, record(QStringLiteral("Петренко Іван"), QStringLiteral("Б-11"), QStringLiteral("01.12.2026"),
                        dpu::ControlKindTheory, 10));
    write(second, "");
    write(dir.filePath(QStringLiteral("old.bn")), "");  // not an account's
    EXPECT_EQ(dpu::teacher::resultsFilesOf({dir.path()}), (QStringList{first, second}));

    dpu::teacher::TeacherWindow window;
    dpu::teacher::JournalView& view = *window.journal();
    view.today = Today;
    window.openNamed({dir.path()});
    ASSERT_EQ(view.visibleEntries().size(), 1);
    EXPECT_EQ(view.recordsFilter()->index(0, dpu::teacher::RecordsModel::File).data().toString(), QStringLiteral("pc1-") + me);
    // The spreadsheet says it too, in the column dpu-journal --csv --class gives.
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("клас.csv"));
    window.exportCsv(csv);
    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(c.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral(",Звідки"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral(",pc1-") + me)) << rows[1].toStdString();
}

// A trainee's folder that is not its account's is skipped and named, even
// when it is the class's only one: the window never shows what its problems
// list says it left out (it once searched the whole class folder instead).
TEST(TeacherSources, ClassFolderSkipsForeignFoldersEvenWhenAllAre)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("results/not-") + dpu::userName());
    QDir().mkpath(folder);
    write(folder + QStringLiteral("/pc1.bn"), record(QStringLiteral("Петренко Іван"), QStringLiteral("Б-11"),
                                                    QStringLiteral("01.12.2026"), dpu::ControlKindTheory, 10));
    EXPECT_EQ(dpu::teacher::resultsFilesOf({dir.path()}), QStringList{});

    dpu::teacher::TeacherWindow window;
    dpu::teacher::JournalView& view = *window.journal();
    view.today = Today;
    window.openNamed({dir.path()});
    EXPECT_TRUE(view.visibleEntries().isEmpty());
    ASSERT_EQ(view.problems().size(), 1);
    EXPECT_EQ(view.problems()[0].file, folder);
}

}  // namespace
