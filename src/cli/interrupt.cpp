#include "cli/interrupt.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#endif

namespace quiral::cli {
namespace {

std::atomic<int> receivedSignal{0};
constexpr auto kGrace = std::chrono::milliseconds(800);

} // namespace

Interrupt& Interrupt::instance() {
    static Interrupt interrupt;
    return interrupt;
}

int Interrupt::exitStatus(int status) const {
    const int signal = receivedSignal.load();
    return signal ? 128 + signal : status;
}

#ifndef _WIN32
Interrupt& Interrupt::install() {
    Interrupt& interrupt = instance();
    static bool installed = false;
    if (installed) return interrupt;
    installed = true;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) return;
        receivedSignal.store(signal);
        instance().token().requestStop();
        std::this_thread::sleep_for(kGrace);
        // The command did not end in time: leave without waiting for it.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(128 + signal);
    }).detach();
    return interrupt;
}
#else
Interrupt& Interrupt::install() { return instance(); }
#endif

} // namespace quiral::cli
