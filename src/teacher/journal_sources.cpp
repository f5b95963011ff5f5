#include "teacher/journal_sources.h"

#include "core/class_folder.h"
#include "core/class_setting.h"
#include "core/question_file.h"
#include "toolkit/question_picture_look.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace dpu::teacher {

QStringList resultsFilesOf(const QStringList& named)
{
    QStringList files;
    for (const QString& name : named) {
        const QFileInfo info(name);
        if (!info.isDir()) {
            files << name;
            continue;
        }
        // A class folder: the results file of each account, in its order.
        // Folders its scan skipped stay skipped, even when that is all of
        // them: the problems list says they were not read.
        if (QFileInfo{classResultsFolder(name)}.isDir()) {
            files << classResultFiles(name);
            continue;
        }
        QStringList found;
        // Unreadable files are listed, so the reader reports them; links to
        // folders are not followed out of the folder named.
        QDirIterator it(name, {ResultsFilePattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        std::sort(found.begin(), found.end());
        files << found;
    }
    files.removeDuplicates();
    return files;
}

QStringList foldersOf(const QStringList& named)
{
    QStringList folders;
    for (const QString& name : named) {
        const QFileInfo info(name);
        if (!info.isDir()) {
            folders << info.absolutePath();
            continue;
        }
        folders << name;
        QDirIterator it(name, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
    }
    folders.removeDuplicates();
    return folders;
}

QList<journal::Problem> classProblemsOf(const QStringList& named)
{
    QList<journal::Problem> problems;
    // The machine's setting unread: the class cannot be found at all.
    if (const QString unread = unreadSetting(readSetting()); !unread.isEmpty())
        problems.append({settingFilePath(), -1, unread});
    for (const QString& name : named) {
        for (const ClassProblem& p : scanClass(name).problems)
            problems.append({p.path, -1, p.message});
        // A class question file the launchers refuse is a warning here too.
        if (QFileInfo{classResultsFolder(name)}.isDir())
            if (const QString refused = classQuestionsRefusal(name); !refused.isEmpty())
                problems.append({name + u'/' + QuestionFileName, -1, refused});
    }
    return problems;
}

QString classListPlace(const QStringList& named)
{
    if (named.isEmpty())
        return {};
    const QFileInfo first{named.first()};
    return first.isDir() ? first.absoluteFilePath() : first.absolutePath();
}

QString userWorkingFolder()
{
    return ownWorkingFolder();
}

QString classFolder()
{
    return classFolderSetting(readSetting());
}

QStringList defaultJournalSources()
{
    const QString folder = classFolder();
    if (!folder.isEmpty())
        return {folder};
    // Started in a folder with a results log (the run folder): that one, as
    // dpu-journal does.
    if (QFileInfo::exists(QLatin1String(ResultsFileName)))
        return {QDir::current().absoluteFilePath(QLatin1String(ResultsFileName))};
    return {userWorkingFolder() + u'/' + QLatin1String(ResultsFileName)};
}

QString defaultQuestionFile()
{
    // The class's own questions stand in for the installed ones.
    const QString folder = classFolder();
    if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QuestionFileName)))
        return QDir(folder).filePath(QuestionFileName);
    return userWorkingFolder() + u'/' + QuestionFileName;
}

}  // namespace dpu::teacher
