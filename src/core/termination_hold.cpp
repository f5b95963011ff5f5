#include "core/termination_hold.h"

#ifdef _WIN32

namespace dpu {

// Windows ends a program at logout with a message to its windows, which Qt
// answers between events, never in the middle of an append: nothing to hold.
TerminationHold::TerminationHold() = default;
TerminationHold::~TerminationHold() = default;

}  // namespace dpu

#else

#include <array>
#include <csignal>
#include <mutex>

namespace dpu {

namespace {

constexpr std::array HeldSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

volatile std::sig_atomic_t g_noted = 0;

extern "C" void noteSignal(int signal)
{
    if (g_noted == 0)
        g_noted = signal;
}

// Holds may overlap in several threads: the first one in puts the handlers
// in, the last one out takes them away.
std::mutex g_mutex;
int g_holds = 0;
std::array<bool, HeldSignals.size()> g_installed{};

}  // namespace

TerminationHold::TerminationHold()
{
    const std::lock_guard guard{g_mutex};
    if (g_holds++ > 0)
        return;
    g_noted = 0;
    for (std::size_t i = 0; i < HeldSignals.size(); ++i) {
        struct sigaction current {};
        g_installed[i] = false;
        if (::sigaction(HeldSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL
            || (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        struct sigaction note {};
        note.sa_handler = noteSignal;
        note.sa_flags = SA_RESTART;
        sigemptyset(&note.sa_mask);
        g_installed[i] = ::sigaction(HeldSignals[i], &note, nullptr) == 0;
    }
}

TerminationHold::~TerminationHold()
{
    int noted = 0;
    {
        const std::lock_guard guard{g_mutex};
        if (--g_holds > 0)
            return;
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        for (std::size_t i = 0; i < HeldSignals.size(); ++i) {
            if (g_installed[i])
                ::sigaction(HeldSignals[i], &fallback, nullptr);
            g_installed[i] = false;
        }
        noted = g_noted;
        g_noted = 0;
    }
    // Back at its default action the signal does what it came to do.
    if (noted != 0)
        ::raise(noted);
}

}  // namespace dpu

#endif
