#pragma once
// The data disc program's six positional parameters: compilation type, path,
// drive letter, burn flags, disc name and exit flag. There are no named
// switches. User-interface thread, before the window is shown.
#include <QStringList>

class Tfrm_Main;

// Copies `parameters` (the arguments after the program name) into the
// window's command-line fields. Without a first parameter the compilation
// type is "DATA" and nothing else is read.
void ReadCommandLine(const QStringList &parameters, Tfrm_Main &form);

// Upper-cases the ASCII letters a to z only; every other character stays.
QString UpperCaseAscii(const QString &text);
