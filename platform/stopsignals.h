#pragma once
// The system's requests to stop the program: SIGTERM (a session ending, a
// service manager) and SIGINT (Ctrl+C in the terminal that started it).
// The handler only writes the signal's number to a pipe; a socket notifier
// hands it to `onStop` on the user-interface thread, where the program ends
// its work in order. Installed once per process, user-interface thread.
#include <functional>

class QObject;

namespace StopSignals {

// Routes the two signals to `onStop`, called in `context`'s thread, as long
// as `context` lives. Returns false when the pipe or the handlers could not
// be set up (the signals then keep their default action).
bool install(QObject *context, std::function<void(int signal)> onStop);

} // namespace StopSignals
