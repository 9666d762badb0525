#include "common/mainwindow/runprogram.h"

#include <QApplication>
#include <QWidget>

#include "common/jobroad/tjobroad.h"

int RunProgramWindow(QWidget *window, TJobRoad *road)
{
    int status = 0;
    if (road)
        QObject::connect(road, &TJobRoad::JobEnded, window, [&status](bool succeeded) { status = succeeded ? 0 : 1; });
    window->show();
    const int loop = QApplication::exec();
    return loop != 0 ? loop : status;
}
