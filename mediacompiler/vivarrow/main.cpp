// The media disc program: one main window of the compilation type named by
// the first parameter, then the event loop until the window closes.
#include <QApplication>

#include "common/programicon/programidentity.h"
#include "mediacompiler/vivarrow/mediatypes.h"
#include "mediacompiler/vivarrow/tfrm_main.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramIdentity::apply(QStringLiteral("vivarrow"));

    // The window frees itself when it closes, which ends the program. Only
    // the first parameter is read.
    auto *window = new Tfrm_Main;
    window->CompilationType = MediaTypes::CompilationTypeOf(QApplication::arguments().value(1));
    window->show();
    return QApplication::exec();
}
