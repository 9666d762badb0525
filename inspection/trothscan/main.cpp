// The verification program: one main window, then the event loop until the
// window closes. It takes no command-line parameters.
#include <QApplication>

#include "common/programicon/programidentity.h"
#include "inspection/trothscan/tfrm_main.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramIdentity::apply(QStringLiteral("trothscan"));

    // The window frees itself when it closes, which ends the program.
    auto *window = new Tfrm_Main;
    window->show();
    return QApplication::exec();
}
