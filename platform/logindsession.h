#pragma once
// Internal: the system's login manager (systemd-logind over the system
// D-Bus) for power-off and for the sleep inhibitor lock. The lock is the
// file descriptor logind returns; it is held until released (or until the
// process ends, which closes it). User-interface thread.
namespace LogindSession {

bool powerOff();
bool inhibitSleep();   // takes the lock unless already held
bool releaseSleep();   // closes the lock when held

} // namespace LogindSession
