#pragma once
// The image burner's command line: up to four positional parameters, read
// only when the first (the image path) is given: PATH DRIVE BURN EXIT. A
// relative PATH is taken from the start folder (CommandLinePath).
#include <QStringList>

class Tfrm_Main;

void ReadCommandLine(const QStringList &arguments, Tfrm_Main &window);

// The program: its window for `parameters`, run until it is closed; the exit
// status is 1 when the last job did not succeed, else 0.
int RunKilnprint(const QStringList &arguments);
