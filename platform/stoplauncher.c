/* A burning program's executable under its own name: it blocks the stop
 * signals (SIGTERM, SIGINT, SIGHUP) as its first act and then becomes the
 * program itself, which lies beside it as CORVANTH_PROGRAM_FILE. The mask
 * and any signal held by it survive the exec, so a stop that comes while
 * the loader maps and relocates the program's libraries waits instead of
 * killing the program; the program's stop handling (platform/stopsignals),
 * which runs before its libraries start up, unblocks them and serves such
 * a stop as a cancel.
 *
 * On x86-64 it is a program of its own entry point and system calls, with
 * no C library: even a static C library's start-up takes a tenth of a
 * millisecond before main, and a stop then would still kill. Elsewhere it
 * is a plain static C program that blocks them first thing in main. */

#ifndef CORVANTH_PROGRAM_FILE
#error "CORVANTH_PROGRAM_FILE names the program this launcher starts"
#endif

enum { PathMax = 4096 };
static const char Program[] = CORVANTH_PROGRAM_FILE;

#if defined(__x86_64__) && defined(__linux__)

enum { SysWrite = 1, SysRtSigprocmask = 14, SysExecve = 59, SysReadlink = 89, SysExitGroup = 231 };
enum { SigSetMask = 2, ENOENT = 2, EACCES = 13, ENOEXEC = 8 };

static long syscall4(long number, long a, long b, long c, long d)
{
    long result;
    register long r10 __asm__("r10") = d;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
                     : "rcx", "r11", "memory");
    return result;
}

/* SIGHUP (1), SIGINT (2) and SIGTERM (15), as the kernel's mask bits. */
unsigned long corvanthStops = (1ul << 0) | (1ul << 1) | (1ul << 14);
/* The mask the caller gave, set again when the program cannot be started. */
unsigned long corvanthCallersMask;

/* The entry point: the signals are blocked by the first system call, before
 * anything else runs, then launch() is called with the initial stack. */
__asm__(".text\n"
        ".global _start\n"
        "_start:\n"
        "    mov $14, %eax\n" /* rt_sigprocmask(SIG_BLOCK, &stops, &callers, 8) */
        "    xor %edi, %edi\n"
        "    lea corvanthStops(%rip), %rsi\n"
        "    lea corvanthCallersMask(%rip), %rdx\n"
        "    mov $8, %r10d\n"
        "    syscall\n"
        "    xor %ebp, %ebp\n"
        "    mov %rsp, %rdi\n"
        "    and $-16, %rsp\n"
        "    call launch\n"
        "    hlt\n");

static unsigned long length(const char *s)
{
    unsigned long n = 0;
    while (s[n])
        ++n;
    return n;
}

static void say(const char *s)
{
    syscall4(SysWrite, 2, (long)s, (long)length(s), 0);
}

static const char *reason(long error)
{
    switch (error) {
    case ENOENT:
        return "No such file or directory";
    case EACCES:
        return "Permission denied";
    case ENOEXEC:
        return "Exec format error";
    default:
        return "it cannot be executed";
    }
}

__attribute__((noreturn, used)) void launch(long *stack)
{
    const long argc = stack[0];
    char **argv = (char **)(stack + 1);
    char **envp = argv + argc + 1;

    /* The program lies beside this file, links resolved: bin/ of an
     * installation holds only a link to it. */
    static char path[PathMax];
    const char *why = "its own location is unknown";
    const long got = syscall4(SysReadlink, (long)"/proc/self/exe", (long)path, PathMax, 0);
    if (got > 0 && got < PathMax) {
        long folder = got;
        while (folder > 0 && path[folder - 1] != '/')
            --folder;
        if (folder + (long)sizeof Program <= PathMax) {
            for (unsigned long i = 0; i < sizeof Program; ++i)
                path[folder + (long)i] = Program[i];
            /* The arguments as given, argv[0] too. */
            char *none[] = {path, 0};
            const long error = syscall4(SysExecve, (long)path, (long)(argc > 0 ? argv : none), (long)envp, 0);
            why = reason(-error);
        }
    }
    /* Not started: the signals are again as the caller left them. */
    syscall4(SysRtSigprocmask, SigSetMask, (long)&corvanthCallersMask, 0, 8);
    say(argc > 0 ? argv[0] : Program);
    say(": cannot start ");
    say(got > 0 ? path : Program);
    say(": ");
    say(why);
    say("\n");
    for (;;)
        syscall4(SysExitGroup, 127, 0, 0, 0);
}

#else

#define _GNU_SOURCE /* memrchr */
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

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
    char path[PathMax];
    const char *program = Program;
    const char *why = "its own location is unknown";
    const ssize_t got = readlink("/proc/self/exe", path, sizeof path);
    if (got > 0 && (size_t)got < sizeof path) {
        const char *slash = memrchr(path, '/', (size_t)got);
        const size_t folder = slash ? (size_t)(slash - path) + 1 : 0;
        if (folder + sizeof Program <= sizeof path) {
            memcpy(path + folder, Program, sizeof Program);
            program = path;
            /* The arguments as given, argv[0] too. */
            char *none[] = {path, NULL};
            execv(path, argc > 0 ? argv : none);
            why = strerror(errno);
        }
    }
    /* Not started: the signals are again as the caller left them. */
    sigprocmask(SIG_SETMASK, &before, NULL);
    fprintf(stderr, "%s: cannot start %s: %s\n", argc > 0 ? argv[0] : Program, program, why);
    return 127;
}

#endif
