#pragma once
// How a job is shown: the road tells its view what the job does (the log's
// lines go through the road's LineAdded signal), and never writes the
// window's controls itself. The window's view is WindowJobView
// (common/jobdisplay/windowjobview.h); the progress figures themselves are
// the job's progress state (TMainWindowBase::Job), which the view's timers
// read. A test may give the road a view of its own that records what it is
// told.
#include <QString>

#include "common/jobroad/jobmachine.h"

class JobView
{
public:
    virtual ~JobView() = default;

    // The job moved to `state`; `cancelOffered`: a press of Cancel would do
    // something there (the job's table decides, JobMachine::CancelOffered).
    virtual void StateChanged(JobMachine::State state, bool cancelOffered) = 0;

    // The process view for a copy about to start: Advance off, the menus
    // off, `action` in the heading, `remaining` as the time left.
    virtual void ShowProcess(const QString &action, const QString &remaining) = 0;
    // The progress display back to its start, under `caption`.
    virtual void ResetProgress(const QString &caption) = 0;
    // The heading of the process view.
    virtual void SetAction(const QString &text) = 0;
    // The copy did not succeed: heading, caption and taskbar say `action`
    // (no "100%" to read as success).
    virtual void ShowFailure(const QString &action) = 0;
    // The taskbar button: hidden at 0 before a copy, shown when it writes.
    virtual void TaskbarAtStart() = 0;
    virtual void TaskbarWriting() = 0;
    virtual void TaskbarDone() = 0;
    // The time since the copy started, "hh:nn:ss".
    virtual void ShowElapsed(const QString &text) = 0;
    // The last line of the log in bold or not (the copy's line).
    virtual void BoldLastLine(bool bold) = 0;
    // The verify box of the process view: set for a copy, read at its burn's
    // end (the user may change it meanwhile).
    virtual void SetVerifyChoice(bool verify) = 0;
    virtual bool VerifyChoice() const = 0;
    // The burn's first progress: the written line appears.
    virtual void WritingStarted() = 0;
    // The engine closes the track or session: `action` in the heading, the
    // bars full and idle, the caption at 100 %.
    virtual void ShowClosing(const QString &action) = 0;
    // A confirmed cancel: `action` in the heading, the progress completed.
    virtual void ShowCancelling(const QString &action) = 0;
    // The read-back of the written disc: its start (the bar's caption and
    // the written line), its newest progress (`checked` of `total` files,
    // -1 while unknown, and the file being read with its percentage) and
    // its end (the buffer bar's caption back).
    virtual void ShowVerifyStart(const QString &caption, const QString &written) = 0;
    virtual void ShowVerifyProgress(int checked, int total, const QString &written, const QString &file,
                                    int filePercent) = 0;
    virtual void ShowVerifyEnd(const QString &bufferCaption) = 0;
    // The end of a copy: Cancel gone, Advance shown and focused.
    virtual void CopyEnded() = 0;
    // A copy's end that succeeded: the bar full, as its caption says.
    virtual void ShowCompleted() = 0;
    // Back to the compilation: the project view, the saved caption, the
    // menus on, the log cleared.
    virtual void ShowProject(const QString &caption) = 0;
    virtual void FocusCancel() = 0;
};
