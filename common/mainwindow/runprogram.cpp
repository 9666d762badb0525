#include "common/mainwindow/runprogram.h"

#include <QApplication>
#include <QWidget>

#include "common/jobroad/tjobroad.h"
#include "platform/stopsignals.h"
#include "platform/uiseam.h"

int RunProgramWindow(QWidget *window, TJobRoad *road)
{
    int status = 0;
    bool stopped = false;
    if (road)
        QObject::connect(road, &TJobRoad::JobEnded, window, [&status](bool succeeded) { status = succeeded ? 0 : 1; });
    window->show();
    // The program ends with its window, however it went: a window freed
    // while it was hidden would not end the loop by its close.
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    // A session ending, Ctrl+C or the terminal closed ends the job as a
    // confirmed cancel, and the program with it, instead of killing it in
    // the middle of a write. Heard once the window is shown: a stop that
    // came before waits until then, so that the window is not closed (and
    // freed) before it is on screen.
    StopSignals::install(window, [&stopped, window, road](int) {
        stopped = true;
        if (road) {
            road->Stop();
        } else {
            Seam::dismissPrompts(true);
            window->close();
        }
    });
    const int loop = QApplication::exec();
    if (loop != 0)
        return loop;
    return stopped ? 1 : status;
}
