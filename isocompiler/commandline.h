#pragma once
// The ISO maker's four positional parameters: compilation type, path, image
// file and exit flag. There are no named switches. User-interface thread,
// before the window is shown.
#include <QStringList>

class Tfrm_Main;

// Copies `parameters` (the arguments after the program name) into the
// window's command-line fields. Without a first parameter the compilation
// type is "DATA" and nothing else is read; the path and the image file are
// taken as given, a relative one from the start folder (CommandLinePath).
void ReadCommandLine(const QStringList &parameters, Tfrm_Main &form);

// The program: its window for `parameters`, run until it is closed; the exit
// status is 1 when the last job did not succeed, else 0.
int RunMoldplate(const QStringList &parameters);
