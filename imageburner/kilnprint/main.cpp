// The image burner: one main window, the command line copied into it, then
// the event loop until the window closes.
#include <QApplication>

#include "common/programicon/programidentity.h"
#include "imageburner/kilnprint/commandline.h"
#include "imageburner/kilnprint/tfrm_main.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramIdentity::apply(QStringLiteral("kilnprint"));
    // The window frees itself when it closes, which ends the program.
    auto *window = new Tfrm_Main;
    ReadCommandLine(QApplication::arguments().mid(1), *window);
    window->show();
    return QApplication::exec();
}
