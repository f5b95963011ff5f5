#pragma once
// Start-up timing for bench/startup.py: started with --first-paint, dpu (and
// the floor programs in bench/) print at the first paint event of the watched
// window
//     first-paint <CLOCK_MONOTONIC nanoseconds>
// on stderr. Without the option nothing is watched.

#include <QEvent>
#include <QObject>
#include <QStringList>

#include <cstdio>
#include <ctime>

namespace dpu {

class FirstPaintProbe : public QObject {
public:
    // The command-line option that asks for the line.
    static constexpr char Option[] = "--first-paint";

    // Watches window when `arguments` hold the option; otherwise does nothing.
    static void watch(QObject* window, const QStringList& arguments)
    {
        if (!arguments.contains(QLatin1String(Option)))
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
