#pragma once
// How a job is shown: the road tells its view what the job does (the log's
// lines go through the road's LineAdded signal), and never writes the
// window's controls itself. The window's view is WindowJobView
// (common/jobdisplay/windowjobview.h); the progress figures themselves are
// the job's progress state (TMainWindowBase::Job), which the view's timers
// read.
#include <QString>

class JobView
{
public:
    virtual ~JobView() = default;

    // The process view for a copy about to start: Cancel on, Advance off,
    // the menus off, `action` in the heading, `remaining` as the time left.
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
    // The burn's first progress: the written line appears.
    virtual void WritingStarted() = 0;
    // The end of a copy: Cancel off and gone, Advance shown and focused.
    virtual void CopyEnded() = 0;
    // A copy's end that succeeded: the bar full, as its caption says.
    virtual void ShowCompleted() = 0;
    // Back to the compilation: the project view, the saved caption, the
    // menus on, the log cleared.
    virtual void ShowProject(const QString &caption) = 0;
    // Whether Cancel is offered (the question is asked only then).
    virtual bool CancelEnabled() const = 0;
    virtual void FocusCancel() = 0;
};
