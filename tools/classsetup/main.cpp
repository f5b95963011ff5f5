// dpu-class-setup: prepares a class's shared folder and names it in the
// machine's setting.
//
//   FOLDER              root:TEACHERS 2770, TRAINEES r-x (ACL); new files of
//                       the teachers (query.tst, pictures) readable by trainees
//   FOLDER/results      root:TEACHERS 0750, TRAINEES --x (ACL): a trainee
//                       reaches its own folder but cannot list, make, rename
//                       or remove anything there
//   FOLDER/results/USER USER:TEACHERS 2750 for every member of TRAINEES (and
//                       --add USER): only its owner writes there, the teachers
//                       read whatever the trainee's umask (default ACL)
//
// The folders of the trainees are made here, never by the launcher, so that
// no pupil can take or hide a classmate's folder name.

#include "core/class_folder.h"
#include "core/class_setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Usage[] =
    "Використання: dpu-class-setup ТЕКА --trainees ГРУПА --teachers ГРУПА [--add КОРИСТУВАЧ]...\n"
    "\n"
    "Готує спільну теку класу (на сервері або на спільному мережевому диску,\n"
    "змонтованому за тим самим шляхом на кожному комп'ютері) і записує її в\n"
    "налаштування цього комп'ютера. Запускати від імені root один раз на\n"
    "кожному комп'ютері класу (права теки задаються лише там, де вони ще не\n"
    "такі; повторний запуск нічого не псує).\n"
    "\n"
    "  --trainees ГРУПА  група облікових записів учнів: кожен учень пише лише\n"
    "                    у власний файл результатів, чужих не бачить і не змінює\n"
    "  --teachers ГРУПА  група вчителів: читають усі результати, кладуть у\n"
    "                    ТЕКУ файл питань query.tst і його малюнки\n"
    "  --add КОРИСТУВАЧ  створити теку результатів і для цього облікового запису\n"
    "                    (учня, що не входить до групи учнів напряму)\n"
    "\n"
    "Кожному учневі групи створюється власна тека results/<учень>; для нових\n"
    "учнів запустіть команду ще раз.\n"
    "\n"
    "Потрібна програма setfacl (пакет acl) і файлова система з ACL POSIX.\n";

int g_failures = 0;

void say(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
}

void complain(const QString& text)
{
    std::fprintf(stderr, "dpu-class-setup: %s\n", text.toLocal8Bit().constData());
    ++g_failures;
}

bool run(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("setfacl"), arguments);
    if (!p.waitForStarted()) {
        complain(QStringLiteral("не вдалося запустити setfacl (встановіть пакет acl: apt install acl)"));
        return false;
    }
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        complain(QStringLiteral("setfacl %1: %2 (чи підтримує файлова система ACL POSIX?)")
                     .arg(arguments.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
        return false;
    }
    return true;
}

bool ownAndMode(const QString& path, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    if (::chown(name.constData(), 0, group) != 0 || ::chmod(name.constData(), mode) != 0) {
        complain(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

// The trainees: the members of the group, the accounts whose own group it
// is, and the ones added by name.
QStringList traineesOf(gid_t group, const QStringList& added)
{
    QStringList users = added;
    if (const struct group* g = ::getgrgid(group)) {
        for (char** m = g->gr_mem; m && *m; ++m)
            users << QString::fromLocal8Bit(*m);
    }
    ::setpwent();
    while (const passwd* pw = ::getpwent()) {
        if (pw->pw_gid == group)
            users << QString::fromLocal8Bit(pw->pw_name);
    }
    ::endpwent();
    users.removeDuplicates();
    users.sort();
    return users;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString folder, trainees, teachers;
    QStringList added;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (a == u"--add" && i + 1 < args.size()) {
            added << args[++i];
        } else if ((a == u"--trainees" || a == u"--teachers") && i + 1 < args.size()) {
            (a == u"--trainees" ? trainees : teachers) = args[++i];
        } else if (!a.startsWith(u'-') && folder.isEmpty()) {
            folder = a;
        } else {
            std::fprintf(stderr, "dpu-class-setup: незрозумілий параметр: %s\n\n%s", qPrintable(a), Usage);
            return 2;
        }
    }
    if (folder.isEmpty() || trainees.isEmpty() || teachers.isEmpty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (!folder.startsWith(u'/')) {
        std::fprintf(stderr, "dpu-class-setup: потрібен повний шлях до теки (від «/»): %s\n", qPrintable(folder));
        return 2;
    }
    // The setting holds one line per key and trims blanks when read: a name
    // the setting could not give back exactly is refused, so the programs
    // use the very folder prepared here.
    for (const QChar c : folder) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            std::fprintf(stderr, "dpu-class-setup: у назві теки є керівний символ: %s\n",
                         qPrintable(QString{folder}.replace(c, u'?')));
            return 2;
        }
    }
    if (folder != folder.trimmed()) {
        std::fprintf(stderr, "dpu-class-setup: назва теки починається чи закінчується пробілом: «%s»\n",
                     qPrintable(folder));
        return 2;
    }
    folder = QDir::cleanPath(folder);
    const struct group* traineeGroup = ::getgrnam(trainees.toLocal8Bit().constData());
    if (!traineeGroup) {
        std::fprintf(stderr, "dpu-class-setup: немає групи %s\n", qPrintable(trainees));
        return 2;
    }
    const gid_t traineeGid = traineeGroup->gr_gid;
    const struct group* teacherGroup = ::getgrnam(teachers.toLocal8Bit().constData());
    if (!teacherGroup) {
        std::fprintf(stderr, "dpu-class-setup: немає групи %s\n", qPrintable(teachers));
        return 2;
    }
    const gid_t teacherGid = teacherGroup->gr_gid;
    if (traineeGid == teacherGid) {
        std::fprintf(stderr, "dpu-class-setup: учні й учителі мають бути в різних групах\n");
        return 2;
    }
    if (::geteuid() != 0) {
        std::fprintf(stderr, "dpu-class-setup: запустіть від імені root (sudo dpu-class-setup ...)\n");
        return 1;
    }

    const QString results = folder + u'/' + QLatin1String(dpu::ClassResultsFolder);
    if (!QDir{}.mkpath(results)) {
        complain(QStringLiteral("не вдалося створити теку %1").arg(results));
        return 1;
    }
    const QString t = QStringLiteral("g:%1").arg(trainees);
    const QString g = QStringLiteral("g:%1").arg(teachers);
    // The class folder: the teachers' questions, read by the trainees.
    if (ownAndMode(folder, teacherGid, 02770))
        run({QStringLiteral("-m"),
             QStringLiteral("%1:r-x,%2:rwx,d:u::rwx,d:g::rwx,d:%2:rwx,d:%1:r-x,d:o::---").arg(t, g), folder});
    // The results: the trainees only pass through to their own folders.
    if (ownAndMode(results, teacherGid, 0750)) {
        run({QStringLiteral("-b"), results});
        run({QStringLiteral("-m"), QStringLiteral("%1:--x").arg(t), results});
    }
    // Each trainee's own folder, written by the trainee alone, read by the
    // teachers and nobody else.
    const QStringList members = traineesOf(traineeGid, added);
    int made = 0;
    for (const QString& user : members) {
        const passwd* pw = ::getpwnam(user.toLocal8Bit().constData());
        if (!pw) {
            complain(QStringLiteral("немає користувача %1").arg(user));
            continue;
        }
        const uid_t uid = pw->pw_uid;
        const QString own = dpu::classTraineeFolder(folder, user);
        const QByteArray name = QFile::encodeName(own);
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            complain(QStringLiteral("%1 — не тека; приберіть її й запустіть команду ще раз").arg(own));
            continue;
        }
        if (::mkdir(name.constData(), 0700) == 0)
            ++made;
        else if (errno != EEXIST) {
            complain(QStringLiteral("не вдалося створити теку %1: %2").arg(own, dpu::systemErrorText(errno)));
            continue;
        }
        // Opened without following a link, so a changed entry is never what
        // gets its owner and mode.
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || ::fchown(fd, uid, teacherGid) != 0 || ::fchmod(fd, 02750) != 0) {
            complain(QStringLiteral("%1: %2").arg(own, dpu::systemErrorText(errno)));
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        ::close(fd);
        run({QStringLiteral("-m"), QStringLiteral("d:u::rwx,d:g::r-x,d:o::---"), own});
    }
    if (g_failures > 0)
        return 1;

    const QString settingFile = dpu::settingFilePath();
    const QString error = dpu::writeSettingValue(settingFile, QLatin1String(dpu::ClassFolderKey), folder);
    if (!error.isEmpty()) {
        complain(error);
        return 1;
    }
    // Every program of every account reads the setting, whatever root's
    // umask was.
    ::chmod(QFile::encodeName(QFileInfo{settingFile}.absolutePath()).constData(), 0755);
    ::chmod(QFile::encodeName(settingFile).constData(), 0644);
    say(QStringLiteral("Теку класу %1 підготовлено: учні (%2) пишуть свої результати в %3/<учень> "
                       "(тек учнів: %5, нових: %6), учителі (%4) читають усе й кладуть query.tst і малюнки в %1.")
            .arg(folder, trainees, results, teachers)
            .arg(members.size())
            .arg(made));
    say(QStringLiteral("У %1 записано: %2 = %3").arg(settingFile, QLatin1String(dpu::ClassFolderKey), folder));
    return 0;
}
