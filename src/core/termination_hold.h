#pragma once
// Holds off the signals that end the program at logout or shutdown (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT) while a few records go to the results log, so a
// pair of records is never cut in two. A signal that comes meanwhile, to any
// thread, acts as soon as the last hold ends.
//
// Blocking the signals would not do: the toolkit and the sound library run
// threads of their own, and the kernel hands a signal sent to the process to
// any thread that does not block it. So each signal still at its default
// action gets a handler that only notes it for the time of the hold. Signals
// that are ignored or have a handler of their own are left alone.

namespace dpu {

class TerminationHold {
public:
    TerminationHold();
    ~TerminationHold();  // may end the program with a signal noted meanwhile
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;
};

}  // namespace dpu
