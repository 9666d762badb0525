// The image burner: one main window, the command line copied into it, then
// the event loop until the window closes; the exit status says whether the
// last job succeeded.
#include <QApplication>

#include "common/programicon/programidentity.h"
#include "platform/stopsignals.h"
#include "imageburner/kilnprint/commandline.h"

// A stop that comes while the program loads is its window's to serve.
STOPSIGNALS_CATCH_BEFORE_MAIN

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramIdentity::apply(QStringLiteral("kilnprint"));
    return RunKilnprint(QApplication::arguments().mid(1));
}
