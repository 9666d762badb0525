#pragma once
// The job display routines are methods of TMainWindowBase (defined in
// jobdisplay.cpp): the process panel's bars, action line, written line,
// remaining time and speed, the caption and taskbar progress, driven by the
// job variables the program's progress event fills. This header holds what
// the job roads share besides.
#include <QString>

namespace JobDisplay {

// "[" + the current time in the locale's long format + "] ": the start of
// a timed log line.
QString TimeStamp();

} // namespace JobDisplay
