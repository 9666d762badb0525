#pragma once
// Internal: the system's login manager (systemd-logind over the system
// D-Bus) for power-off and for the sleep inhibitor lock. The lock is the
// file descriptor logind returns; it is held until released (or until the
// process ends, which closes it). User-interface thread.
#include <QString>

namespace LogindSession {

// Asks logind to power off; false, with the bus's or logind's own words in
// `reason`, when there is no system bus or the request is refused.
bool powerOff(QString *reason);
bool inhibitSleep();   // takes the lock unless already held
bool releaseSleep();   // closes the lock when held

} // namespace LogindSession
