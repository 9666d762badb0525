#include "imageburner/kilnprint/commandline.h"

#include "common/settings/asciifold.h"
#include "imageburner/kilnprint/tfrm_main.h"

void ReadCommandLine(const QStringList &arguments, Tfrm_Main &window)
{
    if (arguments.value(0).isEmpty())
        return;
    window.ParamPath = arguments.value(0);
    window.ParamDrive = UpperCaseAscii(arguments.value(1));
    window.ParamBurn = UpperCaseAscii(arguments.value(2));
    window.ParamExit = UpperCaseAscii(arguments.value(3));
}
