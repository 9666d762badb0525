/*
 * Copies up to four positional arguments into the image burner window's parameter fields, the path
 * made absolute and the rest upper-cased, then runs that window.
 */
#include "imageburner/kilnprint/commandline.h"

#include "common/mainwindow/commandlinepath.h"
#include "common/mainwindow/runprogram.h"
#include "common/settings/asciifold.h"
#include "imageburner/kilnprint/tfrm_main.h"
#include "imageburner/timageroad.h"

void ReadCommandLine(const QStringList &arguments, Tfrm_Main &window)
{
    // Without a path nothing is copied; arguments missing after it become empty strings, since
    // value() returns one past the end.
    if (arguments.value(0).isEmpty())
        return;
    window.ParamPath = CommandLinePath(arguments.value(0));
    window.ParamDrive = UpperCaseAscii(arguments.value(1));
    window.ParamBurn = UpperCaseAscii(arguments.value(2));
    window.ParamExit = UpperCaseAscii(arguments.value(3));
}

int RunKilnprint(const QStringList &arguments)
{
    auto *window = new Tfrm_Main;
    ReadCommandLine(arguments, *window);
    // The window is made with new and handed to RunProgramWindow together with its ImageRoad,
    // whose result is the exit status.
    return RunProgramWindow(window, window->ImageRoad);
}
