#pragma once
// Who a program is to the desktop. Each program's main() names itself once,
// right after creating the application: the name becomes the application
// name, the desktop entry "<name>.desktop" that the installation puts into
// share/applications (and that the taskbar progress addresses), and the
// icon every window of the process carries. User-interface thread.
#include <QIcon>
#include <QString>

namespace ProgramIdentity {

// Sets the application and desktop-entry names and the windows' icon.
void apply(const QString &program);

// The program's icon: the icon theme's, as the installation puts it into
// share/icons/hicolor, else the one built into the program (a program run
// from its build folder is not installed).
QIcon icon(const QString &program);

} // namespace ProgramIdentity
