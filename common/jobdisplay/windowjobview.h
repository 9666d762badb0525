#pragma once
// The main window as the job's view: the process panel, its heading, bars,
// buttons and the caption and taskbar button (common/jobroad/jobview.h).
#include "common/jobroad/jobview.h"

class TMainWindowBase;

class WindowJobView : public JobView
{
public:
    explicit WindowJobView(TMainWindowBase &window) : f(window) {}

    void ShowProcess(const QString &action, const QString &remaining) override;
    void ResetProgress(const QString &caption) override;
    void SetAction(const QString &text) override;
    void ShowFailure(const QString &action) override;
    void TaskbarAtStart() override;
    void TaskbarWriting() override;
    void TaskbarDone() override;
    void WritingStarted() override;
    void CopyEnded() override;
    void ShowCompleted() override;
    void ShowProject(const QString &caption) override;
    bool CancelEnabled() const override;
    void FocusCancel() override;

private:
    TMainWindowBase &f;
};
