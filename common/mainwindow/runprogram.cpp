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
    // A session ending or Ctrl+C ends the job as a confirmed cancel, and the
    // program with it, instead of killing it in the middle of a write.
    StopSignals::install(window, [&stopped, window, road](int) {
        stopped = true;
        if (road) {
            road->Stop();
        } else {
            Seam::dismissPrompts(true);
            window->close();
        }
    });
    window->show();
    const int loop = QApplication::exec();
    if (loop != 0)
        return loop;
    return stopped ? 1 : status;
}
