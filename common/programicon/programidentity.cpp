#include "common/programicon/programidentity.h"

#include <QApplication>
#include <QFile>

// Outside any namespace, as the resource's registration function is.
static void loadBuiltInIcons()
{
    // The icons are compiled into a static library: nothing else would pull
    // their registration into the program.
    Q_INIT_RESOURCE(programicon);
}

namespace ProgramIdentity {

QIcon icon(const QString &program)
{
    loadBuiltInIcons();
    QIcon builtIn;
    for (const int size : {16, 32, 48, 256}) {
        const QString file = QStringLiteral(":/programicon/%1x%1/%2.png").arg(size).arg(program);
        if (QFile::exists(file))
            builtIn.addFile(file, QSize(size, size));
    }
    return QIcon::fromTheme(program, builtIn);
}

void apply(const QString &program)
{
    QApplication::setApplicationName(program);
    QGuiApplication::setDesktopFileName(program);
    QApplication::setWindowIcon(icon(program));
}

} // namespace ProgramIdentity
