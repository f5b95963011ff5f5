// One tick of each study window's timer, as the running timer delivers it,
// in the scratch copy of the run folder that dpu_bench.cpp sets up:
//   CaliberTick     the characteristics window's 500 ms timer (the next
//                   caliber picture loaded by name from the run folder);
//   BlinkTick       the parts explorer's 400 ms timer, the largest part
//                   blinking;
//   AnimationTick/* one moving tick of the animation's 100 ms timer, with the
//                   bullet in the bore (0) and past the muzzle (1), where each
//                   tick draws the trace and loads pulya2.bmp again.
// The windows are shown, their own timers off; the repaint a tick asks for is
// done between the timed ticks.

#include "course/animation_window.h"
#include "course/characteristics_window.h"
#include "course/parts_explorer_window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <functional>

namespace {

// A course window of its own, shown, its timer off: the benchmark's ticks
// are the only ones.
template <class T>
T* openCourseWindow(tk::FormRef<T>& reference)
{
    tk::Application::createForm(reference);
    reference->Timer1.setEnabled(false);
    reference->show();
    QCoreApplication::processEvents();
    return reference;
}

template <class T>
void closeCourseWindow(tk::FormRef<T>& reference)
{
    delete reference;
    reference = nullptr;
}

// The tick, then outside the timing the repaint it asked for.
template <class T>
void timedTicks(benchmark::State& state, T* window, const std::function<void()>& between = {})
{
    for (auto _ : state) {
        window->Timer1.tick();
        state.PauseTiming();
        QCoreApplication::processEvents();
        if (between)
            between();
        state.ResumeTiming();
    }
}

void BM_CaliberTick(benchmark::State& state)
{
    forms::TFormg* window = openCourseWindow(forms::Formg);
    timedTicks(state, window);
    if (window->Image1->loadedFile().isEmpty())
        state.SkipWithError("no caliber picture");
    closeCourseWindow(forms::Formg);
}
BENCHMARK(BM_CaliberTick)->Unit(benchmark::kMicrosecond);

void BM_BlinkTick(benchmark::State& state)
{
    forms::TFormGD* window = openCourseWindow(forms::FormGD);
    window->Image3Click();
    timedTicks(state, window);
    closeCourseWindow(forms::FormGD);
}
BENCHMARK(BM_BlinkTick)->Unit(benchmark::kMicrosecond);

void BM_AnimationTick(benchmark::State& state)
{
    const bool pastMuzzle = state.range(0) != 0;
    forms::TFormgun* window = openCourseWindow(forms::Formgun);
    // The wait, then the bullet to where the measured ticks begin.
    const auto toStart = [&] {
        window->FormKeyDown(13);
        // Through the wait (the bullet's first step ends it), then on.
        while (window->Image3->x() == dpu::GunSceneStart.bulletLeft || (pastMuzzle && window->Image3->x() <= 280))
            window->Timer1Timer();
        QCoreApplication::processEvents();
    };
    toStart();
    timedTicks(state, window, [&] {
        const int left = window->Image3->x();
        if (pastMuzzle ? left >= 700 : left > 275)
            toStart();
    });
    closeCourseWindow(forms::Formgun);
}
BENCHMARK(BM_AnimationTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
