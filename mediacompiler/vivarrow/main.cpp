// The media disc program: one main window of the compilation type named by
// the first parameter, then the event loop until the window closes; the exit
// status says whether the last job succeeded.
#include <QApplication>

#include "common/mainwindow/runprogram.h"
#include "common/programicon/programidentity.h"
#include "platform/stopsignals.h"
#include "mediacompiler/vivarrow/mediatypes.h"
#include "mediacompiler/vivarrow/tfrm_main.h"
#include "mediacompiler/vivarrow/tmediaroad.h"

// A stop that comes while the program loads is its window's to serve.
STOPSIGNALS_CATCH_BEFORE_MAIN

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramIdentity::apply(QStringLiteral("vivarrow"));

    // Only the first parameter is read.
    auto *window = new Tfrm_Main;
    window->CompilationType = MediaTypes::CompilationTypeOf(QApplication::arguments().value(1));
    return RunProgramWindow(window, window->MediaRoad());
}
