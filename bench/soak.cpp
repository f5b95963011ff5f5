// A day of use in one process. Each round runs, through the real windows and
// from the main window's buttons, the whole study course (the space bar
// through all six windows, parts clicked in the explorer), the slideshow
// through its 17 steps, a theory test to its end and a practical control to
// its end, with the music on. The windows are driven as a trainee's presses
// would drive them (key presses, button clicks, mouse presses); the timers of
// the activities are ticked by hand, the message boxes recorded.
//
// After the first round and after the last it reports resident memory, open
// file descriptors, live QObjects (every QObject constructed and not yet
// destroyed, counted through Qt's object hooks), top-level widgets, running
// timers (the timers the event dispatcher holds for those live objects) and
// the CPU time the idle program takes over a span of seconds. It fails when
// descriptors, top-level widgets or timers grew after the first round, and
// says whether memory (< 5 MB) and idle CPU (<= 1.1 x) kept to their goals.
//
//   soak [--rounds N] [--idle-seconds S] [--only ACTIVITY] [--every K]
//
// N defaults to 60 and S to 10. --only runs one activity alone in each round
// (course, slideshow, theory or practical; --course-only is --only course), to
// tell which one grows. --every K also prints resident memory and the heap
// every K rounds, without the idle span, to show whether growth levels off.
//
// Beside resident memory it gives glibc's heap: the bytes in use in its
// arenas, the bytes mapped on their own for large blocks, and the arena bytes
// free but still held (mallinfo2), so a leak (in use grows) is told from
// fragmentation (held free grows); and the size of Qt's pixmap cache, where
// the style keeps the faces it drew, in whole MB rounded up (Qt tells no
// finer).
//
// Runs with Qt's offscreen platform and SDL's dummy audio driver unless told
// otherwise, in a scratch copy of the run folder.

#include "control/practical_control_window.h"
#include "control/registration_window.h"
#include "control/theory_test_window.h"
#include "core/stages.h"
#include "course/accessories_window.h"
#include "course/animation_window.h"
#include "course/characteristics_window.h"
#include "course/foreign_variants_window.h"
#include "course/parts_explorer_window.h"
#include "course/title_pages_window.h"
#include "shell/main_window.h"
#include "slideshow/slideshow_window.h"
#include "toolkit/application.h"
#include "toolkit/message_boxes.h"

#include "run_copy.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#define Q_TEST_QPIXMAPCACHE  // for totalUsed(), which the library exports
#include <QPixmapCache>
#undef Q_TEST_QPIXMAPCACHE
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

// Qt's hook table for tools that follow object creation (qhooks_p.h).
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace {

// Slots of the hook table: its version and size, then the two object hooks.
enum HookSlot { HookDataVersion = 0, HookDataSize = 1, AddQObject = 3, RemoveQObject = 4 };

// Objects may be made on Qt's own threads too.
std::mutex g_objectsLock;

std::unordered_set<QObject*>& liveObjects()
{
    static std::unordered_set<QObject*> objects;
    return objects;
}

void objectAdded(QObject* object)
{
    const std::lock_guard lock(g_objectsLock);
    liveObjects().insert(object);
}

void objectRemoved(QObject* object)
{
    const std::lock_guard lock(g_objectsLock);
    liveObjects().erase(object);
}

bool followObjects()
{
    if (qtHookData[HookDataVersion] < 1 || qtHookData[HookDataSize] <= RemoveQObject ||
        qtHookData[AddQObject] || qtHookData[RemoveQObject])
        return false;
    qtHookData[AddQObject] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
    return true;
}

struct Heap {
    double inUseMb{};    // allocated blocks in the arenas
    double mappedMb{};   // large blocks mapped on their own
    double heldFreeMb{}; // free arena bytes not given back to the system
    int pixmapCacheMb{}; // Qt's pixmap cache, bounded by its limit; rounded up
};

Heap heap()
{
    const struct mallinfo2 info = mallinfo2();
    constexpr double Mb = 1024.0 * 1024.0;
    return {static_cast<double>(info.uordblks) / Mb, static_cast<double>(info.hblkhd) / Mb,
            static_cast<double>(info.fordblks) / Mb, QPixmapCache::totalUsed()};
}

struct Figures {
    double residentMb{};
    Heap heap;
    int descriptors{};
    int objects{};
    int topLevels{};
    int timers{};
    double idleCpuPercent{};
};

double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

int runningTimers()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int count = 0;
    const std::lock_guard lock(g_objectsLock);
    for (QObject* object : liveObjects())
        count += static_cast<int>(dispatcher->registeredTimers(object).size());
    return count;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The program idle at its main window for the given time, the music playing:
// the share of one core it takes.
double idleCpuPercent(double seconds)
{
    const double before = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (cpuSeconds() - before) / (static_cast<double>(clock.elapsed()) / 1000.0);
}

// What the event loop does between two events: free the windows released in
// the handlers that have returned.
void backInTheLoop()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Figures measure(double idleSeconds)
{
    backInTheLoop();
    Figures f;
    f.idleCpuPercent = idleCpuPercent(idleSeconds);
    backInTheLoop();
    f.residentMb = residentMb();
    f.heap = heap();
    f.descriptors = openDescriptors();
    {
        const std::lock_guard lock(g_objectsLock);
        f.objects = static_cast<int>(liveObjects().size());
    }
    f.topLevels = static_cast<int>(QApplication::topLevelWidgets().size());
    f.timers = runningTimers();
    return f;
}

void printHeap(const Heap& h)
{
    std::printf("  heap in use %6.1f MB  mapped %5.1f MB  held free %5.1f MB  pixmap cache %d MB\n", h.inUseMb,
                h.mappedMb, h.heldFreeMb, h.pixmapCacheMb);
}

void print(const char* when, const Figures& f)
{
    std::printf("%-12s resident %7.1f MB  descriptors %3d  QObjects %5d  top-level widgets %3d  "
                "timers %3d  idle CPU %5.2f %%\n",
                when, f.residentMb, f.descriptors, f.objects, f.topLevels, f.timers, f.idleCpuPercent);
    printHeap(f.heap);
    std::fflush(stdout);
}

void printProgress(int round)
{
    backInTheLoop();
    std::printf("round %4d   resident %7.1f MB  descriptors %3d  timers %3d", round, residentMb(), openDescriptors(),
                runningTimers());
    printHeap(heap());
    std::fflush(stdout);
}

// Runs action once the window behind reference is the modal window taking
// input, that is once its modal run is the innermost.
template <class Reference>
void whenModal(Reference& reference, std::function<void()> action)
{
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &reference, action = std::move(action)] {
        QWidget* window = reference;
        if (!window || !window->isVisible() || QApplication::activeModalWidget() != window)
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

void space(QWidget* window) { QTest::keyClick(window, Qt::Key_Space); }

// The study course, from НАВЧАННЯ to the last space bar.
void course()
{
    using namespace forms;
    whenModal(FIRST_NAV, [] {
        for (int press = 0; press < 4; ++press)
            space(FIRST_NAV);
    });
    whenModal(AVTOMATS, [] { space(AVTOMATS); });
    whenModal(Formgun, [] {
        for (int tick = 0; tick < 40; ++tick)
            Formgun->Timer1.tick();
        space(Formgun);
    });
    whenModal(Formg, [] {
        for (int tick = 0; tick < 6; ++tick)
            Formg->Timer1.tick();
        space(Formg);
    });
    whenModal(FormGD, [] {
        for (int part = 1; part <= dpu::ExplorerPartCount; ++part) {
            ClickablePicture* picture = FormGD->partPicture(part);
            if (!picture->isVisible())
                FormGD->Timer1.tick();
            QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
            FormGD->Timer1.tick();
        }
        space(FormGD);
    });
    whenModal(FormDodat, [] { space(FormDodat); });
    forms::dpu->teor->click();
}

void slideshow()
{
    using namespace forms;
    whenModal(Formtren, [] {
        for (int step = 0; step < 17; ++step) {
            Formtren->nextpic->click();
            Formtren->Timer.tick();
        }
        Formtren->but_exit->click();
    });
    forms::dpu->tren->click();
}

void registerTrainee(int round)
{
    using namespace forms;
    whenModal(FormReg, [round] {
        FormReg->Edit1->setText(QStringLiteral("Курсант %1").arg(round));
        FormReg->Edit2->setText(QStringLiteral("11-А"));
        FormReg->But_ok->click();
    });
}

void theoryTest(int round)
{
    using namespace forms;
    registerTrainee(round);
    whenModal(FormT, [round] {
        QRadioButton* answers[] = {FormT->ans1, FormT->ans2, FormT->ans3};
        // OK until the window closes itself after the twelfth answer.
        for (int question = 0; question < 12 && FormT->modalResult() == tk::mrNone; ++question) {
            answers[(question + round) % 3]->click();
            FormT->Timer1.tick();
            FormT->but_ok->click();
        }
    });
    forms::dpu->test->click();
}

QPoint centre(const dpu::PartRect& r) { return {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2}; }

void practicalControl(int round)
{
    using namespace forms;
    registerTrainee(round);
    whenModal(ZBORKA, [] {
        // The part due now, disassembly then assembly, until the window closes.
        for (int press = 0; press < 2 * dpu::PartCount && ZBORKA->modalResult() == tk::mrNone; ++press) {
            const dpu::PartRect& due = ZBORKA->direction() == 1 ? dpu::disassemblyRect(ZBORKA->stage())
                                                                : dpu::assemblyRect(ZBORKA->stage() - 1);
            QTest::mousePress(ZBORKA->Image1, Qt::LeftButton, {}, centre(due));
            QTest::mouseRelease(ZBORKA->Image1, Qt::LeftButton, {}, centre(due));
        }
    });
    forms::dpu->zbor_razbor->click();
}

bool hasOption(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

const char* optionText(int argc, char** argv, const char* name, const char* fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return fallback;
}

int optionValue(int argc, char** argv, const char* name, int fallback)
{
    const char* text = optionText(argc, argv, name, nullptr);
    return text ? std::atoi(text) : fallback;
}

// The activities of a round, each alone or all of them.
enum class Activities { All, Course, Slideshow, Theory, Practical };

std::optional<Activities> activitiesOption(int argc, char** argv)
{
    if (hasOption(argc, argv, "--course-only"))
        return Activities::Course;
    const std::string only = optionText(argc, argv, "--only", "");
    if (only.empty())
        return Activities::All;
    if (only == "course")
        return Activities::Course;
    if (only == "slideshow")
        return Activities::Slideshow;
    if (only == "theory")
        return Activities::Theory;
    if (only == "practical")
        return Activities::Practical;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = optionValue(argc, argv, "--rounds", 60);
    const int idleSeconds = optionValue(argc, argv, "--idle-seconds", 10);
    const int every = optionValue(argc, argv, "--every", 0);
    const std::optional<Activities> activities = activitiesOption(argc, argv);
    if (rounds < 1 || idleSeconds < 1 || every < 0 || !activities) {
        std::fprintf(stderr, "usage: soak [--rounds N] [--idle-seconds S] [--every K]\n"
                             "            [--only course|slideshow|theory|practical | --course-only]"
                             "  (N, S >= 1)\n");
        return 2;
    }
    const auto runs = [&](Activities a) { return *activities == Activities::All || *activities == a; };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    if (!followObjects()) {
        std::fprintf(stderr, "cannot follow QObjects: Qt's object hooks are taken or missing\n");
        return 2;
    }

    QApplication app(argc, argv);
    QTemporaryDir copy;
    enterRunCopy(copy);
    int errorBoxes = 0;
    countErrorBoxes(errorBoxes);
    int informationBoxes = 0;
    tk::setInformationBoxRecorder([&](const QString&, const QString&) { ++informationBoxes; });

    tk::Application::initialise();
    tk::Application::createForm(forms::dpu);
    tk::Application::createForm(forms::FormReg);
    forms::dpu->show();
    backInTheLoop();
    if (!forms::dpu->musicAvailable())
        std::fprintf(stderr, "note: the music is not available\n");

    std::printf("%d rounds, idle CPU over %d s\n", rounds, idleSeconds);
    Figures first;
    QElapsedTimer clock;
    clock.start();
    for (int round = 1; round <= rounds; ++round) {
        if (runs(Activities::Course)) {
            course();
            backInTheLoop();
        }
        if (runs(Activities::Slideshow)) {
            slideshow();
            backInTheLoop();
        }
        if (runs(Activities::Theory)) {
            theoryTest(round);
            backInTheLoop();
        }
        if (runs(Activities::Practical)) {
            practicalControl(round);
            backInTheLoop();
        }
        if (round == 1) {
            first = measure(idleSeconds);
            print("first round", first);
        } else if (every > 0 && round % every == 0 && round < rounds) {
            printProgress(round);
        }
    }
    const Figures last = measure(idleSeconds);
    print("last round", last);
    const int expectedBoxes = (runs(Activities::Theory) ? rounds : 0) + (runs(Activities::Practical) ? rounds : 0);
    std::printf("%d rounds in %.1f s; %d information boxes (expected %d), %d error boxes\n", rounds,
                static_cast<double>(clock.elapsed()) / 1000.0, informationBoxes, expectedBoxes, errorBoxes);

    const double memoryGrowth = last.residentMb - first.residentMb;
    const bool memoryKept = memoryGrowth < 5.0;
    const bool cpuKept = last.idleCpuPercent <= 1.1 * first.idleCpuPercent + 0.05;
    std::printf("memory growth %.1f MB (goal < 5): %s\n", memoryGrowth, memoryKept ? "met" : "NOT met");
    std::printf("idle CPU %.2f %% after %.2f %% (goal <= 1.1 x): %s\n", last.idleCpuPercent, first.idleCpuPercent,
                cpuKept ? "met" : "NOT met");
    std::printf("heap in use %+.1f MB, mapped %+.1f MB, held free %+.1f MB\n",
                last.heap.inUseMb - first.heap.inUseMb, last.heap.mappedMb - first.heap.mappedMb,
                last.heap.heldFreeMb - first.heap.heldFreeMb);
    std::printf("QObjects %+d\n", last.objects - first.objects);

    int failures = 0;
    auto grew = [&](const char* what, int before, int after) {
        if (after > before) {
            std::printf("FAIL: %s grew from %d to %d\n", what, before, after);
            ++failures;
        }
    };
    grew("open descriptors", first.descriptors, last.descriptors);
    grew("top-level widgets", first.topLevels, last.topLevels);
    grew("running timers", first.timers, last.timers);
    if (informationBoxes != expectedBoxes || errorBoxes != 0) {
        std::printf("FAIL: the activities did not all run to their end\n");
        ++failures;
    }
    tk::Application::destroyForms();
    return failures == 0 ? 0 : 1;
}
