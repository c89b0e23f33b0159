/*
 * On Linux the three signals are blocked with pthread_sigmask and then read from a signalfd
 * watched by a QSocketNotifier, so they arrive as events on the main thread instead of running
 * asynchronous handlers.
 */
#include "app/termination_signals.h"

#ifdef __linux__
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#endif

namespace quiral::app {

#ifdef __linux__
namespace {

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void blockTerminationSignals() {
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void quitEventLoopOnTerminationSignals() {
    // The static descriptor turns a second call into a no-op, and it stays open for the rest of
    // the process.
    static int fd = -1;
    if (fd >= 0 || !QCoreApplication::instance()) return;
    const sigset_t set = terminationSignals();
    // Non-blocking, so the drain loop below stops once no signal is pending.
    fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    // If signalfd fails, the signals stay blocked and nothing acts on them.
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        signalfd_siginfo info{};
        // Reads every pending signal so the descriptor stops being readable; which signal arrived
        // is not examined.
        while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        // exit() also ends a modal window's loop (the company window runs before the main
        // loop starts, where quit() does nothing).
        QCoreApplication::exit(0);
    });
}
#else
void blockTerminationSignals() {}
void quitEventLoopOnTerminationSignals() {}
#endif

} // namespace quiral::app
