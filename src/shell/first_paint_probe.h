#pragma once
// Start-up timing for bench/startup.py: with DPU_BENCH_FIRST_PAINT set, the
// first paint event of the watched window prints
//     first-paint <CLOCK_MONOTONIC nanoseconds>
// on stderr. Off by default; the floor programs in bench/ print the same.

#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace dpu {

class FirstPaintProbe : public QObject {
public:
    // Watches window when the variable is set; otherwise does nothing.
    static void watch(QObject* window)
    {
        if (std::getenv("DPU_BENCH_FIRST_PAINT") == nullptr)
            return;
        window->installEventFilter(new FirstPaintProbe(window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "first-paint %lld\n",
                         static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stderr);
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    using QObject::QObject;
};

}  // namespace dpu
