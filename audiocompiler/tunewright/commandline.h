#pragma once
// The audio CD program's command line: up to four positional parameters,
// read only when the first (a playlist) is given: PLAYLIST DRIVE BURN EXIT.
// A relative PLAYLIST is taken from the start folder (CommandLinePath).
#include <QStringList>

class Tfrm_Main;

void ReadCommandLine(const QStringList &arguments, Tfrm_Main &window);

// The program: its window for `parameters`, run until it is closed; the exit
// status is 1 when the last job did not succeed, else 0.
int RunTunewright(const QStringList &arguments);
