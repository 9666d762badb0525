#pragma once
// A burning program's life after its command line is read: its one main
// window shown, the event loop run until the window closes (it frees
// itself, which ends the program), and the exit status: 1 when the last job
// did not succeed (a copy that failed or was cancelled, a failed
// verification, a job refused or stopped before its copies were written),
// else 0, so that a script starting an unattended job can tell. SIGTERM,
// SIGINT and SIGHUP stop the job as a confirmed cancel and end the program,
// status 1; one that comes while the disc is being closed lets the job end,
// and one that comes once the job has ended stops nothing of it: the status
// is then the job's.
// User-interface thread, once per process.
class QWidget;
class TJobRoad;

int RunProgramWindow(QWidget *window, TJobRoad *road);
