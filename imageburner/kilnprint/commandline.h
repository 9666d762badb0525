#pragma once
// The image burner's command line: up to four positional parameters, read
// only when the first (the image path) is given: PATH DRIVE BURN EXIT.
#include <QStringList>

class Tfrm_Main;

void ReadCommandLine(const QStringList &arguments, Tfrm_Main &window);
