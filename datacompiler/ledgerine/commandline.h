#pragma once
// The data disc program's six positional parameters: compilation type, path,
// drive letter, burn flags, disc name and exit flag. There are no named
// switches. User-interface thread, before the window is shown.
#include <QStringList>

#include "common/settings/asciifold.h"

class Tfrm_Main;

// Copies `parameters` (the arguments after the program name) into the
// window's command-line fields. Without a first parameter the compilation
// type is "DATA" and nothing else is read. A relative path is taken from
// the start folder (CommandLinePath).
void ReadCommandLine(const QStringList &parameters, Tfrm_Main &form);

// The program: its window for `parameters`, run until it is closed. Returns
// the exit status: 1 when the last job's last copy did not succeed (a burn
// that failed or was cancelled, a failed verification, a job refused or
// stopped before its copies were burned), else 0, so that a script starting
// an unattended burn ("-B" ... "-X") can tell.
int RunLedgerine(const QStringList &parameters);
