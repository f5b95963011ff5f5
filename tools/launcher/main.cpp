// dpu: starts the program in this account's working folder.
//
// The program reads its pictures, sounds and question file, and appends to
// its results log, by bare name in its current folder. Without a class
// folder in the machine's setting, the working folder is the account's own,
// under its data directory, filled from the installed run-time files. With
// one, it is the account's folder in the class's shared folder, so the
// teacher reads every trainee's results there; while the share is away the
// account's own folder stands in, and the records written there meanwhile
// are moved to the class at the next start with the share back. Anything
// wrong is shown in a window as well as on standard error: started from the
// menu, nobody sees a terminal.

#include "core/class_folder.h"
#include "core/class_setting.h"
#include "core/places.h"
#include "core/utf8_character_type.h"
#include "tools/launcher/working_folder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString Caption = QStringLiteral("Допризовна підготовка");

int g_argc;
char** g_argv;
std::unique_ptr<QApplication> g_app;

// A window only where one can be seen.
bool canShowWindows()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal")))
        return false;
    return !platform.isEmpty() || qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

void tell(QMessageBox::Icon icon, const QString& text)
{
    std::fprintf(stderr, "dpu: %s\n", QString{text}.replace(u'\n', u' ').toLocal8Bit().constData());
    if (!canShowWindows())
        return;
    if (!g_app) {
        // Standard error carries our one line; Qt's own notes about the
        // session (a missing XDG_RUNTIME_DIR and the like) would bury it. A
        // fatal one (no display to be reached after all) would abort with a
        // core dump: the line above has told the failure, so end as after
        // the window, with status 1.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type == QtFatalMsg)
                std::_Exit(1);
        });
        g_app = std::make_unique<QApplication>(g_argc, g_argv);
        dpu::keepUtf8CharacterType();
    }
    QMessageBox box{icon, Caption, text, QMessageBox::Ok};
    box.exec();
}

[[noreturn]] void stop(const QString& why)
{
    tell(QMessageBox::Critical, QStringLiteral("Програму не вдалося запустити: %1.").arg(why));
    // Before exit: a QApplication left to the static destructors crashes.
    g_app.reset();
    std::exit(1);
}

QString errnoText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// Makes the folder (and its parents) or says why it cannot be used.
QString makeFolder(const QString& folder, mode_t mode)
{
    const QFileInfo info{folder};
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 — це файл, а не тека").arg(folder);
    if (!QDir{}.mkpath(QFileInfo{folder}.absolutePath()))
        return QStringLiteral("не вдалося створити теку %1").arg(QFileInfo{folder}.absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), mode) != 0 && errno != EEXIST)
        return QStringLiteral("не вдалося створити робочу теку %1: %2").arg(folder, errnoText(errno));
    if (!QFileInfo{folder}.isDir())
        return QStringLiteral("%1 — це файл, а не тека").arg(folder);
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("немає права писати в робочу теку %1").arg(folder);
    return {};
}

// The account's folder in the class, made when missing; or why the class
// cannot be used now.
QString prepareClassFolder(const QString& classFolder, const QString& work, const QString& installed)
{
    struct stat st {};
    if (::stat(QFile::encodeName(classFolder).constData(), &st) != 0)
        return errnoText(errno);
    const QString results = classFolder + u'/' + QLatin1String(dpu::ClassResultsFolder);
    if (!QFileInfo{results}.isDir())
        return QStringLiteral("у ній немає теки %1 (її готує команда dpu-class-setup)")
            .arg(QLatin1String(dpu::ClassResultsFolder));
    if (::mkdir(QFile::encodeName(work).constData(), 0750) != 0 && errno != EEXIST)
        return QStringLiteral("не вдалося створити теку %1: %2").arg(work, errnoText(errno));
    if (!QFileInfo{work}.isDir())
        return QStringLiteral("%1 — це файл, а не тека").arg(work);
    const QString refused = dpu::launcher::refusal(work);
    if (!refused.isEmpty())
        stop(refused);
    return dpu::launcher::fillClassFolder(work, installed, classFolder);
}

}  // namespace

int main(int argc, char* argv[])
{
    g_argc = argc;
    g_argv = argv;

    const QString self = QFileInfo{QStringLiteral("/proc/self/exe")}.symLinkTarget();
    const QString prefix = QFileInfo{QFileInfo{self}.absolutePath()}.absolutePath();
    const QString program = dpu::installedProgram(prefix);
    const QString installed = dpu::installedDataFolder(prefix);
    if (!QFileInfo{installed}.isDir())
        stop(QStringLiteral("програму встановлено не повністю: немає теки %1").arg(installed));
    if (!QFileInfo{program}.isExecutable())
        stop(QStringLiteral("програму встановлено не повністю: немає %1").arg(program));

    // A relative or empty XDG_DATA_HOME is to be ignored.
    if (!qEnvironmentVariable("XDG_DATA_HOME").startsWith(u'/') && qEnvironmentVariable("HOME").isEmpty())
        stop(QStringLiteral("не задано домашню теку (змінна HOME), тож робочу теку створити ніде"));
    const QString own = dpu::ownWorkingFolder();

    const dpu::Setting setting = dpu::readSetting();
    for (const dpu::SettingProblem& p : setting.problems)
        std::fprintf(stderr, "dpu: %s:%d: %s\n", qPrintable(dpu::settingFilePath()), p.line, qPrintable(p.message));
    const QString classFolder = dpu::classFolderSetting(setting);

    QString work = own;
    if (!classFolder.isEmpty()) {
        const QString inClass = dpu::classWorkingFolder(classFolder, dpu::shortHostName(), dpu::userName());
        const QString unavailable = prepareClassFolder(classFolder, inClass, installed);
        if (unavailable.isEmpty()) {
            work = inClass;
        } else {
            // The test is still taken; its record waits in the account's own
            // folder until the share is back.
            const QString error = makeFolder(own, 0700);
            if (!error.isEmpty())
                stop(error);
            tell(QMessageBox::Warning,
                 QStringLiteral("Спільна тека класу %1 зараз недоступна: %2.\n\n"
                                "Програма працює як завжди, а результати контролю записуються на цьому "
                                "комп'ютері у файл %3. Коли спільна тека знову буде доступна, під час "
                                "наступного запуску програми їх буде перенесено до журналу класу.")
                     .arg(classFolder, unavailable, own + QStringLiteral("/") + QLatin1String(dpu::ResultsFileName)));
        }
    }

    if (work == own) {
        const QString error = makeFolder(own, 0700);
        if (!error.isEmpty())
            stop(error);
        const QString refused = dpu::launcher::refusal(own);
        if (!refused.isEmpty())
            stop(refused);
        const QString filled = dpu::launcher::fillOwnFolder(own, installed);
        if (!filled.isEmpty())
            stop(filled);
    } else if (QFileInfo{own}.isDir() && dpu::launcher::refusal(own).isEmpty()) {
        const dpu::MoveResult moved = dpu::moveWaitingRecords(own, work);
        const QString classLog = work + QStringLiteral("/") + QLatin1String(dpu::ResultsFileName);
        if (!moved.error.isEmpty()) {
            tell(QMessageBox::Warning,
                 QStringLiteral("Записи, що чекають у %1, не вдалося перенести до журналу класу: %2.\n\n"
                                "Вони залишаються там і будуть перенесені під час наступного запуску.")
                     .arg(own, moved.error));
        } else if (moved.records > 0) {
            tell(QMessageBox::Information,
                 QStringLiteral("Результати, записані на цьому комп'ютері, поки спільна тека класу була "
                                "недоступна (записів: %1), перенесено до журналу класу %2.")
                     .arg(moved.records)
                     .arg(classLog));
        }
    }

    g_app.reset();
    if (::chdir(QFile::encodeName(work).constData()) != 0)
        stop(QStringLiteral("не вдалося перейти в робочу теку %1: %2").arg(work, errnoText(errno)));
    const QByteArray programName = QFile::encodeName(program);
    std::vector<char*> arguments;
    arguments.push_back(const_cast<char*>(programName.constData()));
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execv(programName.constData(), arguments.data());
    stop(QStringLiteral("не вдалося запустити %1: %2").arg(program, errnoText(errno)));
}
