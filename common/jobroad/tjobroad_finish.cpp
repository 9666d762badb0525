// The end of one copy: the verification, the footer, the drive's release,
// the log file, and the next copy, the shutdown or the exit; then the way
// back to the project.
#include "common/jobroad/tjobroad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <climits>

#include "common/jobroad/discreadback.h"
#include "common/jobroad/readbackwalk.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "common/taskprogress/tsystemcritical.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/systemactions.h"

void TJobRoad::tmr_VerifyTimer()
{
    Busy busy(*this);
    m_jobParts.tmr_Verify->stop();
    if (!Fire(JobMachine::Event::VerifyStarted))
        return;
    DismountDrive(DriveLetter());

    f.tmr_100->start();
    if (TFoxBurnerSDK *sdk = Burner())
        sdk->ClearAll();
    VerifyWrittenDisc();
    f.Job.bool_Verifying = false;
    Fire(JobMachine::Event::VerifyEnded);
    f.tmr_WriteDone->start();
}

void TJobRoad::VerifyWrittenDisc()
{
    AddTimedLine(GetLangString("Strings2", "VerifyStart", "Verify process started"), ColorValue::Black);

    f.lbl_DiscProgress->setText(GetLangString("Captions2", "VerifyProgress", "Verify progress:"));
    f.prg_Disc->setValue(0);
    f.prg_Disc->setMaximum(int(std::clamp<std::int64_t>(f.Totals.int_TotalFiles, 0, INT_MAX)));
    const QString total = QString::number(f.Totals.int_TotalFiles);
    const QString checkedText = Text(m_jobParts.str_Checked);
    f.lbl_Written->setText(QStringLiteral("0 ") + f.str_OF + QLatin1Char(' ') + total + QLatin1Char(' ') + checkedText);

    int_FilesChecked = 0;
    f.Job.int_UnreadableFiles = 0;
    f.Job.bool_StopVerify = false;
    f.Job.bool_Verifying = true;

    const QString root = DriveLetter() + QLatin1Char(':');
    // The view is a snapshot of the disc, taken after the dismount.
    const DiscReadBack source(root);
    ReadBackWalk::Walk(
        f, source, root,
        [this](const QString &name, const QString &) { f.lbl_Buffer->setText(Text(m_jobParts.str_Verify) + QLatin1Char(' ') + name); },
        [this, total, checkedText](int checked) {
            int_FilesChecked = checked;
            f.lbl_Written->setText(QString::number(checked) + QLatin1Char(' ') + f.str_OF + QLatin1Char(' ') + total
                                   + QLatin1Char(' ') + checkedText);
            if (f.prg_Disc->value() < f.prg_Disc->maximum())
                f.prg_Disc->setValue(checked);
        });

    f.lbl_Buffer->setText(GetLangString("v3.0", "Buffer", "Buffer") + QLatin1Char(':'));
    f.prg_Buffer->setVisible(true);
    f.lbl_UsageValue->setVisible(true);

    if (f.Job.bool_StopVerify) {
        // The cancel already stands in the log; a walk cut short proves
        // nothing about the disc either way.
        ShowFailure(GetLangString("Captions4", "Cancelled", "Operation cancelled by user"));
    } else if (f.Job.int_UnreadableFiles != 0 || int_FilesChecked <= 0) {
        const QString failed = GetLangString("Messages2", "VerifyFailed", "Verify process failed");
        AddTimedLine(failed, ColorValue::Red);
        ShowFailure(failed);
    } else {
        AddTimedLine(GetLangString("Messages2", "VerifySuccess", "Verify process completed successfully")
                         + QStringLiteral(" (") + QString::number(int_FilesChecked) + QLatin1Char(' ')
                         + GetLangString("Strings2", "Checked", "files checked") + QLatin1Char(')'),
                     ColorValue::Green);
        f.pnl_Action->setText(GetLangString("Messages", "Success", "Process completed successfully"));
    }
}

void TJobRoad::tmr_WriteDoneTimer()
{
    f.tmr_WriteDone->stop();
    FinishProcess();
}

void TJobRoad::FinishProcess()
{
    Busy busy(*this);
    TFoxBurnerSDK *sdk = Burner();
    if (sdk)
        sdk->ClearAll();
    if (WritesToDrive())
        DismountDrive(DriveLetter());
    f.tmr_Elapsed->stop();

    AddFooter();

    f.btn_Cancel->setEnabled(false);
    f.Job.bool_Burning = false;
    const bool burned = bool_BurnStarted;
    bool_BurnStarted = false;
    ShowEndOfCopy(burned);

    if (!f.Job.bool_CancelPrepare && sdk && WritesToDrive()) {
        sdk->UnlockDevice(DeviceNumber());
        if (f.Settings.Eject && !(QuietAfterFailure() && CopyFailedOrCancelled()))
            sdk->EjectDevice(DeviceNumber());
    }

    if (f.Settings.bool_Sleep)
        SystemCritical.setIsCritical(false);
    if (f.Settings.bool_SaveLog)
        SaveLogFile();

    m_view->CopyEnded();

    ++f.Job.int_Copy;
    // A window waiting to close starts no further copy.
    if (f.Job.int_Copy < f.Settings.int_Copies && !m_closePending && !m_cancelled) {
        Fire(JobMachine::Event::CopyEnded);
        BeforeBurn();
        return;
    }
    Fire(m_copyFailed ? JobMachine::Event::LastCopyFailed : JobMachine::Event::LastCopyEnded);
    EndJob(!m_copyFailed);

    if (f.chk_ShutDown && f.chk_ShutDown->isChecked()) {
        SaveLogFile();
        ShutdownWindows(EWX_SHUTDOWN | EWX_FORCE);
        CloseWhenIdle();
    } else if (m_jobParts.ParamExit && *m_jobParts.ParamExit == QStringLiteral("-X")) {
        SaveLogFile();
        CloseWhenIdle();
    }
}

void TJobRoad::ShowEndOfCopy(bool burned)
{
    ResetProgress();
    // The last copy's view stays until Advance: a copy that succeeded shows
    // its bar full, as its "100%" caption says; one that did not keeps its
    // failure's caption and an empty bar.
    const bool last = f.Job.int_Copy + 1 >= f.Settings.int_Copies || m_closePending || m_cancelled;
    if (last && !m_copyFailed && burned)
        m_view->ShowCompleted();
}

bool TJobRoad::CopyFailedOrCancelled() const
{
    return bool_JobFailed || m_cancelled;
}

void TJobRoad::AddFooter()
{
    // The totals speak of a burn; a copy that ended before writing (its
    // project failed or was cancelled) has none, nor has a failed burn of
    // a program that leaves it out.
    if (!bool_BurnStarted || LogLineCount() <= 7 || (QuietAfterFailure() && CopyFailedOrCancelled()))
        return;
    AddLine(QString(), ColorValue::Black);
    AddLine(Text(m_jobParts.str_TotalTime) + QLatin1Char(' ') + f.lbl_TimeElapsedValue->text(), ColorValue::Blue);
    AddLine(GetLangString("Strings", "AvSpeed", "Average write speed:") + QLatin1Char(' ') + f.Job.str_SpeedText,
            ColorValue::Blue);
    AddLine(QString(), ColorValue::Black);
}

void TJobRoad::btn_AdvanceClick()
{
    Fire(JobMachine::Event::Advance);
    SwitchToProjectView();
}

void TJobRoad::SwitchToProjectView()
{
    m_view->ShowProject(f.Job.str_SavedCaption);
}
