#include "common/mainwindow/runprogram.h"

#include <QApplication>
#include <QWidget>

#include <utility>

#include "common/jobroad/tjobroad.h"
#include "platform/stopsignals.h"
#include "platform/uiseam.h"

int RunProgramWindow(QWidget *window, TJobRoad *road)
{
    int status = 0;
    bool jobEnded = false;
    bool signalled = false;
    bool stopped = false;
    if (road)
        QObject::connect(road, &TJobRoad::JobEnded, window, [&status, &jobEnded](bool succeeded) {
            status = succeeded ? 0 : 1;
            jobEnded = true;
        });
    window->show();
    // The program ends with its window, however it went: a window freed
    // while it was hidden would not end the loop by its close.
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    // A session ending, Ctrl+C or the terminal closed ends the job as a
    // confirmed cancel, and the program with it, instead of killing it in
    // the middle of a write. Heard once the window is shown: a stop that
    // came before waits until then, so that the window is not closed (and
    // freed) before it is on screen. A stop while the disc is being closed
    // waits for the job's end, and one after the job has ended stops nothing
    // of it: the job's outcome is then the run's, so that a good disc is not
    // counted as failed.
    StopSignals::install(window, [&signalled, &stopped, &jobEnded, window, road](int) {
        if (!std::exchange(signalled, true))
            stopped = !road
                || !(JobMachine::StopWaitsForEnd(road->State()) || (jobEnded && !road->JobRunning()));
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
