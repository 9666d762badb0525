#include "isocompiler/commandline.h"

#include "common/mainwindow/commandlinepath.h"
#include "common/mainwindow/runprogram.h"
#include "common/settings/asciifold.h"
#include "isocompiler/tfrm_main.h"
#include "isocompiler/tmakeroad.h"

void ReadCommandLine(const QStringList &parameters, Tfrm_Main &form)
{
    const auto parameter = [&](int index) { return parameters.value(index - 1); };
    if (parameter(1).isEmpty()) {
        form.CompilationType = QStringLiteral("DATA");
        return;
    }
    form.CompilationType = UpperCaseAscii(parameter(1));
    form.ParamPath = CommandLinePath(parameter(2));
    form.ParamDest = CommandLinePath(parameter(3));
    form.ParamExit = UpperCaseAscii(parameter(4));
}

int RunMoldplate(const QStringList &parameters)
{
    auto *window = new Tfrm_Main;
    ReadCommandLine(parameters, *window);
    return RunProgramWindow(window, window->MakeRoad);
}
