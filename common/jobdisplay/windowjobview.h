#pragma once
// The main window as the job's view: the process panel, its heading, bars,
// buttons and the caption and taskbar button (common/jobroad/jobview.h).
// The verify box is the program's (null where it has none).
#include "common/jobroad/jobview.h"

class TMainWindowBase;

class WindowJobView : public JobView
{
public:
    WindowJobView(TMainWindowBase &window, class QCheckBox *verify) : f(window), chk_Verify(verify) {}

    void StateChanged(JobMachine::State state, bool cancelOffered) override;
    void ShowProcess(const QString &action, const QString &remaining) override;
    void ResetProgress(const QString &caption) override;
    void SetAction(const QString &text) override;
    void ShowFailure(const QString &action) override;
    void TaskbarAtStart() override;
    void TaskbarWriting() override;
    void TaskbarDone() override;
    void ShowElapsed(const QString &text) override;
    void BoldLastLine(bool bold) override;
    void SetVerifyChoice(bool verify) override;
    bool VerifyChoice() const override;
    void WritingStarted() override;
    void ShowClosing(const QString &action) override;
    void ShowCancelling(const QString &action) override;
    void ShowVerifyStart(const QString &caption, const QString &written) override;
    void ShowVerifyProgress(int checked, int total, const QString &written, const QString &file,
                            int filePercent) override;
    void ShowVerifyEnd(const QString &bufferCaption) override;
    void CopyEnded() override;
    void ShowCompleted() override;
    void ShowProject(const QString &caption) override;
    void FocusCancel() override;

private:
    TMainWindowBase &f;
    class QCheckBox *chk_Verify;
};
