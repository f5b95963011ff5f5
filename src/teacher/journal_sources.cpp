#include "teacher/journal_sources.h"

#include "core/class_folder.h"
#include "core/class_setting.h"
#include "core/question_file.h"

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
        const QStringList classFiles = classResultFiles(name);
        if (!classFiles.isEmpty()) {
            files << classFiles;
            continue;
        }
        QStringList found;
        // Unreadable files too: the reader lists them under "Не прочитано".
        QDirIterator it(name, {ResultsFilePattern}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext())
            found << it.next();
        std::sort(found.begin(), found.end());
        files << found;
    }
    files.removeDuplicates();
    return files;
}

QString userWorkingFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.startsWith(u'/'))  // relative or empty: ignored, as the launcher does
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/dpu");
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
    if (QFileInfo::exists(QStringLiteral("bonuses.bn")))
        return {QDir::current().absoluteFilePath(QStringLiteral("bonuses.bn"))};
    return {userWorkingFolder() + QStringLiteral("/bonuses.bn")};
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
