/*
 * Builds the paths of the installed files, the account's working folder, the setting and the class
 * folders as plain strings, without making any of them. The class paths build on one another, from
 * results folder to trainee folder to file, and classSourceOf takes such a path apart again, so
 * the two directions must change together. Names that come from people or machines pass through
 * safeFileName before they become part of a class path. The one piece of shared state is the
 * setting path kept by namedSettingFile: useSettingFile writes it, and settingFilePath looks at it
 * before anything else.
 */
#include "core/places.h"

#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


// The build names the folders of its prefix; a build that does not (the fuzz
// targets) takes the usual ones.
#ifndef DPU_SYSCONFDIR
#define DPU_SYSCONFDIR "/etc"
#endif
#ifndef DPU_BINDIR
// This and the next two are joined to a prefix, so they are relative, while DPU_SYSCONFDIR is used
// as it stands. All must be string literals, since they are pasted between other literals.
#define DPU_BINDIR "bin"
#endif
#ifndef DPU_DATADIR
#define DPU_DATADIR "share"
#endif
#ifndef DPU_LIBEXECDIR
#define DPU_LIBEXECDIR "libexec"
#endif

namespace dpu {

namespace {

// A static inside the function is built on first use, so a caller running during start-up finds it
// ready. The returned reference is what useSettingFile assigns through; no lock guards it.
QString& namedSettingFile()
{
    static QString path;
    return path;
}

QString programFolder()
{
    return QLatin1String(ProgramFolderName);
}

}  // namespace

QString userName()
{
    return os::userName();
}

QString shortHostName()
{
    QString host = os::hostName();
    const qsizetype dot = host.indexOf(u'.');
    // Above 0, not 0 or more: "pc7.school.lan" becomes "pc7", while a name that begins with a dot
    // is left whole rather than cut to nothing.
    if (dot > 0)
        host.truncate(dot);
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

QString ownWorkingFolder()
{
#ifdef _WIN32
    // Per user and outside Program Files, which an update replaces.
    QString dataHome = qEnvironmentVariable("LOCALAPPDATA");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/AppData/Local");
    return QDir::fromNativeSeparators(dataHome) + u'/' + programFolder();
#else
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.startsWith(u'/'))  // relative or empty: to be ignored
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + u'/' + programFolder();
#endif
}

QString installedDataFolder(const QString& prefix)
{
#ifdef _WIN32
    return prefix + u'/' + QLatin1String(WindowsDataFolder);
#else
    return prefix + QStringLiteral("/" DPU_DATADIR "/") + programFolder();
#endif
}

QString installedProgram(const QString& prefix)
{
#ifdef _WIN32
    return prefix + u'/' + programFolder() + QStringLiteral(".exe");
#else
    return prefix + QStringLiteral("/" DPU_LIBEXECDIR "/") + programFolder() + u'/' + programFolder();
#endif
}

QString installedTeacherProgram(const QString& prefix)
{
#ifdef _WIN32
    return prefix + u'/' + programFolder() + QStringLiteral("-teacher.exe");
#else
    return prefix + QStringLiteral("/" DPU_BINDIR "/") + programFolder() + QStringLiteral("-teacher");
#endif
}

void useSettingFile(const QString& path)
{
    namedSettingFile() = path;
}

QString settingFilePathFor(const QString& prefix)
{
    // GNUInstallDirs' rule for the system configuration folder of a prefix.
    const QString inFolder = u'/' + programFolder() + u'/' + QLatin1String(SettingFileName);
    // cleanPath drops a trailing slash and doubled ones, so "/usr/" still matches the exact
    // comparison with "/usr".
    const QString clean = QDir::cleanPath(prefix);
    if (clean == u"/usr")
        return QStringLiteral("/etc") + inFolder;
    if (clean.startsWith(u"/opt/"))
        return QStringLiteral("/etc") + clean + inFolder;
    return clean + QStringLiteral("/etc") + inFolder;
}

QString settingFilePath()
{
    if (!namedSettingFile().isEmpty())
        return namedSettingFile();
#ifdef _WIN32
    // The machine's setting, for all users and outside Program Files.
    QString machineData = qEnvironmentVariable("ProgramData");
    if (machineData.isEmpty())
        machineData = QStringLiteral("C:/ProgramData");
    return QDir::fromNativeSeparators(machineData) + u'/' + programFolder() + u'/' + QLatin1String(SettingFileName);
#else
    // The Debian package is made from a build configured for another prefix
    // (CPack installs it under /usr), so an installed program finds its
    // prefix from where it runs: <prefix>/bin/dpu-journal reads
    // /etc/dpu/dpu.conf under /usr and <prefix>/etc/dpu/dpu.conf elsewhere.
    const QFileInfo self{QFileInfo{QStringLiteral("/proc/self/exe")}.canonicalFilePath()};
    // Only a program whose folder is named DPU_BINDIR finds its prefix this way. One run from
    // <prefix>/libexec/dpu has "dpu" as its folder and takes the build's DPU_SYSCONFDIR below.
    const QDir folder = self.absoluteDir();
    if (!self.filePath().isEmpty() && folder.dirName() == QStringLiteral(DPU_BINDIR)) {
        QDir prefix = folder;
        if (prefix.cdUp())
            return settingFilePathFor(prefix.absolutePath());
    }
    return QStringLiteral(DPU_SYSCONFDIR "/") + programFolder() + u'/' + QLatin1String(SettingFileName);
#endif
}

QString safeFileName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    // A dot gets "_" put before it, not in its place: ".a/b" becomes "_.a_b". An empty name
    // becomes "_", so a path built from it still has a file part.
    if (safe.isEmpty() || safe.startsWith(u'.'))
        safe.prepend(u'_');
    return safe;
}

QString classListsFolder(const QString& place)
{
    return place + u'/' + QLatin1String(ClassListsFolder);
}

QString classListFile(const QString& place, const QString& group)
{
    // simplified() trims the ends and makes each run of white space one space, so " 5   B " and "5
    // B" name the same list.
    return classListsFolder(place) + u'/' + safeFileName(group.simplified()) + QLatin1String(ClassListSuffix);
}

QString classResultsFolder(const QString& classFolder)
{
    return classFolder + u'/' + QLatin1String(ClassResultsFolder);
}

QString classTraineeFolder(const QString& classFolder, const QString& user)
{
    return classResultsFolder(classFolder) + u'/' + safeFileName(user);
}

QString classResultsFile(const QString& classFolder, const QString& user, const QString& host)
{
    return classTraineeFolder(classFolder, user) + u'/' + safeFileName(host) + QLatin1String(ClassResultsSuffix);
}

// Checks the shape <folder>/results/<user>/<host>.bn by name alone, without asking whether the
// file exists: /c/results/anna/pc7.bn gives "pc7-anna".
QString classSourceOf(const QString& resultsFile)
{
    const QFileInfo file{resultsFile};
    if (!file.fileName().endsWith(QLatin1String(ClassResultsSuffix)))
        return {};
    const QDir trainee = file.absoluteDir();
    QDir results = trainee;
    if (!results.cdUp() || results.dirName() != QLatin1String(ClassResultsFolder))
        return {};
    // completeBaseName cuts at the last dot only, so a host part that holds dots itself stays
    // whole.
    return file.completeBaseName() + u'-' + trainee.dirName();
}

}  // namespace dpu
