#pragma once
// The audio CD program's command line: up to four positional parameters,
// read only when the first (a playlist) is given: PLAYLIST DRIVE BURN EXIT.
#include <QStringList>

class Tfrm_Main;

void ReadCommandLine(const QStringList &arguments, Tfrm_Main &window);
