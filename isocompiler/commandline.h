#pragma once
// The ISO maker's four positional parameters: compilation type, path, image
// file and exit flag. There are no named switches. User-interface thread,
// before the window is shown.
#include <QStringList>

class Tfrm_Main;

// Copies `parameters` (the arguments after the program name) into the
// window's command-line fields. Without a first parameter the compilation
// type is "DATA" and nothing else is read; the path and the image file are
// taken as given.
void ReadCommandLine(const QStringList &parameters, Tfrm_Main &form);
