// The start of a job and of each copy, and the engine's events while it
// burns.
#include "common/jobroad/tjobroad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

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
    if (!Fire(JobMachine::Event::Start))
        return;
    // A stop that came before the job (in the start-up, while the command
    // line's files were added) is its confirmed cancel: nothing of what
    // was asked is burned, not even the part that was added.
    if (f.bool_Stopping)
        Fire(JobMachine::Event::CancelConfirmed);
    f.Job.int_Copy = 0;
    f.Job.str_SavedCaption = f.windowTitle();
    // What an earlier refusal left in the log is not this job's.
    if (!f.pnl_Process->isVisible())
        f.mem_MainLog->clear();
    if (!m_cancelled && (!Burner() || !ApplyJobOptions())) {
        Fire(JobMachine::Event::CheckRefused);
        ExitIfUnattended();
        return;
    }
    BeforeBurn();
}

void TJobRoad::Refuse(const QString &message)
{
    if (f.bool_Stopping) {
        StartJob();
        return;
    }
    // The refusal is the job's: a run that closes itself tells it in its
    // log instead of a box.
    const bool started = Fire(JobMachine::Event::Start);
    ShowRefusal(message, true);
    if (started)
        Fire(JobMachine::Event::CheckRefused);
    ExitIfUnattended();
}

bool TJobRoad::RefuseUnknownDrive(const QString &letter, bool found)
{
    if (found || letter.isEmpty())
        return false;
    Refuse(GetLangString("Messages2", "NoSuchDrive", "There is no drive with this letter:") + QLatin1Char(' ') + letter);
    return true;
}

void TJobRoad::ShowRefusal(const QString &message, bool error)
{
    // A stopped job is cancelled, not refused.
    if (m_cancelled)
        return;
    // A run that closes itself shows no box: the seam's report puts the
    // refusal in the log and its file instead (see the constructor).
    if (!Unattended())
        LogRefusal(message);
    if (error)
        Seam::showError(&f, message);
    else
        Seam::showWarning(&f, message);
}

void TJobRoad::LogRefusal(const QString &message)
{
    // A box's line breaks are single carriage returns; told as lines.
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!TellReason(text))
        return;
    // The log has one line for it: its line breaks become blanks.
    AddTimedLine(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' ')), ColorValue::Red);
}

bool TJobRoad::TellReason(const QString &reason)
{
    // One reason reaches the road on more than one way (the disc read's
    // box and the check's end): it is one refusal, told once.
    if (reason == m_toldReason)
        return false;
    m_toldReason = reason;
    // The one place an unattended run writes why it did not do its job:
    // a script reads it on standard error, line by line, once in the run
    // (the start-up's disc read may have told it before the job began, and
    // the job's own read tells it again). A job stopped on the way was
    // cancelled, not refused.
    if (Unattended() && !m_cancelled && !m_printedReasons.contains(reason)) {
        m_printedReasons.append(reason);
        std::fprintf(stderr, "%s\n", reason.trimmed().toLocal8Bit().constData());
        std::fflush(stderr);
    }
    return true;
}

void TJobRoad::BeforeBurn()
{
    Busy busy(*this);
    const bool passed = !m_cancelled && Burner() && PreBurnCheck();
    // A stop before or during the check: whatever the check found, the
    // disc is not written.
    if (m_cancelled) {
        Fire(passed ? JobMachine::Event::CheckPassed : JobMachine::Event::CheckRefused);
        EndCancelledCheck();
        return;
    }
    if (!passed) {
        // No copy (or no further copy) is burned.
        Fire(JobMachine::Event::CheckRefused);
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

void TJobRoad::EndCancelledCheck()
{
    AddTimedLine(CancelledText(), ColorValue::Red);
    m_view->ShowFailure(CancelledText());
    if (f.Settings.bool_SaveLog)
        SaveLogFile();
    ExitIfUnattended();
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
    m_burnError.clear();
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
    m_view->BoldLastLine(!copy.isEmpty());
    AddTimedLine(GetLangString("v8.0", "ApplySettings", "Applying settings"), ColorValue::Black);
    // A new line takes the look of the one before it.
    m_view->BoldLastLine(false);
    if (EndIfCancelled())
        return;
    // The window's own loop runs between the steps of a copy: a cancel
    // pressed in the header is served before the project is built.
    QTimer::singleShot(0, this, [this] { Seam::runGuarded(&f, [this] { BuildStep(); }); });
}

void TJobRoad::BuildStep()
{
    if (m_state != JobMachine::State::Building)
        return;
    Busy busy(*this);
    TFoxBurnerSDK *sdk = Burner();
    if (EndIfCancelled())
        return;
    sdk->ClearAll();

    const BuildFailure failure = BuildProject();
    // The Prepare dialog's Cancel is the job's: confirmed without a
    // question, it ends the job as cancelled.
    if (f.Job.bool_CancelPrepare)
        Fire(JobMachine::Event::CancelConfirmed);
    // A cancel confirmed while the project was built comes first: Prepare
    // clears the engine's abort, so only the road still knows of it.
    if (EndIfCancelled())
        return;
    if (failure.failed()) {
        EndCopyAfterPrepare(failure.line, failure.action);
        return;
    }
    const auto ended = [road = QPointer<TJobRoad>(this)] {
        // A step of its own, after the move to preparing.
        if (road)
            QTimer::singleShot(0, road, [road] { Seam::runGuarded(&road->f, [road] { road->PrepareEnded(); }); });
    };
    if (StartPreparing(ended)) {
        Fire(JobMachine::Event::PrepareStarted);
        return;
    }
    const std::function<void()> prepare = PrepareWork();
    if (!prepare) {
        // A cancel pressed while the project was built is served before
        // anything is written.
        QTimer::singleShot(0, this, [this] {
            if (m_state == JobMachine::State::Building)
                Seam::runGuarded(&f, [this] { StartBurn(); });
        });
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
    if (f.Job.bool_CancelPrepare)
        Fire(JobMachine::Event::CancelConfirmed);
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
    Busy busy(*this);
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
    m_view->SetVerifyChoice(f.Settings.Verify);
    m_view->FocusCancel();
    if (EndIfCancelled())
        return;
    Fire(JobMachine::Event::Built);
    m_burnError.clear();

    // The previous copy's worker ended before its copy did (its end is the
    // burn's); joining what is left of its thread cannot block.
    f.thr_Burn->Wait();
    // The worker's end is the end of the copy's burn, behind every event
    // the engine queued while it burned: a burn call that gave up without
    // its burn-done still ends the copy.
    const std::function<void()> work = BurnWork();
    f.thr_Burn->OnExecute = [road = QPointer<TJobRoad>(this), sdk, work] {
        work();
        sdk->RunAfterEvents([road] {
            if (road)
                Seam::runGuarded(&road->f, [road] { road->BurnWorkEnded(); });
        });
    };
    f.thr_Burn->Start();
}

void TJobRoad::BurnWorkEnded()
{
    const bool reported = m_state == JobMachine::State::Burned;
    if (!Fire(JobMachine::Event::WorkerEnded))
        return;
    if (!reported) {
        m_burnError = Burner() ? Burner()->LastErrorText() : QString();
        if (m_burnError.isEmpty())
            m_burnError = QStringLiteral("The burn ended without a result");
    }
    BurnEnded(m_burnError);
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
    EndCopyAfterPrepare(CancelledText(), CancelledText());
    return true;
}

void TJobRoad::EndCopyAfterPrepare(const QString &line, const QString &action)
{
    // A failed project refuses the job as a refused disc does; a cancel is
    // no refusal.
    if (!m_cancelled)
        TellReason(line);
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
    if (!Fire(JobMachine::Event::Progress))
        return;
    f.Job.dbl_ImageSize = ImageSize;
    f.Job.dbl_BytesWritten = BytesWritten;
    if (!bool_BurnStarted) {
        bool_BurnStarted = true;
        try {
            AddTimedLine(FirstProgressLine(ImageSize), ColorValue::Black);
            f.Job.int_SpeedTicks = 0;
            f.Job.dbl_ImageSize = 0;
            f.Job.dbl_BytesWritten = 0;
            m_writeClock.start();
            m_writeFirstBytes = BytesWritten;
            m_writeBytes = BytesWritten;
            m_writeMs = 0;
            f.tmr_Main->start();
            m_view->WritingStarted();
            AddTimedLine(Text(m_jobParts.str_BurnStart), ColorValue::Black);
        } catch (const std::exception &) {
        }
        return;
    }
    // The time closing the disc takes after the last byte is no writing.
    if (BytesWritten > m_writeBytes && m_writeClock.isValid()) {
        m_writeBytes = BytesWritten;
        m_writeMs = m_writeClock.elapsed();
    }
    // Closing: the engine's later percentages are not the burn's.
    if (m_state == JobMachine::State::Writing) {
        f.Job.sng_Percent = Percent;
        f.Job.sng_DeviceBuffer = DeviceBuffer;
    }
}

void TJobRoad::sdk_BurnerFinalize()
{
    // A job that writes no drive has no track to close: its progress runs
    // on to the burn's end.
    if (!WritesToDrive() || !Fire(JobMachine::Event::Finalizing))
        return;
    f.Job.sng_Percent = 100;
    m_view->ShowClosing(f.str_Closing + QStringLiteral("..."));
    AddTimedLine(f.str_Closing, ColorValue::Black);
}

void TJobRoad::sdk_BurnerBurnDone(const QString &Error)
{
    // The outcome is read when the worker has returned (BurnWorkEnded).
    if (Fire(Error.isEmpty() ? JobMachine::Event::BurnSucceeded : JobMachine::Event::BurnFailed))
        m_burnError = Error;
}

void TJobRoad::BurnEnded(const QString &Error)
{
    // Until the write-done timer runs this handler is the job.
    Busy busy(*this);
    // Without a finalize event (a failed or aborted burn) the progress
    // timers would go on painting the last percentage over the outcome.
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    f.tmr_100->start();
    MeasureAverageSpeed();
    m_view->TaskbarDone();
    if (m_jobParts.chk_Verify)
        f.Settings.Verify = m_view->VerifyChoice();

    // A cancel confirmed on the way is the outcome, also when the engine
    // had written everything before the abort reached it.
    const bool failed = m_cancelled || !Error.isEmpty();
    if (failed) {
        f.Job.int_Copy = f.Settings.int_Copies;
        if (m_cancelled) {
            const QString cancelled = CancelledText();
            AddTimedLine(cancelled, ColorValue::Red);
            // The abort came too late to stop anything: the user is told
            // that the disc is good rather than left to throw it away.
            if (Error.isEmpty())
                AddTimedLine(CompletedBeforeCancelLine(), ColorValue::Blue);
            ShowFailure(cancelled);
        } else {
            AddTimedLine(OutcomeLine(Error), ColorValue::Red);
            TellReason(OutcomeLine(Error));
            ShowFailure(GetLangString("Messages", "Failed", "Process failed"));
        }
        QApplication::beep();
    } else {
        // With a verification to come the copy's outcome is not known yet.
        m_view->SetAction(f.Settings.Verify && m_jobParts.tmr_Verify
                              ? GetLangString("Strings2", "VerifyStart", "Verify process started")
                              : GetLangString("Messages", "Success", "Process completed successfully"));
        AddTimedLine(OutcomeLine(QString()), ColorValue::Green);
        QApplication::beep();
    }
    Q_EMIT CopyBurned(failed, Error.isEmpty());
    if (f.Settings.Verify && !failed && m_jobParts.tmr_Verify) {
        m_jobParts.tmr_Verify->setSingleShot(true);
        m_jobParts.tmr_Verify->start();
    } else {
        f.tmr_WriteDone->start();
    }
}

void TJobRoad::MeasureAverageSpeed()
{
    const double bytes = m_writeBytes - m_writeFirstBytes;
    const bool measured = m_writeClock.isValid() && m_writeMs > 0 && bytes > 0;
    m_writeClock.invalidate();
    if (!measured || f.Job.int_DisplaySpeedUnit <= 0) {
        // The job start's text is the speed chosen, not one the burn
        // reached: a burn that wrote nothing measurable gives no figure.
        f.Job.str_SpeedText = GetLangString("Strings", "NotMeasured", "not measured");
        return;
    }
    const double rateKBps = bytes / 1024.0 / (double(m_writeMs) / 1000.0);
    f.Job.str_SpeedText = SpeedFormat::SpeedText(rateKBps, f.Job.int_DisplaySpeedUnit, f.str_KBS);
}

void TJobRoad::tmr_ElapsedTimer()
{
    ++int_ElapsedSeconds;
    m_view->ShowElapsed(SpeedFormat::ClockText(int_ElapsedSeconds));
}
