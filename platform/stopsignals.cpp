#include "platform/stopsignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace StopSignals {

namespace {

// [0] is written by the handler, [1] read on the user-interface thread.
int g_pipe[2] = {-1, -1};

constexpr int Stops[] = {SIGTERM, SIGINT, SIGHUP};

// Those of them the program's caller set to be ignored (nohup ignores
// SIGHUP, a shell's background job SIGINT): the caller's choice, which the
// program keeps. Read before the program sets a handler of its own.
bool g_ignoredRead = false;
bool g_ignored[std::size(Stops)] = {};

void onSignal(int signal)
{
    // Only what is safe in a handler: one byte to the pipe.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

void dropSignal(int) {}

// Gives the three signals to `handler`, but for those the caller ignores;
// false when one could not be.
bool handleStops(void (*handler)(int))
{
    if (!g_ignoredRead) {
        for (std::size_t i = 0; i < std::size(Stops); ++i) {
            struct sigaction inherited = {};
            g_ignored[i] = ::sigaction(Stops[i], nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
        }
        g_ignoredRead = true;
    }
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool handled = true;
    for (std::size_t i = 0; i < std::size(Stops); ++i)
        if (!g_ignored[i])
            handled = ::sigaction(Stops[i], &action, nullptr) == 0 && handled;
    return handled;
}

} // namespace

bool catchEarly()
{
    bool caught = g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) == 0;
    if (caught)
        caught = handleStops(onSignal);
    else
        g_pipe[0] = g_pipe[1] = -1;
    // A caller that blocked them before it started the program had one
    // that came meanwhile wait: it reaches the handler here. Unblocked even
    // when they are not caught, so that a stop still stops.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : Stops)
        sigaddset(&stops, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    return caught;
}

void catchBeforeMain(int, char **, char **)
{
    catchEarly();
}

bool install(QObject *context, std::function<void(int signal)> onStop)
{
    if (!catchEarly())
        return false;
    // A signal caught before now waits in the pipe: the notifier reports
    // it as soon as the loop runs.
    auto *notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onStop = std::move(onStop)] {
        char signals[16];
        const ssize_t n = ::read(g_pipe[1], signals, sizeof signals);
        for (ssize_t i = 0; i < n; ++i)
            onStop(int(signals[i]));
    });

    // Once the context is gone the program is ending with its window, and
    // a stop has nothing left to stop: the signals are caught and dropped,
    // since killing the program would turn the job's own status into a
    // death by signal. What the pipe still holds was heard by nobody.
    QObject::connect(context, &QObject::destroyed, [] {
        handleStops(dropSignal);
        char unheard[16];
        while (::read(g_pipe[1], unheard, sizeof unheard) > 0) {
        }
    });
    return true;
}

} // namespace StopSignals
