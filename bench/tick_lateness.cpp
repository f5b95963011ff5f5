// How late the animation's own 100 ms timer runs. The principle-of-operation
// window is opened as the course opens it, in a scratch copy of the run folder
// (it reads pulya.bmp and pulya2.bmp by bare name), and its real timer is left
// to run the whole flight: 50 ticks of waiting, then 135 moving ticks, until
// the bullet comes to rest (about 18.5 s). Nothing else is done meanwhile.
//
// Each tick is timed where the event loop hands the timer event over, and
// measured against its due time on a fixed schedule: the k-th tick is due
// k x 100 ms after the timer was switched on. So a tick that is late does not
// excuse the next one, and a drifting timer shows as a growing lateness. The
// gap between consecutive ticks and the time each tick's handler takes are
// reported too, with the slowest other event the loop dispatched meanwhile
// (the first show's expose, or a repaint), how many late ticks found the loop
// still busy at their due time (the others were held up outside the program),
// how often other programs took the CPU from it, and the machine's load
// average before and after.
//
// With --window the other two study windows' timers are measured the same
// way, over --max-ms (18.5 s unless given): the caliber pair's 500 ms timer
// from the window's creation, the parts explorer's 400 ms blink from a click
// on the largest part.
//
//   tick_lateness [--window animation|caliber|blink] [--max-ms N] [--ticks FILE]
//     --max-ms N    stop after N ms even if the flight has not ended
//     --ticks FILE  write one line per tick: number, due, ran, lateness,
//                   handler, loop free (ms from the timer's start)
//
// The platform is QT_QPA_PLATFORM's (offscreen when unset).

#include "course/animation_window.h"
#include "course/characteristics_window.h"
#include "course/parts_explorer_window.h"
#include "toolkit/application.h"
#include "toolkit/message_boxes.h"
#include "run_copy.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr double LateLimitMs = 20.0;
// 50 waiting ticks and 135 moving ones: the bullet then rests at 701.
constexpr int FlightTicks = 185;

struct Tick {
    Clock::time_point ran;
    Clock::duration handler;
    // When the loop finished the event before this tick: a tick that is late
    // although the loop was free at its due time was held up outside the
    // program (another program had the CPU).
    Clock::time_point loopFree;
};

// Times every event the loop dispatches; the animation timer's events are
// recorded tick by tick, the others only by the slowest of them.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    // The window's timer is a QTimer held inside its tk::Timer member: its
    // events are those whose receiver lies within that member.
    const void* watchedBegin{};
    const void* watchedEnd{};
    std::vector<Tick> ticks;
    Clock::duration slowestOther{};
    int slowestOtherType{0};
    std::function<void()> afterTick;
    Clock::time_point lastEventEnd{};

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool outermost = m_depth == 0;
        ++m_depth;
        const auto start = Clock::now();
        const bool result = QApplication::notify(receiver, event);
        const auto took = Clock::now() - start;
        --m_depth;
        if (!outermost)
            return result;
        const Clock::time_point freeBefore = lastEventEnd;
        lastEventEnd = start + took;
        const auto at = reinterpret_cast<std::uintptr_t>(receiver);
        if (event->type() == QEvent::Timer && at >= reinterpret_cast<std::uintptr_t>(watchedBegin)
            && at < reinterpret_cast<std::uintptr_t>(watchedEnd)) {
            ticks.push_back({start, took, freeBefore});
            if (afterTick)
                afterTick();
        } else if (took > slowestOther) {
            slowestOther = took;
            slowestOtherType = event->type();
        }
        return result;
    }

private:
    int m_depth{0};
};

std::string loadAverage()
{
    double load[3] = {};
    if (getloadavg(load, 3) != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

struct Usage {
    double cpuSeconds;
    long preempted;  // involuntary context switches: other programs took the CPU
};

Usage usageNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
            usage.ru_nivcsw};
}

const char* eventName(int type)
{
    const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return name ? name : "?";
}

// The value below which the given share of the sorted values lies (nearest rank).
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    auto rank = static_cast<std::size_t>(share * static_cast<double>(values.size()) + 0.999999);
    rank = std::clamp<std::size_t>(rank, 1, values.size());
    return values[rank - 1];
}

int usage()
{
    std::fprintf(stderr, "usage: tick_lateness [--window animation|caliber|blink] [--max-ms N] [--ticks FILE]\n");
    return 2;
}

// The window whose timer is measured, opened and with its timer just
// switched on; finished says when its run is over on its own.
struct Subject {
    QWidget* window{};
    tk::Timer* timer{};
    std::function<bool()> finished;
};

Subject openSubject(const std::string& name)
{
    if (name == "animation") {
        tk::Application::createForm(forms::Formgun);
        return {forms::Formgun, &forms::Formgun->Timer1, [] { return forms::Formgun->Image3->x() >= 700; }};
    }
    if (name == "caliber") {
        tk::Application::createForm(forms::Formg);
        return {forms::Formg, &forms::Formg->Timer1, [] { return false; }};
    }
    if (name == "blink") {
        tk::Application::createForm(forms::FormGD);
        forms::FormGD->Image3Click();
        return {forms::FormGD, &forms::FormGD->Timer1, [] { return false; }};
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[])
{
    long maxMs = 0;
    const char* ticksFile = nullptr;
    std::string subjectName = "animation";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc)
            subjectName = argv[++i];
        else if (std::strcmp(argv[i], "--max-ms") == 0 && i + 1 < argc)
            maxMs = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc)
            ticksFile = argv[++i];
        else
            return usage();
    }
    const bool animation = subjectName == "animation";
    if (maxMs == 0)
        maxMs = animation ? 60000 : 18500;
    if (maxMs <= 0 || (!animation && subjectName != "caliber" && subjectName != "blink"))
        return usage();

    // The offscreen platform says so at every window it cannot raise.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(u"does not support raise"))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);

    QTemporaryDir runCopy;
    enterRunCopy(runCopy);
    int boxes = 0;
    countErrorBoxes(boxes);
    tk::Application::initialise();

    const std::string loadBefore = loadAverage();
    const Usage before = usageNow();
    const Subject subject = openSubject(subjectName);
    // Switched on again here, so that the schedule starts at a known instant
    // (the caliber pair's creation handler does more after switching it on).
    subject.timer->setEnabled(false);
    subject.timer->setEnabled(true);
    const Clock::time_point started = Clock::now();
    const auto interval = std::chrono::milliseconds(subject.timer->interval());
    app.watchedBegin = subject.timer;
    app.watchedEnd = subject.timer + 1;
    app.lastEventEnd = started;

    QEventLoop loop;
    bool finished = false;
    app.afterTick = [&] {
        finished = subject.finished();
        if (finished || Clock::now() - started >= std::chrono::milliseconds(maxMs))
            loop.quit();
    };
    subject.window->show();
    // Ends a run whose timer has stopped ticking too.
    QTimer::singleShot(std::chrono::milliseconds(maxMs) + 2 * interval, &loop, &QEventLoop::quit);
    loop.exec();
    subject.timer->setEnabled(false);
    const Clock::time_point ended = Clock::now();
    const Usage after = usageNow();
    const std::string loadAfter = loadAverage();

    std::vector<double> lateness;
    std::vector<double> handler;
    std::vector<double> gaps;
    int late = 0;
    int lateWhileBusy = 0;
    for (std::size_t k = 0; k < app.ticks.size(); ++k) {
        const Tick& t = app.ticks[k];
        const auto due = started + interval * static_cast<int>(k + 1);
        lateness.push_back(Ms(t.ran - due).count());
        handler.push_back(Ms(t.handler).count());
        if (k > 0)
            gaps.push_back(Ms(t.ran - app.ticks[k - 1].ran).count());
        if (lateness.back() > LateLimitMs) {
            ++late;
            lateWhileBusy += Ms(t.loopFree - due).count() > 0;
        }
    }

    if (ticksFile) {
        if (FILE* out = std::fopen(ticksFile, "w")) {
            std::fprintf(out, "tick due_ms ran_ms lateness_ms handler_ms loop_free_ms\n");
            for (std::size_t k = 0; k < app.ticks.size(); ++k)
                std::fprintf(out, "%zu %.3f %.3f %.3f %.3f %.3f\n", k + 1, Ms(interval).count() * static_cast<double>(k + 1),
                             Ms(app.ticks[k].ran - started).count(), lateness[k], handler[k],
                             Ms(app.ticks[k].loopFree - started).count());
            std::fclose(out);
        } else {
            std::fprintf(stderr, "cannot write %s\n", ticksFile);
        }
    }

    const auto [minLate, maxLate] = std::minmax_element(lateness.begin(), lateness.end());
    const auto [minGap, maxGap] = std::minmax_element(gaps.begin(), gaps.end());
    std::printf("%s timer, %d ms, platform %s: ran %.2f s, %zu ticks", subjectName.c_str(),
                static_cast<int>(interval.count()), qPrintable(QApplication::platformName()),
                Ms(ended - started).count() / 1000, app.ticks.size());
    if (animation)
        std::printf(" of %d (flight %s)", FlightTicks, finished ? "finished" : "not finished");
    std::printf(", error boxes %d\n", boxes);
    if (!app.ticks.empty()) {
        std::printf("lateness (tick k due k x %d ms after the timer started): "
                    "median %.2f ms, p99 %.2f ms, max %.2f ms, min %.2f ms; later than %.0f ms: %d "
                    "(the loop still busy at the due time: %d)\n",
                    static_cast<int>(interval.count()), percentile(lateness, 0.5), percentile(lateness, 0.99), *maxLate, *minLate, LateLimitMs,
                    late, lateWhileBusy);
        if (!gaps.empty())
            std::printf("gap between ticks: min %.2f ms, max %.2f ms\n", *minGap, *maxGap);
        std::printf("tick handler: median %.3f ms, max %.3f ms; slowest other event %.3f ms (%s)\n",
                    percentile(handler, 0.5), *std::max_element(handler.begin(), handler.end()),
                    Ms(app.slowestOther).count(), eventName(app.slowestOtherType));
    }
    std::printf("process CPU %.3f s, preempted %ld times; load average before %s, after %s\n",
                after.cpuSeconds - before.cpuSeconds, after.preempted - before.preempted, loadBefore.c_str(),
                loadAfter.c_str());

    tk::Application::destroyForms();
    return app.ticks.empty() ? 1 : 0;
}
