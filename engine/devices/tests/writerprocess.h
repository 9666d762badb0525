#pragma once
// A write run in a child process that tells the test once it has put data on
// the medium and waits there, so the test can kill it mid-write or race it
// from another process.

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "memorysectorstream.h"

namespace corvanth::engine::test {

// Runs `write` in a child process and returns once the child reports more
// than `signalAfter` bytes written (or -1 when it ended before). The child
// then stays inside that report, its write unfinished, until the test kills
// it (killWriter) or lets it go on (releaseWriter): what the test does to a
// running write never depends on how fast the child writes. The child exits
// 0 when its write succeeded.
inline pid_t startWriterProcess(const std::function<Result<void>(WriteObserver &)> &write, uint64_t signalAfter = 0)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        // Blocked before the write starts any thread, so that only the
        // wait below takes it.
        sigset_t release;
        sigemptyset(&release);
        sigaddset(&release, SIGUSR1);
        sigprocmask(SIG_BLOCK, &release, nullptr);
        struct Signal : RecordingObserver {
            int fd = -1;
            uint64_t after = 0;
            sigset_t release;
            void progress(uint64_t w, uint64_t t) override
            {
                if (w > after && fd >= 0) {
                    (void)!::write(fd, "x", 1);
                    fd = -1;
                    int signal = 0;
                    sigwait(&release, &signal);
                }
                RecordingObserver::progress(w, t);
            }
        } o;
        o.fd = ready[1];
        o.after = signalAfter;
        o.release = release;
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

// Lets a writer held by startWriterProcess go on with its write.
inline void releaseWriter(pid_t child)
{
    kill(child, SIGUSR1);
}

// Kills a writer and reaps it; true when it died by the signal (not by ending first).
inline bool killWriter(pid_t child)
{
    kill(child, SIGKILL);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

} // namespace corvanth::engine::test
