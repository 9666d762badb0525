#pragma once
// The system's requests to stop the program: SIGTERM (a session ending, a
// service manager), SIGINT (Ctrl+C in the terminal that started it) and
// SIGHUP (that terminal closed). The handler only writes the signal's
// number to a pipe; a socket notifier hands it to `onStop` on the
// user-interface thread, where the program ends its work in order.
// User-interface thread, once per process.
#include <functional>

class QObject;

namespace StopSignals {

// Catches the three signals from now on, before the program's window
// exists: one that comes meanwhile waits and reaches `install`'s `onStop`
// once the event loop runs. A program calls it first thing, and then must
// install, or the signals would stop nothing. One the program's caller set
// to be ignored stays ignored. Then unblocks them: a caller that needs a
// stop served from the program's first instant starts it with them
// blocked, so that one sent before this moment waits for it instead of
// killing the program. False when the pipe or the handlers could not be
// set up.
bool catchEarly();
// catchEarly in the form of an entry of an executable's .preinit_array,
// which runs before the libraries' own start-up (FFmpeg's alone takes tens
// of milliseconds): STOPSIGNALS_CATCH_BEFORE_MAIN in the program's main.cpp.
void catchBeforeMain(int, char **, char **);

// Routes the three signals to `onStop`, called in `context`'s thread, as
// long as `context` lives (catching them first, when catchEarly was not
// called); after that they are caught and dropped, since the program ends
// with its window (until catchEarly or install catches them again). Returns false when the pipe or the handlers could not be set up
// (the signals then keep their default action).
bool install(QObject *context, std::function<void(int signal)> onStop);

} // namespace StopSignals

#define STOPSIGNALS_CATCH_BEFORE_MAIN                                                                                  \
    [[gnu::used, gnu::section(".preinit_array")]] static void (*const catchStopsBeforeMain)(int, char **, char **) =   \
        StopSignals::catchBeforeMain;
