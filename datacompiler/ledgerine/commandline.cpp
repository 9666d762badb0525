/*
 * Maps the program's positional parameters onto the fields of Tfrm_Main and runs that window. The
 * type, drive, burn and exit parameters are upper-cased with UpperCaseAscii, the disc name is kept
 * as given, and the path is resolved by CommandLinePath before one trailing delimiter is dropped.
 */
#include "datacompiler/ledgerine/commandline.h"

#include "common/mainwindow/commandlinepath.h"
#include "common/mainwindow/runprogram.h"
#include "datacompiler/burnroad/tburnroad.h"
#include "datacompiler/ledgerine/tfrm_main.h"

namespace {

// The path without one trailing delimiter; the root keeps its only one.
QString WithoutTrailingDelimiter(const QString &path)
{
    // Only one delimiter goes: "/a/b//" becomes "/a/b/", and "/" stays as it is.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

} // namespace

void ReadCommandLine(const QStringList &parameters, Tfrm_Main &form)
{
    // Parameters are numbered from 1; QStringList::value returns an empty string past the end, so
    // missing trailing parameters read as empty.
    const auto parameter = [&](int index) { return parameters.value(index - 1); };
    // An empty first parameter sets the type to "DATA" and leaves every other field unread.
    if (parameter(1).isEmpty()) {
        form.CompilationType = QStringLiteral("DATA");
        return;
    }
    form.CompilationType = UpperCaseAscii(parameter(1));
    form.ParamPath = WithoutTrailingDelimiter(CommandLinePath(parameter(2)));
    form.ParamDrive = UpperCaseAscii(parameter(3));
    form.ParamBurn = UpperCaseAscii(parameter(4));
    form.ParamName = parameter(5);
    form.ParamExit = UpperCaseAscii(parameter(6));
}

int RunLedgerine(const QStringList &parameters)
{
    auto *window = new Tfrm_Main;
    ReadCommandLine(parameters, *window);
    return RunProgramWindow(window, window->BurnRoad);
}
