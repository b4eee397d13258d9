#include "StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void SetStopHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Reads and writes go on after the signal; waiting for input notes it at once (poll is never restarted).
    action.sa_flags = SA_RESTART;
    for (int signal : kStopSignals)
        sigaction(signal, &action, nullptr);
}

void OnStopSignal(int signal) {
    g_stopSignal = signal;
    SetStopHandler(SIG_DFL);
}

} // namespace

void CatchStopSignals() {
    SetStopHandler(OnStopSignal);
    std::signal(SIGPIPE, SIG_IGN);
}

int StopSignal() {
    return g_stopSignal;
}

void StopIfAsked() {
    if (g_stopSignal != 0)
        throw Stopped{};
}
