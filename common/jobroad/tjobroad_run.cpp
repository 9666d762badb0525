// The start of a job and of each copy, and the engine's events while it
// burns.
#include "common/jobroad/tjobroad.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "common/drives/tworkerthread.h"
#include "common/jobdisplay/speedformat.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "common/taskprogress/tsystemcritical.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseam.h"

void TJobRoad::StartJob()
{
    f.Job.int_Copy = 0;
    f.Job.str_SavedCaption = f.windowTitle();
    m_jobOpen = true;
    if (!Burner() || !ApplyJobOptions()) {
        EndJob(false);
        return;
    }
    BeforeBurn();
}

void TJobRoad::Refuse(const QString &message)
{
    m_jobOpen = true;
    Seam::showError(&f, message);
    EndJob(false);
    if (m_jobParts.ParamExit && *m_jobParts.ParamExit == QStringLiteral("-X"))
        CloseWhenIdle();
}

void TJobRoad::EndJob(bool succeeded)
{
    if (!m_jobOpen)
        return;
    m_jobOpen = false;
    Q_EMIT JobEnded(succeeded);
}

void TJobRoad::BeforeBurn()
{
    Busy busy(*this);
    if (!Burner() || !PreBurnCheck()) {
        // No copy (or no further copy) is burned.
        EndJob(false);
        return;
    }
    f.str_Writing = WritingText();
    ResetProgress();
    bool_BurnStarted = false;
    QApplication::processEvents();
    SwitchToProcessView();
}

void TJobRoad::ResetProgress()
{
    f.lbl_TimeElapsedValue->setText(QStringLiteral("..."));
    f.lbl_TimeRemainingValue->setText(QStringLiteral("..."));
    f.lbl_Written->clear();
    f.lbl_UsageValue->setText(QStringLiteral("0%"));
    f.prg_Buffer->setValue(0);
    f.prg_Disc->setMaximum(100);
    f.prg_Disc->setValue(0);
    f.lbl_DiscProgress->setText(ProgressCaption());
    if (TFoxBurnerSDK *sdk = Burner())
        sdk->ClearAll();
    QApplication::processEvents();
}

void TJobRoad::SwitchToProcessView()
{
    f.lbl_Written->clear();
    f.btn_Advance->hide();
    f.pnl_Options->show();
    f.btn_Cancel->show();
    f.pnl_Project->hide();
    f.pnl_Process->show();
    f.btn_Cancel->setEnabled(true);
    f.EnableMenus(false);
    f.pnl_Action->setText(GetLangString("Messages", "Prepare", "Preparing compilation") + QStringLiteral("..."));
    f.lbl_TimeRemainingValue->setText(GetLangString("v3.0", "Calculation", "calculation") + QStringLiteral("..."));
    QApplication::processEvents();
    if (WritesToDrive())
        f.cb_WriteSpeedChange();
    StartProcess();
}

void TJobRoad::StartProcess()
{
    Busy busy(*this);
    TFoxBurnerSDK *sdk = Burner();
    if (!sdk)
        return;
    f.Job.bool_CancelPrepare = false;
    m_userAborted = false;
    m_copyFailed = false;
    if (f.prg_Win7) {
        f.prg_Win7->setProgress(0);
        f.prg_Win7->setVisible(false);
    }
    BeginCopy();
    // The first copy of a job opens the log with its header.
    const QString header = HeaderLine();
    if (LogLineCount() == 0) {
        AddLine(f.windowTitle(), ColorValue::Black);
        AddLine(TargetLine(), ColorValue::Black);
        AddLine(header, ColorValue::Black);
        for (const QString &line : MoreHeaderLines())
            AddLine(line, ColorValue::Black);
    }
    if (const BuildFailure failure = PrepareCopy(); failure.failed()) {
        EndCopyAfterPrepare(failure.line, failure.action);
        return;
    }

    f.Job.str_SpeedText = sdk->SpeedToText(sdk->BurnSpeed());
    if (f.prg_Win7) {
        f.prg_Win7->setStyle(tbpsNormal);
        f.prg_Win7->setVisible(true);
    }
    int_ElapsedSeconds = 0;
    f.tmr_Elapsed->start();

    AddLine(QString(), ColorValue::Black);
    const QString copy = CopyLine();
    if (!copy.isEmpty())
        AddLine(copy, ColorValue::Black);
    SetLastLineBold(!copy.isEmpty());
    AddTimedLine(GetLangString("v8.0", "ApplySettings", "Applying settings"), ColorValue::Black);
    // A new line takes the look of the one before it.
    SetLastLineBold(false);
    QApplication::processEvents();

    f.Job.bool_Burning = true;
    f.Job.bool_Finalizing = false;
    sdk->ClearAll();

    const BuildFailure failure = BuildProject();
    if (failure.failed()) {
        EndCopyAfterPrepare(failure.line, failure.action);
        return;
    }
    const std::function<void()> prepare = PrepareWork();
    if (!prepare) {
        StartBurn();
        return;
    }
    // The engine's Prepare runs on the burn worker, which the burn takes
    // over from it; the copy goes on once the events it queued are in.
    f.thr_Burn->Wait();
    f.thr_Burn->OnExecute = [road = QPointer<TJobRoad>(this), sdk, prepare] {
        prepare();
        sdk->RunAfterEvents([road] {
            if (road)
                Seam::runGuarded(&road->f, [road] { road->PrepareEnded(); });
        });
    };
    f.thr_Burn->Start();
}

void TJobRoad::PrepareEnded()
{
    Busy busy(*this);
    if (const BuildFailure failure = AfterPrepare(); failure.failed()) {
        EndCopyAfterPrepare(failure.line, failure.action);
        return;
    }
    StartBurn();
}

void TJobRoad::StartBurn()
{
    TFoxBurnerSDK *sdk = Burner();
    f.Job.dbl_ImageSize = 0;
    f.Job.dbl_BytesWritten = 0;
    f.Job.sng_Percent = 0;
    f.Job.sng_DeviceBuffer = 0;
    f.tmr_Progress->start();
    if (f.Settings.bool_Sleep) {
        AddTimedLine(GetLangString("v10.5", "NoSleep", "Anti-sleep mode activated"), ColorValue::Black);
        SystemCritical.setIsCritical(true);
    }
    if (f.Settings.OPC && WritesToDrive())
        AddTimedLine(GetLangString("v17.7", "OPCActive", "OPC activated"), ColorValue::Black);
    if (m_jobParts.chk_Verify)
        m_jobParts.chk_Verify->setChecked(f.Settings.Verify);
    if (f.btn_Cancel->isEnabled())
        f.btn_Cancel->setFocus();
    QApplication::processEvents();

    // The previous copy's worker returns right after its burn-done event;
    // nothing it waits for is left, so joining it cannot block.
    f.thr_Burn->Wait();
    // A worker that ends without the engine's burn-done (a burn call that
    // gave up before it began) would leave the copy burning for ever. The
    // check waits behind every event the engine queued while it burned.
    const std::function<void()> work = BurnWork();
    const int serial = ++m_burnSerial;
    f.thr_Burn->OnExecute = [road = QPointer<TJobRoad>(this), sdk, work, serial] {
        work();
        sdk->RunAfterEvents([road, serial] {
            if (road)
                road->BurnWorkEnded(serial);
        });
    };
    f.thr_Burn->Start();
}

void TJobRoad::BurnWorkEnded(int copy)
{
    if (copy != m_burnSerial || !f.Job.bool_Burning)
        return;
    // A burn-done held back by the first progress lines comes first.
    if (m_inStartLines > 0) {
        QTimer::singleShot(0, this, [this, copy] { BurnWorkEnded(copy); });
        return;
    }
    QString error = Burner() ? Burner()->LastErrorText() : QString();
    if (error.isEmpty())
        error = QStringLiteral("The burn ended without a result");
    Seam::runGuarded(&f, [this, error] { sdk_BurnerBurnDone(error); });
}

std::function<void()> TJobRoad::BurnWork()
{
    return [window = &f] { window->thr_BurnExecute(); };
}

void TJobRoad::EndCopyAfterPrepare(const QString &line, const QString &action)
{
    f.tmr_Elapsed->stop();
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    AddTimedLine(line, ColorValue::Red);
    ShowFailure(action);
    f.Job.int_Copy = f.Settings.int_Copies;
    FinishProcess();
}

void TJobRoad::ShowFailure(const QString &action)
{
    m_copyFailed = true;
    f.pnl_Action->setText(action);
    // The one-shot "100%" caption of a burn's end would read as success.
    f.tmr_100->stop();
    f.setWindowTitle(action + QStringLiteral(" - ") + f.Job.str_SavedCaption);
    if (f.prg_Win7)
        f.prg_Win7->setStyle(tbpsError);
}

void TJobRoad::sdk_BurnerProcess(float Percent, float DeviceBuffer, double BytesWritten, double ImageSize)
{
    f.Job.dbl_ImageSize = ImageSize;
    f.Job.dbl_BytesWritten = BytesWritten;
    if (f.Job.bool_Burning && !bool_BurnStarted) {
        bool_BurnStarted = true;
        // Writing the log lets pending events run; the burn's end waits
        // until both lines of its start stand in the log.
        ++m_inStartLines;
        const auto done = qScopeGuard([this] { --m_inStartLines; });
        try {
            AddTimedLine(FirstProgressLine(ImageSize), ColorValue::Black);
            f.Job.int_SpeedTicks = 0;
            f.Job.dbl_ImageSize = 0;
            f.Job.dbl_BytesWritten = 0;
            f.tmr_Main->start();
            f.lbl_Written->show();
            AddTimedLine(Text(m_jobParts.str_BurnStart), ColorValue::Black);
            QApplication::processEvents();
        } catch (const std::exception &) {
            QApplication::processEvents();
        }
        return;
    }
    if (f.Job.bool_Burning && !f.Job.bool_Finalizing) {
        f.Job.sng_Percent = Percent;
        f.Job.sng_DeviceBuffer = DeviceBuffer;
    }
}

void TJobRoad::sdk_BurnerBurnDone(const QString &Error)
{
    if (!f.Job.bool_Burning)
        return;
    if (m_inStartLines > 0) {
        QTimer::singleShot(0, this, [this, Error] { Seam::runGuarded(&f, [this, Error] { sdk_BurnerBurnDone(Error); }); });
        return;
    }
    // The worker may already be gone (an aborted burn), and the write-done
    // timer starts only at the end: until then this handler is the job, so
    // a close waiting for it cannot slip in at the events processed here.
    Busy busy(*this);
    f.Job.bool_Burning = false;
    // Without a finalize event (a failed or aborted burn) the progress
    // timers would go on painting the last percentage over the outcome.
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    f.tmr_100->start();
    if (f.prg_Win7)
        f.prg_Win7->setProgress(100);
    if (m_jobParts.chk_Verify)
        f.Settings.Verify = m_jobParts.chk_Verify->isChecked();
    QApplication::processEvents();

    if (!Error.isEmpty()) {
        bool_JobFailed = true;
        f.Job.int_Copy = f.Settings.int_Copies;
        if (m_userAborted) {
            const QString cancelled = GetLangString("Captions4", "Cancelled", "Operation cancelled by user");
            AddTimedLine(cancelled, ColorValue::Red);
            ShowFailure(cancelled);
        } else {
            AddTimedLine(OutcomeLine(Error), ColorValue::Red);
            ShowFailure(GetLangString("Messages", "Failed", "Process failed"));
        }
        QApplication::beep();
    } else {
        bool_JobFailed = false;
        // With a verification to come the copy's outcome is not known yet.
        f.pnl_Action->setText(f.Settings.Verify && m_jobParts.tmr_Verify
                                  ? GetLangString("Strings2", "VerifyStart", "Verify process started")
                                  : GetLangString("Messages", "Success", "Process completed successfully"));
        AddTimedLine(OutcomeLine(QString()), ColorValue::Green);
        QApplication::beep();
    }
    m_userAborted = false;
    Q_EMIT CopyBurned(bool_JobFailed);
    QApplication::processEvents();
    if (f.Settings.Verify && !bool_JobFailed && m_jobParts.tmr_Verify) {
        m_jobParts.tmr_Verify->setSingleShot(true);
        m_jobParts.tmr_Verify->start();
    } else {
        f.tmr_WriteDone->start();
    }
}

void TJobRoad::tmr_ElapsedTimer()
{
    ++int_ElapsedSeconds;
    f.lbl_TimeElapsedValue->setText(SpeedFormat::ClockText(int_ElapsedSeconds));
}
