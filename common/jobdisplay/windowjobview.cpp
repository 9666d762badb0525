#include "common/jobdisplay/windowjobview.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "common/mainwindow/mainwindowbase.h"
#include "common/taskprogress/twin7taskprogressbar.h"

void WindowJobView::ShowProcess(const QString &action, const QString &remaining)
{
    f.lbl_Written->clear();
    f.btn_Advance->hide();
    f.pnl_Options->show();
    f.btn_Cancel->show();
    f.pnl_Project->hide();
    f.pnl_Process->show();
    f.btn_Cancel->setEnabled(true);
    f.EnableMenus(false);
    f.pnl_Action->setText(action);
    f.lbl_TimeRemainingValue->setText(remaining);
}

void WindowJobView::ResetProgress(const QString &caption)
{
    f.lbl_TimeElapsedValue->setText(QStringLiteral("..."));
    f.lbl_TimeRemainingValue->setText(QStringLiteral("..."));
    f.lbl_Written->clear();
    f.lbl_UsageValue->setText(QStringLiteral("0%"));
    f.prg_Buffer->setValue(0);
    f.prg_Disc->setMaximum(100);
    f.prg_Disc->setValue(0);
    f.lbl_DiscProgress->setText(caption);
}

void WindowJobView::SetAction(const QString &text)
{
    f.pnl_Action->setText(text);
}

void WindowJobView::ShowFailure(const QString &action)
{
    f.pnl_Action->setText(action);
    // The one-shot "100%" caption of a burn's end would read as success.
    f.tmr_100->stop();
    f.setWindowTitle(action + QStringLiteral(" - ") + f.Job.str_SavedCaption);
    if (f.prg_Win7)
        f.prg_Win7->setStyle(tbpsError);
}

void WindowJobView::TaskbarAtStart()
{
    if (f.prg_Win7) {
        f.prg_Win7->setProgress(0);
        f.prg_Win7->setVisible(false);
    }
}

void WindowJobView::TaskbarWriting()
{
    if (f.prg_Win7) {
        f.prg_Win7->setStyle(tbpsNormal);
        f.prg_Win7->setVisible(true);
    }
}

void WindowJobView::TaskbarDone()
{
    if (f.prg_Win7)
        f.prg_Win7->setProgress(100);
}

void WindowJobView::WritingStarted()
{
    f.lbl_Written->show();
}

void WindowJobView::CopyEnded()
{
    f.pnl_Options->hide();
    f.btn_Cancel->hide();
    f.btn_Advance->show();
    f.btn_Advance->setFocus();
}

void WindowJobView::ShowCompleted()
{
    f.prg_Disc->setValue(f.prg_Disc->maximum());
}

void WindowJobView::ShowProject(const QString &caption)
{
    f.btn_Advance->hide();
    f.pnl_Options->show();
    f.pnl_Process->hide();
    f.pnl_Project->show();
    f.setWindowTitle(caption);
    TaskbarAtStart();
    f.EnableMenus(true);
    f.mem_MainLog->clear();
}

bool WindowJobView::CancelEnabled() const
{
    return f.btn_Cancel->isEnabled();
}

void WindowJobView::FocusCancel()
{
    if (f.btn_Cancel->isEnabled())
        f.btn_Cancel->setFocus();
}
