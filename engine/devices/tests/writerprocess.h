#pragma once
// A write run in a child process that tells the test once it has put data on
// the medium, so the test can kill it mid-write or race it from another
// process.

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "memorysectorstream.h"

namespace corvanth::engine::test {

// Runs `write` in a child process and returns once the child reports more
// than `signalAfter` bytes written (or -1 when it ended before). The child
// exits 0 when its write succeeded.
inline pid_t startWriterProcess(const std::function<Result<void>(WriteObserver &)> &write, uint64_t signalAfter = 0)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        struct Signal : RecordingObserver {
            int fd = -1;
            uint64_t after = 0;
            void progress(uint64_t w, uint64_t t) override
            {
                if (w > after && fd >= 0) {
                    (void)!::write(fd, "x", 1);
                    fd = -1;
                }
                RecordingObserver::progress(w, t);
            }
        } o;
        o.fd = ready[1];
        o.after = signalAfter;
        _exit(write(o).ok() ? 0 : 1);
    }
    close(ready[1]);
    char c;
    const bool started = child > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
    if (child > 0 && !started) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// Kills a writer and reaps it; true when it died by the signal (not by ending first).
inline bool killWriter(pid_t child)
{
    kill(child, SIGKILL);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

} // namespace corvanth::engine::test
