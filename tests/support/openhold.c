// Preloaded (LD_PRELOAD) into a program a test starts, so that the test can
// act at one moment of the program's own work instead of sampling for it:
// the first opening of the file or folder CORVANTH_OPENHOLD_AT names waits
// there, before it is opened, until the test lets it go. In the folder
// CORVANTH_OPENHOLD_PIPES the test made two named pipes: "arrived", where
// the held thread says it is there, and "release", which it reads until the
// test writes to it. See openhold.h for the test's side.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static atomic_int g_held;

typedef int (*OpenCall)(const char *, int, ...);
typedef int (*OpenAtCall)(int, const char *, int, ...);
typedef FILE *(*FopenCall)(const char *, const char *);
typedef DIR *(*OpendirCall)(const char *);

// Sets `call` to the function of that name the program would have called:
// dlsym's object pointer as the function pointer it is, which POSIX allows
// and ISO C has no cast for.
#define LOOK_UP(call, name)                                                                                            \
    do {                                                                                                               \
        void *found = dlsym(RTLD_NEXT, name);                                                                          \
        memcpy(&(call), &found, sizeof(call));                                                                         \
    } while (0)

static int openPipe(const char *folder, const char *name, int flags)
{
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/%s", folder, name) >= (int)sizeof path)
        return -1;
    OpenCall call;
    LOOK_UP(call, "open");
    return call(path, flags | O_CLOEXEC);
}

static void holdAt(const char *path)
{
    const char *at = getenv("CORVANTH_OPENHOLD_AT");
    const char *pipes = getenv("CORVANTH_OPENHOLD_PIPES");
    if (!path || !at || !pipes || strcmp(path, at) != 0 || atomic_exchange(&g_held, 1))
        return;
    // Open to be told before telling: the test writes to "release" only
    // once it heard from "arrived", and then finds the reader in place.
    const int release = openPipe(pipes, "release", O_RDONLY | O_NONBLOCK);
    const int arrived = openPipe(pipes, "arrived", O_WRONLY);
    if (release < 0 || arrived < 0) {
        // Not held: the test sees no arrival and fails.
        if (release >= 0)
            close(release);
        if (arrived >= 0)
            close(arrived);
        return;
    }
    const char here = 'h';
    (void)!write(arrived, &here, 1);
    close(arrived);
    struct pollfd told = {release, POLLIN, 0};
    while (poll(&told, 1, -1) < 0) {
    }
    close(release);
}

static mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    holdAt(path);
    OpenCall call;
    LOOK_UP(call, "open");
    return call(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    holdAt(path);
    OpenCall call;
    LOOK_UP(call, "open64");
    return call(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    holdAt(path);
    OpenAtCall call;
    LOOK_UP(call, "openat");
    return call(folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    holdAt(path);
    OpenAtCall call;
    LOOK_UP(call, "openat64");
    return call(folder, path, flags, mode);
}

FILE *fopen(const char *path, const char *how)
{
    holdAt(path);
    FopenCall call;
    LOOK_UP(call, "fopen");
    return call(path, how);
}

FILE *fopen64(const char *path, const char *how)
{
    holdAt(path);
    FopenCall call;
    LOOK_UP(call, "fopen64");
    return call(path, how);
}

DIR *opendir(const char *path)
{
    holdAt(path);
    OpendirCall call;
    LOOK_UP(call, "opendir");
    return call(path);
}
