#include "audiocompiler/tunewright/commandline.h"

#include "audiocompiler/burnroad/taudioroad.h"
#include "audiocompiler/tunewright/tfrm_main.h"
#include "common/mainwindow/commandlinepath.h"
#include "common/mainwindow/runprogram.h"
#include "common/settings/asciifold.h"

void ReadCommandLine(const QStringList &arguments, Tfrm_Main &window)
{
    if (arguments.value(0).isEmpty())
        return;
    window.M3U = CommandLinePath(arguments.value(0));
    window.ParamDrive = UpperCaseAscii(arguments.value(1));
    window.ParamBurn = UpperCaseAscii(arguments.value(2));
    window.ParamExit = UpperCaseAscii(arguments.value(3));
}

int RunTunewright(const QStringList &arguments)
{
    auto *window = new Tfrm_Main;
    ReadCommandLine(arguments, *window);
    return RunProgramWindow(window, window->AudioRoad);
}
