/*
 * Keeps a working folder ready for the program: checks who owns it, brings in installed files and,
 * for a class, lays the class's own files over them. Both fill functions end in copyFile, which
 * writes beside the destination and then renames. fillClassFolder first runs fillOwnFolder and
 * stops if that fails, then copies what differs in size or time. The two compare differently:
 * installed files must be newer to replace a copy, class files only different. No state is kept
 * between calls; file times and sizes on disk decide what is copied.
 */
#include "working_folder.h"

#include "core/platform.h"

#include "core/class_folder.h"
#include "core/question_file.h"
#include "core/question_tool.h"
#include "toolkit/question_picture_look.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/time.h>

namespace dpu::launcher {

namespace {

QString errnoText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QByteArray native(const QString& path)
{
    return os::encodeName(path);
}

// The process id keeps two launchers filling the same folder from writing to one temporary file.
QString temporaryName(const QString& path)
{
    return path + QStringLiteral(".new%1").arg(os::processId());
}

// A copy through a temporary name, so a program started meanwhile never reads
// half a file; it keeps the source's time for later comparisons.
QString copyFile(const QString& source, const QString& destination)
{
    const QString temporary = temporaryName(destination);
    // QFile::copy refuses to overwrite, so a leftover from an interrupted run under the same
    // process id would otherwise make the copy fail.
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        return QStringLiteral("не вдалося скопіювати %1 у %2").arg(source, destination);
    FileStat st {};
    // The mode loses write access for group and others but always gains reading and writing for
    // the owner: 0444 becomes 0644, and 0777 becomes 0755. Time and mode are set before the
    // rename, so the file appears under its final name with both already in place.
    if (os::stat(native(source).constData(), &st) == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, native(temporary).constData(), times, 0);
        ::chmod(native(temporary).constData(), (st.st_mode & 0755) | S_IRUSR | S_IWUSR);
    }
    if (os::rename(native(temporary).constData(), native(destination).constData()) != 0) {
        // Removing the temporary file may change errno, so the cause of the failed rename is kept
        // first.
        const int saved = errno;
        QFile::remove(temporary);
        return QStringLiteral("не вдалося записати %1: %2").arg(destination, errnoText(saved));
    }
    return {};
}

bool isResultsFile(const QString& rel)
{
    return rel == QLatin1String(ResultsFileName) || rel == QLatin1String(DetailsFileName);
}

}  // namespace

// Includes hidden files and those in subfolders. The directory iterator promises no order, so the
// list is sorted to make the copying order the same on each run.
QStringList runtimeFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it{folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories};
    const QDir base{folder};
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

QString refusal(const QString& folder)
{
    const uid_t me = ::geteuid();
    FileStat st {};
    // stat follows a link here, so it is the real folder's owner that counts; the entries below
    // are looked at with lstat, which judges a link itself and not its target.
    if (os::stat(native(folder).constData(), &st) == 0 && st.st_uid != me)
        return QStringLiteral("робоча тека %1 належить іншому користувачеві").arg(folder);
    QDirIterator it{folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories};
    while (it.hasNext()) {
        const QString path = it.next();
        // An entry that can no longer be examined, such as one deleted during the walk, is passed
        // over and does not refuse the folder.
        if (os::lstat(native(path).constData(), &st) != 0)
            continue;
        if (st.st_uid != me)
            return QStringLiteral("файл %1 у робочій теці належить іншому користувачеві").arg(path);
        if (QFileInfo{path}.fileName() == QLatin1String(ResultsFileName) && !S_ISREG(st.st_mode))
            return QStringLiteral("%1 не є звичайним файлом").arg(path);
    }
    return {};
}

QString fillOwnFolder(const QString& work, const QString& installed)
{
    for (const QString& rel : runtimeFiles(installed)) {
        const QString source = installed + u'/' + rel;
        const QString destination = work + u'/' + rel;
        FileStat dst {};
        // lstat makes even a dangling link count as present. A missing destination skips all the
        // checks below and is copied whatever its name.
        if (os::lstat(native(destination).constData(), &dst) == 0) {
            if (rel == QLatin1String(ResultsFileName) || rel == QuestionFileName)
                continue;
            FileStat src {};
            if (os::stat(native(source).constData(), &src) != 0)
                continue;
            // Nanoseconds decide when the seconds are equal: 100 s 5 ns replaces 100 s 4 ns. Equal
            // times mean no copy, which is why copyFile carries the source's time over.
            const bool newer = src.st_mtim.tv_sec > dst.st_mtim.tv_sec ||
                               (src.st_mtim.tv_sec == dst.st_mtim.tv_sec && src.st_mtim.tv_nsec > dst.st_mtim.tv_nsec);
            if (!newer)
                continue;
        }
        if (!QDir{}.mkpath(QFileInfo{destination}.absolutePath()))
            return QStringLiteral("не вдалося створити теку %1").arg(QFileInfo{destination}.absolutePath());
        const QString error = copyFile(source, destination);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

// Returns an empty string when the file is usable. Only problems of kind Error count; any other
// kind does not keep the file from being used.
QString classQuestionsProblem(const QString& path)
{
    QByteArray bytes;
    QString problem;
    if (!readRegularFile(path, QuestionInputLimit, bytes, problem))
        return problem;
    QStringList errors;
    for (const QuestionProblem& p : checkQuestionFile(bytes, QFileInfo{path}.absolutePath(), lookQuestionPicture))
        if (p.kind == QuestionProblem::Kind::Error)
            errors << problemMessage(p);
    if (errors.isEmpty())
        return {};
    // A few are enough for the box; dpu-questions check lists them all.
    constexpr int Shown = 3;
    // With five errors the text holds the first three, joined by semicolons, and then says that 2
    // more remain.
    QString text = QStringList{errors.mid(0, Shown)}.join(QStringLiteral("; "));
    if (errors.size() > Shown)
        text += QStringLiteral(" та ще %1").arg(errors.size() - Shown);
    return text;
}

QString fillClassFolder(const QString& work, const QString& installed, const QString& classFolder,
                        QString* questionsRefused)
{
    const QString filled = fillOwnFolder(work, installed);
    if (!filled.isEmpty())
        return filled;
    // Over the installed files, the files the teacher put at the top of the
    // class folder, copied whenever they differ; the question file from the
    // installation again when the class has none.
    QMap<QString, QString> sources;
    // Keyed by bare name, so a usable class question file inserted later replaces this entry,
    // while a missing or refused one leaves the installed file in force.
    sources.insert(QuestionFileName, installed + u'/' + QuestionFileName);
    const QFileInfoList own = QDir{classFolder}.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& file : own) {
        const QString name = file.fileName();
        // A results or details file lying in the class folder must not overwrite the trainee's own
        // records of the same name.
        if (isResultsFile(name) || name.endsWith(u'~') || name.endsWith(QLatin1String(".conf")))
            continue;
        // A broken class question file would be asked anyway and give
        // recorded zeros: the installed questions stand in for it.
        if (name == QuestionFileName) {
            const QString problem = classQuestionsProblem(file.absoluteFilePath());
            if (!problem.isEmpty()) {
                // The reason is optional for the caller; the refusal takes effect either way.
                if (questionsRefused)
                    *questionsRefused = problem;
                continue;
            }
        }
        sources.insert(name, file.absoluteFilePath());
    }
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QString destination = work + u'/' + it.key();
        const QString& source = it.value();
        FileStat src {};
        // A source that has vanished or is no longer a regular file since the listing is skipped
        // without an error.
        if (os::stat(native(source).constData(), &src) != 0 || !S_ISREG(src.st_mode))
            continue;
        FileStat dst {};
        // Seconds only: a share may keep coarser times than the source.
        if (os::lstat(native(destination).constData(), &dst) == 0 && S_ISREG(dst.st_mode) &&
            dst.st_size == src.st_size && dst.st_mtim.tv_sec == src.st_mtim.tv_sec)
            continue;
        // Reached for an older class file too, since any difference counts. A link at the
        // destination also fails the test above and is replaced by a real copy.
        const QString error = copyFile(source, destination);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

}  // namespace dpu::launcher
