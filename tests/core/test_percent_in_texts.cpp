// A trainee, a group or a file may be named "%1": such text goes into a
// message as it is, never taken for a place of another part of the message.

#include "tools/journal/journal_cli.h"
#include "core/question_text.h"
#include "core/result_record.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(PercentInTexts, QuestionFileNameInAnError)
{
    const auto parsed = dpu::parseQuestionText("blah\n", QStringLiteral("x%1y%2.txt"));
    ASSERT_EQ(parsed.errors.size(), 1);
    EXPECT_TRUE(parsed.errors[0].startsWith(QStringLiteral("x%1y%2.txt:1: незрозумілий рядок")))
        << parsed.errors[0].toStdString();
}

TEST(PercentInTexts, JournalFileGroupAndName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("x%1y%2.bn"));
    dpu::TResultRecord r;
    r.setTraineeName(u"%2 %1");
    r.setTraineeGroup(u"%1-%2");
    r.setControlDate(u"14.12.2026");
    r.setControlKind(dpu::ControlKindTheory);
    r.Score = 9;
    {
        QFile f{log};
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const auto bytes = r.toBytes();
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.write("torn");  // a record being written: reported with the file's name
    }
    const QString page = dir.filePath(QStringLiteral("page.html"));
    const auto run = dpu::journal::runJournal({QStringLiteral("--html"), page, log}, QDate{2026, 12, 15});
    EXPECT_TRUE(QString::fromUtf8(run.err).startsWith(QStringLiteral("dpu-journal: %1: зсув 95: ").arg(log)))
        << run.err.toStdString();
    QFile f{page};
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>Група %1-%2 <small>(1 учень)</small></h2>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"name\">%2 %1</td>")));
}
