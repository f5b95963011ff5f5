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
#include <QProcessEnvironment>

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
    "Використання: dpu-class-setup ТЕКА --trainees ГРУПА --teachers ГРУПА [--add КОРИСТУВАЧ]... [--local]\n"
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
    "  --local           навмисно вести клас у локальній теці цього комп'ютера\n"
    "                    (без цього тека має бути на змонтованому спільному\n"
    "                    диску: порожню незмонтовану теку, або теку, для якої\n"
    "                    /etc/fstab називає незмонтований диск, не прийнято)\n"
    "\n"
    "Кожному учневі групи створюється власна тека results/<учень>; для нових\n"
    "учнів запустіть команду ще раз.\n"
    "\n"
    "Потрібна програма setfacl (пакет acl) і файлова система з ACL POSIX.\n"
    "Де власника чи ACL на цьому комп'ютері задати не можна (NFS з root_squash,\n"
    "NFSv4 без ACL POSIX), налаштування все одно записується, а команда\n"
    "показує, що виконати на сервері.\n"
    "\n"
    "Код завершення: 0 — готово; 1 — помилка (налаштування не змінено);\n"
    "2 — неправильні параметри чи тека; 3 — налаштування записано, але права\n"
    "теки треба задати на сервері.\n";

int g_failures = 0;
// What the share refused to this machine's root (NFS root_squash, a file
// system without POSIX ACLs): done on the server instead, as these commands.
QStringList g_onServer;

// Errors that mean "not from this client", not "wrong here".
bool serverSide(int errorNumber)
{
    return errorNumber == EPERM || errorNumber == EACCES || errorNumber == EOPNOTSUPP || errorNumber == ENOTSUP ||
           errorNumber == EINVAL;
}

QString quoted(const QString& path)
{
    return u'\'' + QString{path}.replace(u'\'', QLatin1String("'\\''")) + u'\'';
}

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
    // Its messages in English, so that "not supported" is recognised.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral("setfacl"), arguments);
    if (!p.waitForStarted()) {
        complain(QStringLiteral("не вдалося запустити setfacl (встановіть пакет acl: apt install acl)"));
        return false;
    }
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString error = QString::fromLocal8Bit(p.readAllStandardError());
        if (error.contains(QLatin1String("not supported")) || error.contains(QLatin1String("not permitted"))) {
            QStringList words;
            for (const QString& a : arguments)
                words << (a.startsWith(u'/') ? quoted(a) : a);
            g_onServer << QStringLiteral("setfacl ") + words.join(u' ');
            return false;
        }
        complain(QStringLiteral("setfacl %1: %2 (чи підтримує файлова система ACL POSIX?)")
                     .arg(arguments.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
        return false;
    }
    return true;
}

bool ownAndMode(const QString& path, const QString& groupName, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    if (::chown(name.constData(), 0, group) != 0 || ::chmod(name.constData(), mode) != 0) {
        if (serverSide(errno)) {
            g_onServer << QStringLiteral("chown root:%1 %2 && chmod %3 %2")
                              .arg(groupName, quoted(path), QString::number(mode, 8));
            return false;
        }
        complain(QStringLiteral("%1: %2").arg(path, dpu::systemErrorText(errno)));
        return false;
    }
    return true;
}

// Makes the folder and the ones above it that are missing; the cause named.
bool makePath(const QString& path)
{
    if (QFileInfo{path}.isDir())
        return true;
    const QString parent = QFileInfo{path}.absolutePath();
    if (parent != path && !makePath(parent))
        return false;
    if (::mkdir(QFile::encodeName(path).constData(), 0755) == 0 || errno == EEXIST)
        return true;
    if (serverSide(errno)) {
        g_onServer << QStringLiteral("mkdir -p %1").arg(quoted(path));
        return false;
    }
    complain(QStringLiteral("не вдалося створити теку %1: %2").arg(path, dpu::systemErrorText(errno)));
    return false;
}

// A mount point or an /etc/fstab entry, with the escapes of those files
// ("\040" for a blank) undone.
QString mountPath(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        bool ok = false;
        const int c = field[i] == '\\' && i + 3 < field.size() ? field.mid(i + 1, 3).toInt(&ok, 8) : 0;
        if (ok) {
            out += static_cast<char>(c);
            i += 3;
            continue;
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

bool within(const QString& path, const QString& folder)
{
    return folder == u"/" || path == folder || path.startsWith(folder + u'/');
}

// File systems a share arrives by.
bool networkType(const QString& type)
{
    static const QStringList types{
        QStringLiteral("nfs"),       QStringLiteral("nfs4"),  QStringLiteral("cifs"),   QStringLiteral("smb3"),
        QStringLiteral("smbfs"),     QStringLiteral("ceph"),  QStringLiteral("glusterfs"), QStringLiteral("9p"),
        QStringLiteral("afs"),       QStringLiteral("davfs"), QStringLiteral("lustre"), QStringLiteral("gfs2"),
        QStringLiteral("ocfs2"),     QStringLiteral("beegfs")};
    return types.contains(type) || type.startsWith(QLatin1String("fuse."));
}

// Why `folder` looks like a share that is not mounted: /etc/fstab names a
// mount for it (or a folder above it) that is not there now, or it is an
// empty (or missing) folder on a local disk, not a mount point of its own.
// Empty when it looks like what it should be.
QString unmountedShare(const QString& folder)
{
    // The real path: the folder, or the part of it that exists.
    QString existing = folder;
    while (!QFileInfo::exists(existing) && existing != u"/")
        existing = QFileInfo{existing}.absolutePath();
    QString real = QFileInfo{existing}.canonicalFilePath();
    if (real.isEmpty())
        real = existing;
    if (existing != folder)
        real += folder.mid(existing == u"/" ? 0 : existing.size());
    real = QDir::cleanPath(real);

    QString mountedAt = QStringLiteral("/");
    QString mountedType;
    QFile mounts{QStringLiteral("/proc/self/mountinfo")};
    if (mounts.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : mounts.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            const qsizetype dash = fields.indexOf("-");
            if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size())
                continue;
            const QString point = mountPath(fields[4]);
            if (within(real, point) && point.size() >= mountedAt.size()) {
                mountedAt = point;
                mountedType = QString::fromLatin1(fields[dash + 1]);
            }
        }
    }
    QFile fstab{QStringLiteral("/etc/fstab")};
    if (fstab.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : fstab.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 2 || fields[0].startsWith('#') || !fields[1].startsWith('/'))
                continue;
            const QString point = QDir::cleanPath(mountPath(fields[1]));
            if (point != u"/" && within(real, point) && point.size() > mountedAt.size())
                return QStringLiteral("у /etc/fstab для неї названо диск %1 (%2), але в %3 зараз нічого не "
                                      "змонтовано. Змонтуйте його (mount %3) і запустіть команду ще раз")
                    .arg(QString::fromLocal8Bit(fields[0]), QString::fromLocal8Bit(fields.value(2)), point);
        }
    }
    if (mountedAt == real || networkType(mountedType))
        return {};
    const bool empty = !QFileInfo::exists(folder) ||
                       QDir{folder}.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                           .isEmpty();
    if (!empty)
        return {};
    return QStringLiteral("вона %1 на локальному диску (%2) і не є точкою монтування: схоже, спільний диск "
                          "класу не змонтовано. Змонтуйте його й запустіть команду ще раз")
        .arg(QFileInfo::exists(folder) ? QStringLiteral("порожня") : QStringLiteral("не існує"),
             mountedType.isEmpty() ? mountedAt : mountedType + QStringLiteral(", ") + mountedAt);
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
    bool local = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (a == u"--local") {
            local = true;
        } else if (a == u"--add" && i + 1 < args.size()) {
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
    // A share that is not mounted would get a local class folder of its own:
    // every trainee's results on this machine's disk, seen by nobody.
    if (!local) {
        const QString unmounted = unmountedShare(folder);
        if (!unmounted.isEmpty()) {
            std::fprintf(stderr,
                         "dpu-class-setup: тека %s: %s; щоб навмисно вести клас у локальній теці, додайте --local\n",
                         qPrintable(folder), qPrintable(unmounted));
            return 2;
        }
    }
    if (::geteuid() != 0) {
        std::fprintf(stderr, "dpu-class-setup: запустіть від імені root (sudo dpu-class-setup ...)\n");
        return 1;
    }

    const QString results = folder + u'/' + QLatin1String(dpu::ClassResultsFolder);
    const bool made = makePath(results);
    if (g_failures > 0)
        return 1;
    const QString t = QStringLiteral("g:%1").arg(trainees);
    const QString g = QStringLiteral("g:%1").arg(teachers);
    const QString folderAcl = QStringLiteral("%1:r-x,%2:rwx,d:u::rwx,d:g::rwx,d:%2:rwx,d:%1:r-x,d:o::---").arg(t, g);
    const QString resultsAcl = QStringLiteral("setfacl -b %1 && setfacl -m %2:--x %1").arg(quoted(results), t);
    // The class folder: the teachers' questions, read by the trainees. Where
    // the share refuses the owner (root_squash), its ACL is the server's to
    // set as well: without it no trainee could pass through.
    if (made && ownAndMode(folder, teachers, teacherGid, 02770))
        run({QStringLiteral("-m"), folderAcl, folder});
    else if (made)
        g_onServer << QStringLiteral("setfacl -m %1 %2").arg(folderAcl, quoted(folder));
    if (!made)
        g_onServer << QStringLiteral("chown root:%1 %2 %3 && chmod 2770 %2 && chmod 750 %3")
                          .arg(teachers, quoted(folder), quoted(results))
                   << QStringLiteral("setfacl -m %1 %2").arg(folderAcl, quoted(folder)) << resultsAcl;
    // The results: the trainees only pass through to their own folders.
    if (made && ownAndMode(results, teachers, teacherGid, 0750)) {
        run({QStringLiteral("-b"), results});
        run({QStringLiteral("-m"), QStringLiteral("%1:--x").arg(t), results});
    } else if (made) {
        g_onServer << resultsAcl;
    }
    // Each trainee's own folder, written by the trainee alone, read by the
    // teachers and nobody else.
    const QStringList members = traineesOf(traineeGid, added);
    int madeNow = 0;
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
        const QString onServer = QStringLiteral("mkdir -p %1 && chown %2:%3 %1 && chmod 2750 %1 && "
                                                "setfacl -m d:u::rwx,d:g::r-x,d:o::--- %1")
                                     .arg(quoted(own), user, teachers);
        if (!made) {
            g_onServer << onServer;
            continue;
        }
        if (::mkdir(name.constData(), 0700) == 0)
            ++madeNow;
        else if (errno != EEXIST) {
            if (serverSide(errno))
                g_onServer << onServer;
            else
                complain(QStringLiteral("не вдалося створити теку %1: %2").arg(own, dpu::systemErrorText(errno)));
            continue;
        }
        // Opened without following a link, so a changed entry is never what
        // gets its owner and mode.
        // A folder this machine's root cannot even open (root_squash, a
        // folder the trainee already owns) is the server's to set too.
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || ::fchown(fd, uid, teacherGid) != 0 || ::fchmod(fd, 02750) != 0) {
            if (serverSide(errno))
                g_onServer << onServer;
            else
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
    if (g_onServer.isEmpty())
        say(QStringLiteral("Теку класу %1 підготовлено: учні (%2) пишуть свої результати в %3/<учень> "
                       "(тек учнів: %5, нових: %6), учителі (%4) читають усе й кладуть query.tst і малюнки в %1.")
            .arg(folder, trainees, results, teachers)
            .arg(members.size())
            .arg(madeNow));
    say(QStringLiteral("У %1 записано: %2 = %3").arg(settingFile, QLatin1String(dpu::ClassFolderKey), folder));
    if (!g_onServer.isEmpty()) {
        g_onServer.removeDuplicates();
        std::fprintf(stderr,
                     "dpu-class-setup: сервер не дав root цього комп'ютера задати власника чи права (NFS з "
                     "root_squash, NFSv4 або SMB без ACL POSIX). Налаштування записано, але поки права не задано, "
                     "учні можуть не мати доступу до своїх тек або бачити чужі. Виконайте від імені root на "
                     "сервері (шлях — той, за яким тека лежить на сервері):\n");
        for (const QString& command : std::as_const(g_onServer))
            std::fprintf(stderr, "  %s\n", command.toLocal8Bit().constData());
        std::fprintf(stderr, "Якщо сервер не підтримує ACL POSIX (NFSv4, SMB), задайте ті самі права засобами "
                             "сервера (nfs4_setfacl, параметри спільної теки Samba) — див. посібник.\n");
        return 3;
    }
    return 0;
}
