// dpu: starts the program in this account's working folder.
//
// The program reads its pictures, sounds and question file, and appends to
// its results log, by bare name in its current folder: the account's own
// folder on this machine, under its data directory, filled from the
// installed run-time files. With a class folder in the machine's setting,
// the class's question file and pictures are copied over them, and the
// records the program wrote are moved into the trainee's file in the class
// (results/<user>/<host>.bn) when it ends and at the next start; while the
// share is away, read-only or full they wait here. Anything wrong is shown
// in a window as well as on standard error: started from the menu, nobody
// sees a terminal.
//
// On Windows it is dpu-launch.exe beside the programs in the installation
// folder: the run-time files come from its data\ folder, the working folder
// is %LOCALAPPDATA%\dpu, and "--teacher" starts the teacher's window there
// in place of the program.

#include "core/class_folder.h"
#include "core/class_setting.h"
#include "core/places.h"
#include "core/platform.h"
#include "core/question_file.h"
#include "core/utf8_character_type.h"
#include "working_folder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#ifdef _WIN32
#include <QCoreApplication>
#include <QProcess>
#include <optional>
#else
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#endif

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
#ifdef _WIN32
    // A Windows session always has its desktop.
    return true;
#endif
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

// Disk full, quota and the like named in Ukrainian.
QString errnoText(int errorNumber)
{
    return dpu::systemErrorText(errorNumber);
}

// Makes the folder (and its parents) or says why it cannot be used.
QString makeFolder(const QString& folder, unsigned mode)
{
    const QFileInfo info{folder};
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 — це файл, а не тека").arg(folder);
    if (!QDir{}.mkpath(QFileInfo{folder}.absolutePath()))
        return QStringLiteral("не вдалося створити теку %1").arg(QFileInfo{folder}.absolutePath());
    const QByteArray name = dpu::os::encodeName(folder);
    if (dpu::os::makeFolder(name.constData(), mode) != 0 && errno != EEXIST)
        return QStringLiteral("не вдалося створити робочу теку %1: %2").arg(folder, errnoText(errno));
    if (!QFileInfo{folder}.isDir())
        return QStringLiteral("%1 — це файл, а не тека").arg(folder);
    if (dpu::os::canWriteFolder(name.constData()) != 0)
        return QStringLiteral("немає права писати в робочу теку %1").arg(folder);
    return {};
}

#ifdef _WIN32
// Runs the program in `work` as the launcher's child and waits for it (there
// is no exec on Windows); its exit status. A logout ends the program and the
// launcher alike: records left waiting move at the next start.
int runProgram(const QString& program, const QString& work, const QStringList& arguments)
{
    QString failure;
    int status = 0;
    {
        std::optional<QCoreApplication> app;
        if (!QCoreApplication::instance())
            app.emplace(g_argc, g_argv);
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(work);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        process.start();
        if (!process.waitForStarted(-1)) {
            failure = process.errorString();
        } else {
            process.waitForFinished(-1);
            status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
        }
    }
    if (!failure.isEmpty())
        stop(QStringLiteral("не вдалося запустити %1: %2").arg(program, failure));
    return status;
}
#else
// The program's pid while it runs, for the signals passed on to it.
volatile pid_t g_child = 0;

void passOn(int signal)
{
    if (g_child > 0)
        ::kill(g_child, signal);
}

// Runs the program in `work`: in place of the launcher, or, when `wait`, as
// its child, waited for; its exit status.
int runProgram(const QString& program, const QString& work, int argc, char* argv[], bool wait)
{
    const QByteArray programName = QFile::encodeName(program);
    std::vector<char*> arguments;
    arguments.push_back(const_cast<char*>(programName.constData()));
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    if (::chdir(QFile::encodeName(work).constData()) != 0)
        stop(QStringLiteral("не вдалося перейти в робочу теку %1: %2").arg(work, errnoText(errno)));
    if (!wait) {
        ::execv(programName.constData(), arguments.data());
        stop(QStringLiteral("не вдалося запустити %1: %2").arg(program, errnoText(errno)));
    }
    const pid_t child = ::fork();
    if (child < 0)
        stop(QStringLiteral("не вдалося запустити %1: %2").arg(program, errnoText(errno)));
    if (child == 0) {
        ::execv(programName.constData(), arguments.data());
        std::fprintf(stderr, "dpu: не вдалося запустити %s: %s\n", programName.constData(), std::strerror(errno));
        std::_Exit(127);
    }
    // A logout or a closed terminal ends the program, not the launcher first:
    // its records are moved to the class once it has gone.
    g_child = child;
    struct sigaction action {};
    action.sa_handler = passOn;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT})
        ::sigaction(signal, &action, nullptr);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
    action.sa_handler = SIG_DFL;
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT})
        ::sigaction(signal, &action, nullptr);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
#endif

// Moves the records waiting in `own` into this account's file in the class.
// At the start (`starting`) a successful move of waiting records is told; a
// failure is told always, naming the class folder and the cause.
void moveToClass(const QString& classFolder, const QString& own, bool starting)
{
    const QString user = dpu::userName();
    const QString host = dpu::shortHostName();
    const QString classLog = dpu::classResultsFile(classFolder, user, host);
    const QString localLog = own + u'/' + QLatin1String(dpu::ResultsFileName);
    QString why = dpu::prepareClassResultsFile(classFolder, user, host);
    dpu::MoveResult moved;
    if (why.isEmpty()) {
        moved = dpu::moveWaitingRecordsInto(own, classLog);
        why = moved.error;
    }
    if (!why.isEmpty()) {
        // The test is still taken (or has been); its record waits here.
        const int waiting = dpu::waitingRecordCount(own);
        if (starting) {
            tell(QMessageBox::Warning,
                 QStringLiteral("Спільна тека класу %1 зараз недоступна: %2.\n\n"
                                "Програма працює як завжди, а результати контролю записуються на цьому "
                                "комп'ютері у файл %3. Коли спільна тека знову буде доступна, під час "
                                "наступного запуску програми їх буде перенесено до журналу класу.")
                     .arg(classFolder, why, localLog));
        } else if (waiting > 0) {
            tell(QMessageBox::Warning,
                 QStringLiteral("Результати контролю не вдалося записати до спільної теки класу %1: %2.\n\n"
                                "Їх збережено на цьому комп'ютері у файлі %3 (записів: %4) і буде перенесено "
                                "до журналу класу під час наступного запуску програми, коли тека знову буде "
                                "доступна.")
                     .arg(classFolder, why, localLog)
                     .arg(waiting));
        }
        return;
    }
    if (starting && moved.records > 0) {
        tell(QMessageBox::Information,
             QStringLiteral("Результати, записані на цьому комп'ютері, поки спільна тека класу була "
                            "недоступна (записів: %1), перенесено до журналу класу %2.")
                 .arg(moved.records)
                 .arg(classLog));
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    g_argc = argc;
    g_argv = argv;

    const QString self = dpu::os::executablePath();
#ifdef _WIN32
    // The launcher lies beside the programs in the installation folder; the
    // teacher's Start-menu entry names the teacher's window, which then runs
    // in the same working folder.
    const QString prefix = QFileInfo{self}.absolutePath();
    QStringList arguments = dpu::os::arguments(argc, argv);
    const bool teacher = !arguments.isEmpty() && arguments.first() == QLatin1String("--teacher");
    if (teacher)
        arguments.removeFirst();
    const QString program = teacher ? dpu::installedTeacherProgram(prefix) : dpu::installedProgram(prefix);
#else
    const QString prefix = QFileInfo{QFileInfo{self}.absolutePath()}.absolutePath();
    const QString program = dpu::installedProgram(prefix);
#endif
    const QString installed = dpu::installedDataFolder(prefix);
    if (!QFileInfo{installed}.isDir())
        stop(QStringLiteral("програму встановлено не повністю: немає теки %1").arg(installed));
    if (!QFileInfo{program}.isExecutable())
        stop(QStringLiteral("програму встановлено не повністю: немає %1").arg(program));

#ifndef _WIN32
    // A relative or empty XDG_DATA_HOME is to be ignored.
    if (!qEnvironmentVariable("XDG_DATA_HOME").startsWith(u'/') && qEnvironmentVariable("HOME").isEmpty())
        stop(QStringLiteral("не задано домашню теку (змінна HOME), тож робочу теку створити ніде"));
#endif
    const QString own = dpu::ownWorkingFolder();

    const dpu::Setting setting = dpu::readSetting();
    for (const dpu::SettingProblem& p : setting.problems)
        std::fprintf(stderr, "dpu: %s:%d: %s\n", qPrintable(dpu::settingFilePath()), p.line, qPrintable(p.message));
    const QString classFolder = dpu::classFolderSetting(setting);
    // A setting that is there but cannot be read (a mode 0600 left by root's
    // umask, a FIFO) would send the whole class to local files in silence.
    for (const dpu::SettingProblem& p : setting.problems) {
        if (p.line == 0)
            tell(QMessageBox::Warning,
                 QStringLiteral("Налаштування цього комп'ютера не прочитано: %1.\n\n"
                                "Якщо клас веде журнал у спільній теці, результати цього запуску туди не "
                                "потраплять: їх буде записано лише на цьому комп'ютері. Повідомте про це "
                                "викладача чи адміністратора.")
                     .arg(p.message));
    }

    // The program always runs in the account's own folder on this machine:
    // nothing of it is copied onto the share, and a share that goes away,
    // turns read-only or fills up mid-test never costs a record.
    const QString error = makeFolder(own, 0700);
    if (!error.isEmpty())
        stop(error);
    const QString refused = dpu::launcher::refusal(own);
    if (!refused.isEmpty())
        stop(refused);
    QString questionsRefused;
    const QString filled = classFolder.isEmpty()
                               ? dpu::launcher::fillOwnFolder(own, installed)
                               : dpu::launcher::fillClassFolder(own, installed, classFolder, &questionsRefused);
    if (!filled.isEmpty())
        stop(filled);
    if (!questionsRefused.isEmpty()) {
        std::fprintf(stderr, "dpu: %s\n", qPrintable(questionsRefused));
        tell(QMessageBox::Warning,
             QStringLiteral("Файл питань класу %1 не можна використати для тесту: %2.\n\n"
                            "Тест буде проведено за питаннями, встановленими разом із програмою. "
                            "Повідомте про це викладача.")
                 .arg(classFolder + u'/' + dpu::QuestionFileName, questionsRefused));
    }
    if (!classFolder.isEmpty())
        moveToClass(classFolder, own, true);

    g_app.reset();
#ifdef _WIN32
    const int status = runProgram(program, own, arguments);
#else
    const int status = runProgram(program, own, argc, argv, !classFolder.isEmpty());
#endif
    if (!classFolder.isEmpty())
        moveToClass(classFolder, own, false);
    g_app.reset();
    return status;
}
