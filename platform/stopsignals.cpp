#include "platform/stopsignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace StopSignals {

namespace {

// [0] is written by the handler, [1] read on the user-interface thread.
int g_pipe[2] = {-1, -1};

constexpr int Stops[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signal)
{
    // Only what is safe in a handler: one byte to the pipe.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

} // namespace

bool catchEarly()
{
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool caught = true;
    for (const int signal : Stops)
        caught = ::sigaction(signal, &action, nullptr) == 0 && caught;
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

    // Once the context is gone nothing would hear them: the signals kill
    // again, as they do by default.
    QObject::connect(context, &QObject::destroyed, [] {
        for (const int signal : Stops)
            std::signal(signal, SIG_DFL);
    });
    return true;
}

} // namespace StopSignals
