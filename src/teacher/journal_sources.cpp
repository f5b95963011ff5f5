#include "teacher/journal_sources.h"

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
        QStringList found;
        QDirIterator it(name, {ResultsFilePattern}, QDir::Files | QDir::Readable | QDir::Hidden,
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

QStringList defaultJournalSources()
{
    return {userWorkingFolder() + QStringLiteral("/bonuses.bn")};
}

QString defaultQuestionFile()
{
    return userWorkingFolder() + u'/' + QuestionFileName;
}

}  // namespace dpu::teacher
