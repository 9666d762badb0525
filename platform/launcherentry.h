#pragma once
// Internal: the taskbar progress of the running program, sent as the
// LauncherEntry D-Bus signal ("com.canonical.Unity.LauncherEntry", member
// "Update") that Unity, KDE Plasma and several docks show on the program's
// launcher icon. The signal names the program by its desktop entry.
// User-interface thread.
#include <QString>
#include <QtGlobal>

class QWidget;

namespace LauncherEntry {

bool available(); // a session bus is reachable
// The launcher the signal addresses: "application://" and the desktop entry
// named by the application's desktop file name (else its name).
QString appUri();
// state: 0 none, 1 indeterminate, 2 normal, 4 error, 8 paused.
void setState(QWidget *window, int state);
void setValue(QWidget *window, quint64 value, quint64 total);

} // namespace LauncherEntry
