// dpu-class-setup: prepares a class's shared folder and names it in the
// machine's setting.
//
//   FOLDER            root:TEACHERS 2770, TRAINEES r-x (ACL); new files of
//                     the teachers (query.tst, pictures) readable by trainees
//   FOLDER/results    root:TEACHERS 3750 (setgid, sticky), TRAINEES -wx (ACL):
//                     a trainee makes its own folder there, cannot list,
//                     enter, rename or delete another's; what is made in it
//                     belongs to the group TEACHERS, readable by it whatever
//                     the trainee's umask (default ACL)
//
// A trainee's own folder results/<host>-<user> is made by the launcher at
// the first start (mode 2750): only its owner writes there.

#include "core/class_folder.h"
#include "core/class_setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Usage[] =
    "Використання: dpu-class-setup ТЕКА --trainees ГРУПА --teachers ГРУПА\n"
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

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString folder, trainees, teachers;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if ((a == u"--trainees" || a == u"--teachers") && i + 1 < args.size()) {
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
    // The results: each trainee's own folder, made by the trainee, read by
    // the teachers and nobody else.
    if (ownAndMode(results, teacherGid, 03750)) {
        run({QStringLiteral("-b"), results});
        run({QStringLiteral("-m"), QStringLiteral("%1:-wx,d:u::rwx,d:g::r-x,d:o::---").arg(t), results});
    }
    if (g_failures > 0)
        return 1;

    const QString settingFile = dpu::settingFilePath();
    const QString error = dpu::writeSettingValue(settingFile, QLatin1String(dpu::ClassFolderKey), folder);
    if (!error.isEmpty()) {
        complain(error);
        return 1;
    }
    say(QStringLiteral("Теку класу %1 підготовлено: учні (%2) пишуть свої результати в %3/<комп'ютер>-<учень>, "
                       "учителі (%4) читають усе й кладуть query.tst і малюнки в %1.")
            .arg(folder, trainees, results, teachers));
    say(QStringLiteral("У %1 записано: %2 = %3").arg(settingFile, QLatin1String(dpu::ClassFolderKey), folder));
    return 0;
}
