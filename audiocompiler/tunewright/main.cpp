// The audio CD program: one main window, the command line copied into it,
// then the event loop until the window closes.
#include <QApplication>

#include "audiocompiler/tunewright/commandline.h"
#include "audiocompiler/tunewright/tfrm_main.h"
#include "common/programicon/programidentity.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramIdentity::apply(QStringLiteral("tunewright"));
    // The window frees itself when it closes, which ends the program.
    auto *window = new Tfrm_Main;
    ReadCommandLine(QApplication::arguments().mid(1), *window);
    window->show();
    return QApplication::exec();
}
