/* A burning program's executable under its own name: it blocks the stop
 * signals (SIGTERM, SIGINT, SIGHUP) as its first act and then becomes the
 * program itself, which lies beside it as CORVANTH_PROGRAM_FILE. The mask
 * and any signal held by it survive the exec, so a stop that comes while
 * the loader maps and relocates the program's libraries waits instead of
 * killing the program; the program's stop handling (platform/stopsignals),
 * which runs before its libraries start up, unblocks them and serves such
 * a stop as a cancel. Linked statically, so that it has nothing to load
 * before it blocks them. */
#define _GNU_SOURCE /* memrchr */
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#ifndef CORVANTH_PROGRAM_FILE
#error "CORVANTH_PROGRAM_FILE names the program this launcher starts"
#endif

int main(int argc, char **argv)
{
    sigset_t stops, before;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    sigprocmask(SIG_BLOCK, &stops, &before);

    /* The program lies beside this file, links resolved: bin/ of an
     * installation holds only a link to it. */
    char path[PATH_MAX];
    const char *program = CORVANTH_PROGRAM_FILE;
    const char *why = "its own location is unknown";
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length > 0 && (size_t)length < sizeof path) {
        const char *slash = memrchr(path, '/', (size_t)length);
        const size_t folder = slash ? (size_t)(slash - path) + 1 : 0;
        if (folder + sizeof CORVANTH_PROGRAM_FILE <= sizeof path) {
            memcpy(path + folder, CORVANTH_PROGRAM_FILE, sizeof CORVANTH_PROGRAM_FILE);
            program = path;
            /* The arguments as given, argv[0] too. */
            char *none[] = {path, NULL};
            execv(path, argc > 0 ? argv : none);
            why = strerror(errno);
        }
    }
    /* Not started: the signals are again as the caller left them. */
    sigprocmask(SIG_SETMASK, &before, NULL);
    fprintf(stderr, "%s: cannot start %s: %s\n", argc > 0 ? argv[0] : CORVANTH_PROGRAM_FILE, program, why);
    return 127;
}
