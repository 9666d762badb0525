#pragma once
// libburn's process-wide state: started once on first use (never when the
// machine has no drive and nothing asks for one), its messages kept off the
// terminal, and one lock, since libburn's drive list is not meant for
// concurrent changes from several threads.

#include <mutex>
#include <string>

namespace corvanth::engine::burnlib {

// Starts libburn; false when it cannot start.
bool ensureStarted();
std::mutex &lock();
// The most severe message libburn queued since the last call, or empty.
std::string lastMessage();

} // namespace corvanth::engine::burnlib
