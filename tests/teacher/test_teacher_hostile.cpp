// Input from a hostile or damaged folder: the window writes only through the
// output rule (never through a name planted beside the target), reads a
// question file with dpu-questions' own checks, and shows names and file
// names as written: no markup in tooltips, no "%1" taken for a placeholder.

#include "core/question_file.h"
#include "core/question_tool.h"
#include "core/result_record.h"
#include "teacher/journal_models.h"
#include "teacher/journal_view.h"
#include "teacher/question_editor.h"
#include "teacher/teacher_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using namespace dpu;
using namespace dpu::teacher;

// The day the fixtures are read on: their records are dated before it, and
// the machine's clock must not decide which of them are flagged.
const QDate Today{2026, 12, 16};

QByteArray resultRecord(const QString& name)
{
    TResultRecord r;
    r.setTraineeName(name);
    r.setTraineeGroup(QStringLiteral("Б-11"));
    r.setControlDate(QStringLiteral("01.12.2026"));
    r.setControlKind(ControlKindTheory);
    r.Score = 3;
    const ResultRecordBytes b = r.toBytes();
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray get(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A link or a FIFO under the PDF's old temporary name is left alone: the
// link's target keeps its bytes and the save does not wait on the FIFO.
TEST(TeacherHostileInput, PdfNeverGoesThroughANamePlantedBesideIt)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("bonuses.bn"));
    put(log, resultRecord(QStringLiteral("Петренко Іван")));
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    put(victim, "keep me");
    TeacherWindow window;
    window.journal()->today = Today;
    window.openNamed({log});

    const QString linked = dir.filePath(QStringLiteral("linked.pdf"));
    ASSERT_TRUE(QFile::link(victim, linked + QStringLiteral(".part")));
    window.savePdf(linked);
    EXPECT_EQ(get(victim), "keep me");
    EXPECT_TRUE(get(linked).startsWith("%PDF"));

    const QString piped = dir.filePath(QStringLiteral("piped.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(piped + QStringLiteral(".part")).constData(), 0600), 0);
    window.savePdf(piped);
    EXPECT_TRUE(get(piped).startsWith("%PDF"));
}

// The editor refuses, unread, what dpu-questions refuses.
TEST(TeacherHostileInput, QuestionFileReadWithTheToolsChecks)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.tst"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.tst"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = dir.filePath(QStringLiteral("huge.tst"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(100000 * static_cast<qint64>(QuestionRecordSize)));  // 100,000 records, sparse
    }
    const QString folder = dir.filePath(QStringLiteral("folder.tst"));
    QDir().mkpath(folder);
    struct Case {
        QString path;
        QString reason;  // a part of the sentence
    };
    const Case cases[] = {
        {fifo, QStringLiteral("FIFO")},
        {zero, QStringLiteral("пристрій")},
        {huge, QStringLiteral("завеликий")},
        {folder, QStringLiteral("тека")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QByteArray bytes;
        const QString why = readQuestionInput(c.path, bytes);
        EXPECT_TRUE(why.contains(c.reason)) << why.toStdString();
        EXPECT_TRUE(bytes.isEmpty());
    }
    const QString fine = dir.filePath(QStringLiteral("query.tst"));
    put(fine, QByteArray(2 * static_cast<int>(QuestionRecordSize), '\0'));
    QByteArray bytes;
    EXPECT_TRUE(readQuestionInput(fine, bytes).isEmpty());
    EXPECT_EQ(bytes.size(), 2 * static_cast<int>(QuestionRecordSize));
}

// A file whose every length byte is 255: reading cuts each field to its
// capacity, yet the editor reports what dpu-questions check reports.
TEST(TeacherHostileInput, EditorFindsWhatTheCheckFindsInTheStoredBytes)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < QuestionCount; ++i) {
        TQuestionRecord r;
        r.Question.set(QStringLiteral("Питання %1").arg(i));
        r.Answer1.set(QStringLiteral("!так"));
        r.Answer2.set(QStringLiteral("ні"));
        r.Answer3.set(QStringLiteral("ні"));
        r.PictureFile.set(QStringLiteral("p.bmp"));
        QuestionRecordBytes b = r.toBytes();
        for (const auto& field : QuestionRecordFields)
            b[field.offset] = static_cast<char>(0xFF);
        bytes.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    int checkErrors = 0;
    for (const QuestionProblem& p : checkQuestionFile(bytes, dir.path(), {}))
        checkErrors += p.kind == QuestionProblem::Kind::Error && p.record > 0 ? 1 : 0;
    ASSERT_EQ(checkErrors, QuestionCount * QuestionFieldCount);

    int stored = 0;
    for (const QStringList& one : storedProblems(bytes))
        stored += static_cast<int>(one.size());
    EXPECT_EQ(stored, checkErrors);

    const QString path = dir.filePath(QuestionFileName);
    put(path, bytes);
    QuestionEditor editor;
    ASSERT_TRUE(editor.openFile(path));
    EXPECT_EQ(editor.questionsWithProblems(), QuestionCount);
}

// Tooltips and the unread-places panel show file texts as written.
TEST(TeacherHostileInput, NamesAndFileNamesShownAsWritten)
{
    QTemporaryDir dir;
    const QString markup = QStringLiteral("<h1>УВАГА: 12</h1>");
    const QString log = dir.filePath(QStringLiteral("x%1y%2.bn"));
    put(log, resultRecord(markup) + "torn");
    JournalView view;
    view.today = Today;
    view.open({log});
    ASSERT_EQ(view.visibleEntries().size(), 1);

    RecordsModel model;
    model.setEntries(view.visibleEntries());
    const QString tip = model.index(0, RecordsModel::Name).data(Qt::ToolTipRole).toString();
    EXPECT_FALSE(tip.contains(QStringLiteral("<h1>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;h1&gt;")));

    auto* list = view.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith(log)) << list->item(0)->text().toStdString();
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("зсув 95")));
}

}  // namespace
