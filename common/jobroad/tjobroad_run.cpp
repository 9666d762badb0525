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
#include <QTextEdit>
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
    m_cancelled = false;
    // What an earlier refusal left in the log is not this job's.
    if (!f.pnl_Process->isVisible())
        f.mem_MainLog->clear();
    if (!Burner() || !ApplyJobOptions()) {
        EndJob(false);
        ExitIfUnattended();
        return;
    }
    Fire(JobMachine::Event::Start);
    BeforeBurn();
}

void TJobRoad::Refuse(const QString &message)
{
    m_jobOpen = true;
    ShowRefusal(message, true);
    EndJob(false);
    ExitIfUnattended();
}

void TJobRoad::ShowRefusal(const QString &message, bool error)
{
    LogRefusal(message);
    // The box waits for someone to read it: an unattended run's log file
    // says why already.
    if (Unattended())
        SaveLogFile();
    if (error)
        Seam::showError(&f, message);
    else
        Seam::showWarning(&f, message);
}

void TJobRoad::LogRefusal(const QString &message)
{
    // The box's line breaks become blanks on the log's one line.
    AddTimedLine(message.split(QLatin1Char('\r'), Qt::SkipEmptyParts).join(QLatin1Char(' ')), ColorValue::Red);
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
        Fire(JobMachine::Event::CheckRefused);
        EndJob(false);
        // A later copy refused ends the job: the log file, saved after
        // each copy, keeps why.
        if (f.Settings.bool_SaveLog && f.pnl_Process->isVisible())
            SaveLogFile();
        ExitIfUnattended();
        return;
    }
    Fire(JobMachine::Event::CheckPassed);
    f.str_Writing = WritingText();
    ResetProgress();
    bool_BurnStarted = false;
    SwitchToProcessView();
}

void TJobRoad::ResetProgress()
{
    m_view->ResetProgress(ProgressCaption());
    if (TFoxBurnerSDK *sdk = Burner())
        sdk->ClearAll();
}

void TJobRoad::SwitchToProcessView()
{
    m_view->ShowProcess(GetLangString("Messages", "Prepare", "Preparing compilation") + QStringLiteral("..."),
                        GetLangString("v3.0", "Calculation", "calculation") + QStringLiteral("..."));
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
    m_copyFailed = false;
    m_view->TaskbarAtStart();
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
    if (EndIfCancelled())
        return;
    if (const BuildFailure failure = PrepareCopy(); failure.failed()) {
        EndCopyAfterPrepare(failure.line, failure.action);
        return;
    }
    if (EndIfCancelled())
        return;

    f.Job.str_SpeedText = sdk->SpeedToText(sdk->BurnSpeed());
    m_view->TaskbarWriting();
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
    if (EndIfCancelled())
        return;

    f.Job.bool_Burning = true;
    f.Job.bool_Finalizing = false;
    sdk->ClearAll();

    const BuildFailure failure = BuildProject();
    // A cancel confirmed while the project was built comes first: Prepare
    // clears the engine's abort, so only the road still knows of it.
    if (EndIfCancelled())
        return;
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
    // over from it; the copy goes on once the events it queued are in. The
    // window stays live meanwhile: a cancel confirmed now aborts the
    // Prepare and is read when it has ended.
    Fire(JobMachine::Event::PrepareStarted);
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
    if (m_state != JobMachine::State::Preparing)
        return;
    Busy busy(*this);
    // A Prepare cut short by a cancel fails; the cancel is what the copy
    // ends with.
    if (EndIfCancelled())
        return;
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
    m_view->FocusCancel();
    if (EndIfCancelled())
        return;
    Fire(JobMachine::Event::Built);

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
    // The component only: the worker never reads the window.
    return [sdk = Burner()] { sdk->Burn(); };
}

bool TJobRoad::EndIfCancelled()
{
    if (!m_cancelled)
        return false;
    const QString cancelled = GetLangString("Captions4", "Cancelled", "Operation cancelled by user");
    EndCopyAfterPrepare(cancelled, cancelled);
    return true;
}

void TJobRoad::EndCopyAfterPrepare(const QString &line, const QString &action)
{
    Fire(JobMachine::Event::BuildFailed);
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
    m_view->ShowFailure(action);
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
            m_view->WritingStarted();
            AddTimedLine(Text(m_jobParts.str_BurnStart), ColorValue::Black);
        } catch (const std::exception &) {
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
    m_view->TaskbarDone();
    if (m_jobParts.chk_Verify)
        f.Settings.Verify = m_jobParts.chk_Verify->isChecked();
    Fire(Error.isEmpty() ? JobMachine::Event::BurnSucceeded : JobMachine::Event::BurnFailed);

    if (!Error.isEmpty()) {
        bool_JobFailed = true;
        f.Job.int_Copy = f.Settings.int_Copies;
        if (m_cancelled) {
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
        m_view->SetAction(f.Settings.Verify && m_jobParts.tmr_Verify
                              ? GetLangString("Strings2", "VerifyStart", "Verify process started")
                              : GetLangString("Messages", "Success", "Process completed successfully"));
        AddTimedLine(OutcomeLine(QString()), ColorValue::Green);
        QApplication::beep();
    }
    Q_EMIT CopyBurned(bool_JobFailed);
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
