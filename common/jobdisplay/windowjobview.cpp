/*
 * Implements the job view on the main window: each call sets the window's panels, labels, bars,
 * buttons, caption or taskbar progress through the window reference `f`, and the class keeps no
 * state of its own beyond that reference and the optional verify box. ShowProject brings up the
 * project panel and turns the menus on. ShowProcess brings up the process panel and turns them
 * off. Between the two, ResetProgress, the verify calls, ShowClosing or ShowCancelling, and
 * CopyEnded carry the process panel through a job. The taskbar calls do nothing when the window
 * has no taskbar progress bar.
 */
#include "common/jobdisplay/windowjobview.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

#include "common/mainwindow/mainwindowbase.h"
#include "common/taskprogress/twin7taskprogressbar.h"

// The state itself is not used here; only the Cancel button's enabled flag follows the job.
void WindowJobView::StateChanged(JobMachine::State, bool cancelOffered)
{
    f.btn_Cancel->setEnabled(cancelOffered);
}

// Paired with ShowProject: this one hides the project panel and disables the menus, and
// ShowProject undoes both.
void WindowJobView::ShowProcess(const QString &action, const QString &remaining)
{
    f.lbl_Written->clear();
    f.btn_Advance->hide();
    f.pnl_Options->show();
    f.btn_Cancel->show();
    f.pnl_Project->hide();
    f.pnl_Process->show();
    f.EnableMenus(false);
    f.pnl_Action->setText(action);
    f.lbl_TimeRemainingValue->setText(remaining);
}

// The "..." placeholders stand until the first times arrive. The disc bar's maximum goes back to
// 100 because ShowVerifyProgress may have set it to a file count.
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

// The caption becomes the action text, then " - ", then the saved caption.
void WindowJobView::ShowFailure(const QString &action)
{
    f.pnl_Action->setText(action);
    // The one-shot "100%" caption of a burn's end would read as success.
    f.tmr_100->stop();
    f.setWindowTitle(action + QStringLiteral(" - ") + f.Job.str_SavedCaption);
    if (f.prg_Win7)
        f.prg_Win7->setStyle(tbpsError);
}

// Empties the taskbar progress and hides it until TaskbarWriting shows it again.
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

void WindowJobView::ShowElapsed(const QString &text)
{
    f.lbl_TimeElapsedValue->setText(text);
}

// The cursor is anchored at the start of the last block and extended to its end, so only the log's
// last paragraph changes weight. Merging keeps the paragraph's other character attributes.
void WindowJobView::BoldLastLine(bool bold)
{
    QTextCursor cursor(f.mem_MainLog->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    cursor.mergeCharFormat(format);
}

void WindowJobView::SetVerifyChoice(bool verify)
{
    if (chk_Verify)
        chk_Verify->setChecked(verify);
}

// False when the program has no verify box.
bool WindowJobView::VerifyChoice() const
{
    return chk_Verify && chk_Verify->isChecked();
}

void WindowJobView::WritingStarted()
{
    f.lbl_Written->show();
}

void WindowJobView::ShowClosing(const QString &action)
{
    // The progress timers would paint the engine's later percentages over
    // the closing; the caption reads 100 % from now on.
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    f.tmr_100->start();
    f.pnl_Action->setText(action);
    f.prg_Disc->setValue(100);
    f.prg_Buffer->setValue(0);
    f.lbl_UsageValue->setText(QStringLiteral("0%"));
    f.lbl_TimeRemainingValue->setText(QStringLiteral("..."));
    f.lbl_Written->clear();
}

void WindowJobView::ShowCancelling(const QString &action)
{
    f.CompleteProgress();
    f.pnl_Action->setText(action);
}

void WindowJobView::ShowVerifyStart(const QString &caption, const QString &written)
{
    f.lbl_DiscProgress->setText(caption);
    // The disc's own count is known once its folders are listed.
    f.prg_Disc->setMaximum(100);
    f.prg_Disc->setValue(0);
    f.lbl_Written->setText(written);
}

// A negative `total` means the count is not known yet, so the bar keeps the 0..100 range that
// ShowVerifyStart set.
void WindowJobView::ShowVerifyProgress(int checked, int total, const QString &written, const QString &file,
                                       int filePercent)
{
    f.lbl_Written->setText(written);
    if (total >= 0) {
        // An empty disc's bar stands still rather than spinning.
        f.prg_Disc->setMaximum(std::max(total, 1));
        // Clamped so an overshooting count fills the bar without passing it: 12 checked of a total
        // of 10 shows 10 of 10.
        f.prg_Disc->setValue(std::min(checked, f.prg_Disc->maximum()));
    }
    // An empty file name leaves the buffer row showing the previous file and its percentage.
    if (!file.isEmpty()) {
        f.lbl_Buffer->setText(file);
        f.prg_Buffer->setMaximum(100);
        f.prg_Buffer->setValue(filePercent);
        f.lbl_UsageValue->setText(QString::number(filePercent) + QLatin1Char('%'));
    }
}

void WindowJobView::ShowVerifyEnd(const QString &bufferCaption)
{
    f.lbl_Buffer->setText(bufferCaption);
    f.prg_Buffer->setVisible(true);
    f.lbl_UsageValue->setVisible(true);
}

// At the end of a copy, the Advance button takes the Cancel button's place and takes the keyboard
// focus.
void WindowJobView::CopyEnded()
{
    f.pnl_Options->hide();
    f.btn_Cancel->hide();
    f.btn_Advance->show();
    f.btn_Advance->setFocus();
}

void WindowJobView::ShowCompleted()
{
    // Fills the disc bar to whatever maximum it has at that point, which after a verify is the
    // file count.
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
    // The log is emptied so that the next job starts with a fresh one.
    f.mem_MainLog->clear();
}

void WindowJobView::FocusCancel()
{
    // The focus moves only when StateChanged has left Cancel enabled.
    if (f.btn_Cancel->isEnabled())
        f.btn_Cancel->setFocus();
}
