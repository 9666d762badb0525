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
    // A session ending or Ctrl+C ends the job as a confirmed cancel, and the
    // program with it, instead of killing it in the middle of a write. A
    // stop while the disc is being closed waits for the job's end, and one
    // after the job has ended stops nothing of it: the job's outcome is then
    // the run's, so that a good disc is not counted as failed.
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
    window->show();
    const int loop = QApplication::exec();
    if (loop != 0)
        return loop;
    return stopped ? 1 : status;
}
