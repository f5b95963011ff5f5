// The class's question file as the launcher takes it: one the test could use
// replaces the installed questions; a damaged one, or one whose picture is
// missing, is left on the share and the installed questions are asked, with
// the reason for the trainee's box.

#include "core/question_file.h"
#include "tools/journal/journal_cli.h"
#include "tools/launcher/working_folder.h"
#include "tools/questions/question_cli.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Twelve questions whose texts start with `tag`, each showing q.bmp,
// compiled by dpu-questions into `folder`/query.tst beside a real q.bmp.
void makeQuestions(const QString& folder, const QByteArray& tag)
{
    QByteArray text;
    for (int i = 0; i < 12; ++i)
        text += "питання: " + tag + " " + QByteArray::number(i) + "?\nвідповідь: !так\nвідповідь: ні\n"
                "відповідь: можливо\nмалюнок: q.bmp\n";
    QDir().mkpath(folder);
    writeAll(folder + QStringLiteral("/questions.txt"), text);
    QImage picture(40, 30, QImage::Format_RGB888);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/q.bmp")));
    std::FILE* err = std::tmpfile();
    const int out = ::dup(STDOUT_FILENO);
    const auto anyPicture = [](const QString&, const QString&) { return dpu::PictureLook{QString(), QSize(40, 30)}; };
    ASSERT_EQ(dpu::runQuestionTool({QStringLiteral("build"), folder + QStringLiteral("/questions.txt"),
                                    QStringLiteral("-o"), folder + u'/' + dpu::QuestionFileName},
                                   anyPicture, out, err),
              0);
    std::fclose(err);
    QFile::remove(folder + QStringLiteral("/questions.txt"));
}

TEST(ClassQuestions, OnlyAFileTheTestCanUseReplacesTheInstalledQuestions)
{
    struct Case {
        const char* name;
        void (*spoil)(const QString& classFolder);
        bool used;
        // What dpu-journal then says about the class's question file.
        const char* teacherSees;
    };
    const Case cases[] = {
        {"whole, with its picture", [](const QString&) {}, true, nullptr},
        {"cut short", [](const QString& c) {
             const QString q = c + u'/' + dpu::QuestionFileName;
             writeAll(q, readAll(q).left(1000));
         }, false, "файл питань класу не використовується"},
        {"picture missing", [](const QString& c) { QFile::remove(c + QStringLiteral("/q.bmp")); }, false,
         "файл питань класу не використовується"},
        {"empty", [](const QString& c) { writeAll(c + u'/' + dpu::QuestionFileName, {}); }, false,
         "файл питань класу не використовується"},
#ifndef _WIN32  // mode bits; on Windows the folder's rights decide
        // Copied with mode 0600: its owner (this test) reads it, the
        // trainees' launchers would not.
        {"readable by its owner only", [](const QString& c) {
             QFile::setPermissions(c + u'/' + dpu::QuestionFileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         }, true, "учні не можуть прочитати"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString installed = root.filePath(QStringLiteral("installed"));
        const QString classFolder = root.filePath(QStringLiteral("class"));
        const QString work = root.filePath(QStringLiteral("work"));
        makeQuestions(installed, "Встановлене");
        makeQuestions(classFolder, "Класне");
        c.spoil(classFolder);
        // The teacher's file is written later than the installation: the
        // launcher tells copies apart by size and time.
        for (const QString& name : QDir(classFolder).entryList(QDir::Files)) {
            QFile f(classFolder + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
        }
        const QByteArray classQuestions = readAll(classFolder + u'/' + dpu::QuestionFileName);
        QDir().mkpath(work);

        QString refused;
        EXPECT_EQ(dpu::launcher::fillClassFolder(work, installed, classFolder, &refused), QString());
        const QByteArray asked = readAll(work + u'/' + dpu::QuestionFileName);
        if (c.used) {
            EXPECT_EQ(refused, QString());
            EXPECT_EQ(asked, classQuestions);
        } else {
            EXPECT_FALSE(refused.isEmpty());
            EXPECT_EQ(asked, readAll(installed + u'/' + dpu::QuestionFileName)) << "the installed questions are asked";
            EXPECT_EQ(readAll(classFolder + u'/' + dpu::QuestionFileName), classQuestions) << "the share is left as it is";
        }

        // The teacher's journal of the class names what the trainees miss.
        QDir().mkpath(classFolder + QStringLiteral("/results"));
        const auto journal = dpu::journal::runJournal({QStringLiteral("--class"), classFolder}, QDate{2026, 12, 15});
        const QString err = QString::fromUtf8(journal.err);
        if (c.teacherSees) {
            EXPECT_EQ(journal.exitCode, 1);
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.teacherSees))) << err.toStdString();
        } else {
            EXPECT_FALSE(err.contains(dpu::QuestionFileName)) << err.toStdString();
        }
    }
}

}  // namespace
