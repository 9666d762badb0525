// The road's wiring to the window, its shared helpers, the close guard and
// the log file.
#include "common/jobroad/tjobroad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <utility>

#include "engine/component/sdkfiles.h"
#include "engine/component/tfoxburnersdk.h"
#include "common/drives/tworkerthread.h"
#include "common/jobdisplay/jobdisplay.h"
#include "common/jobdisplay/windowjobview.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

TJobRoad::TJobRoad(TMainWindowBase &window, const Parts &parts)
    : QObject(&window)
    , f(window)
    , m_jobParts(parts)
    , m_view(std::make_unique<WindowJobView>(window, parts.chk_Verify))
{
    setObjectName(QStringLiteral("BurnRoad"));
    // The log observes the road.
    connect(this, &TJobRoad::LineAdded, &window,
            [&window](const QString &text, quint32 color) { window.AddToLog(text, color); });
    Connect();
    // The road may go before the window (or with its children, after the
    // window's own members): the window asks only a road that is there.
    window.JobHoldsDrive = [road = QPointer<TJobRoad>(this)] {
        return road && !JobMachine::DriveChangeAllowed(road->m_state);
    };
    // A run that closes itself never waits on a box (a refusal, a settings
    // file that cannot be saved): the log and standard error tell it.
    Seam::setUnattended([road = QPointer<TJobRoad>(this)] { return road && road->Unattended(); },
                        [road = QPointer<TJobRoad>(this)](const QString &text) {
                            if (!road)
                                return;
                            road->LogRefusal(text);
                            // Saved at once: the run may end before its
                            // job saves the log again.
                            road->SaveLogFile();
                        });
}

TJobRoad::~TJobRoad() = default;

void TJobRoad::Connect()
{
    auto guarded = [this](auto body) { return Seam::guarded(&f, body); };
    connect(f.tmr_Elapsed, &QTimer::timeout, this, guarded([this] { tmr_ElapsedTimer(); }));
    connect(f.tmr_WriteDone, &QTimer::timeout, this, guarded([this] { tmr_WriteDoneTimer(); }));
    if (m_jobParts.tmr_Verify)
        connect(m_jobParts.tmr_Verify, &QTimer::timeout, this, guarded([this] { tmr_VerifyTimer(); }));
    if (TFoxBurnerSDK *sdk = Burner()) {
        connect(sdk, &TFoxBurnerSDK::OnProcess, this,
                [this](QObject *, float Percent, float DeviceBuffer, float, double BytesWritten, double ImageSize) {
                    sdk_BurnerProcess(Percent, DeviceBuffer, BytesWritten, ImageSize);
                });
        connect(sdk, &TFoxBurnerSDK::OnFinalize, this, guarded([this] { sdk_BurnerFinalize(); }));
        connect(sdk, &TFoxBurnerSDK::OnBurnDone, this, [this](QObject *, const QString &Error) {
            Seam::runGuarded(&f, [this, Error] { sdk_BurnerBurnDone(Error); });
        });
    }
}

TFoxBurnerSDK *TJobRoad::Burner() const
{
    return f.sdk_Burner;
}

void TJobRoad::AddLine(const QString &text, quint32 color)
{
    Q_EMIT LineAdded(text, color);
}

QString TJobRoad::Text(const QString *text)
{
    return text ? *text : QString();
}

void TJobRoad::AddTimedLine(const QString &text, quint32 color)
{
    f.AddToLog(JobDisplay::TimeStamp() + text, color);
}

int TJobRoad::LogLineCount() const
{
    const QTextDocument *doc = f.mem_MainLog->document();
    return doc->isEmpty() ? 0 : doc->blockCount();
}

QString TJobRoad::TargetLine()
{
    return f.cb_Drive->currentText();
}

QString TJobRoad::WritingText()
{
    return GetLangString("Strings", "Writing", "Writing to disc") + QStringLiteral("...");
}

QString TJobRoad::ProgressCaption()
{
    return GetLangString("Captions", "DiscProgress", "Disc progress:");
}

QString TJobRoad::CopyLine()
{
    return Text(m_jobParts.str_Disc) + QStringLiteral(" #") + QString::number(f.Job.int_Copy + 1) + QLatin1Char(' ')
        + f.str_OF + QLatin1Char(' ') + QString::number(f.Settings.int_Copies);
}

QString TJobRoad::OutcomeLine(const QString &Error)
{
    if (Error.isEmpty())
        return GetLangString("Messages", "BurnSuccess", "Burn process completed successfully");
    return GetLangString("Messages", "BurnFailed", "Burn process failed") + QStringLiteral(" (") + Error
        + QLatin1Char(')');
}

QString TJobRoad::CompletedBeforeCancelLine()
{
    return GetLangString("Messages2", "CompletedBeforeCancel", "The disc was written completely before the cancel.");
}

QString TJobRoad::DriveLetter() const
{
    return f.cb_Drive->currentText().left(1);
}

int TJobRoad::DeviceNumber() const
{
    return f.cb_Drive->currentIndex() + 1;
}

bool TJobRoad::JobRunning() const
{
    return JobMachine::Running(m_state);
}

bool TJobRoad::Fire(JobMachine::Event event)
{
    using JobMachine::Event;
    const JobMachine::State from = m_state;
    const std::optional<JobMachine::State> next = JobMachine::Next(from, event, m_cancelled);
    if (!next)
        return false;
    m_state = *next;
    if (event == Event::Start) {
        m_cancelled = false;
        m_toldReason.clear();
    }
    if (event == Event::CancelConfirmed)
        m_cancelled = true;
    if (m_state != from || event == Event::CancelConfirmed)
        m_view->StateChanged(m_state, JobMachine::CancelOffered(m_state, m_cancelled));
    if (JobMachine::Running(from) && !JobMachine::Running(m_state)) {
        Q_EMIT JobEnded(m_state == JobMachine::State::Done);
        // A close waiting for the job may go now (a phase still on the
        // stack lets it go when it returns).
        if (m_closePending && m_busy == 0)
            QTimer::singleShot(0, this, [this] { CloseNow(); });
    }
    return true;
}

bool TJobRoad::AllowClose()
{
    if (!JobRunning())
        return true;
    StopForClose();
    return false;
}

void TJobRoad::StopForClose()
{
    using JobMachine::CancelAnswer;
    switch (JobMachine::OnCancel(m_state, m_cancelled)) {
    case CancelAnswer::StopReadBack:
        StopReadBack();
        if (CloseAfterStoppedReadBack())
            CloseWhenIdle();
        return;
    case CancelAnswer::Ask:
        Cancel();
        // The user chose to go on: the window stays.
        if (!m_cancelled && JobMachine::Running(m_state))
            return;
        break;
    case CancelAnswer::Nothing:
        if (m_state == JobMachine::State::Verifying && !CloseAfterStoppedReadBack())
            return;
        break;
    }
    // A confirmed cancel, an abort, a dialog of the check or the end of a
    // copy runs; it ends on its own, and the window then closes as asked.
    CloseWhenIdle();
}

void TJobRoad::Cancel()
{
    using JobMachine::CancelAnswer;
    switch (JobMachine::OnCancel(m_state, m_cancelled)) {
    case CancelAnswer::Nothing:
        return;
    case CancelAnswer::StopReadBack:
        StopReadBack();
        return;
    case CancelAnswer::Ask:
        break;
    }
    const bool asking = std::exchange(m_userQuestion, true);
    const bool yes = Seam::messageBox(&f, f.CancelQuestion(), QMessageBox::Warning,
                                      QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
    m_userQuestion = asking;
    // The question is modal: the job went on while it was open and may have
    // ended, been cancelled by a close, or reached a state without a cancel.
    if (!yes || !JobMachine::YesStillCancels(m_state, m_cancelled))
        return;
    ConfirmCancel();
}

void TJobRoad::ConfirmCancel()
{
    if (!Fire(JobMachine::Event::CancelConfirmed))
        return;
    AddTimedLine(f.str_Cancelling, ColorValue::Red);
    m_view->ShowCancelling(f.str_Cancelling + QStringLiteral("..."));
    // The burn, or a Prepare on the worker, stops at its next step; a build
    // on this thread is ended by the road's next step.
    if (TFoxBurnerSDK *sdk = Burner())
        sdk->Abort();
    if (m_state == JobMachine::State::Preparing)
        StopPreparing();
}

void TJobRoad::StopReadBack()
{
    if (!Fire(JobMachine::Event::CancelConfirmed))
        return;
    // The read-back asks for the cancel at its next interval.
    AddTimedLine(CancelledText(), ColorValue::Red);
}

void TJobRoad::SaveLogFile()
{
    // A log that cannot be saved says so in the log itself, in the window,
    // rather than leaving an empty or cut file behind; the old file stays.
    const QString path = AppFolders::settingsFolder() + QStringLiteral("log.txt");
    const QByteArray text = f.mem_MainLog->toPlainText().toUtf8() + '\n';
    // An exit after the copy saves the same log again: the file holding it
    // already need not be replaced (and synced) once more.
    QFile saved(path);
    if (saved.open(QIODevice::ReadOnly) && saved.size() == text.size() && saved.readAll() == text)
        return;
    QString error = QStringLiteral("cannot create the settings folder");
    if (!AppFolders::ensureSettingsFolder() || !Sdk::writeFileWhole(path, text, &error))
        AddTimedLine(QStringLiteral("The log could not be saved to %1: %2").arg(path, error),
                     ColorValue::Red);
}

bool TJobRoad::ExitFlagGiven() const
{
    return m_jobParts.ParamExit && *m_jobParts.ParamExit == QStringLiteral("-X");
}

bool TJobRoad::Unattended() const
{
    if (m_userQuestion)
        return false;
    if (f.bool_Stopping || m_closingItself)
        return true;
    // Only a run that closes itself after a job it was asked to run has
    // nobody at its window: "-X" with the command line's job, from its
    // start-up on, or with a job started by hand. A window opened with "-X"
    // and no job is its user's; and the shutdown box leaves its job attended
    // to its end (a disc asked for before each copy), only the end is the
    // shutdown's.
    if (!ExitFlagGiven())
        return false;
    return (f.bool_StartingUp && f.CommandLineJob()) || JobRunning();
}

void TJobRoad::Stop()
{
    if (std::exchange(f.bool_Stopping, true))
        return;
    Seam::dismissPrompts(true);
    switch (JobMachine::OnStop(m_state, m_cancelled)) {
    case JobMachine::StopAnswer::StopReadBack:
        StopReadBack();
        break;
    case JobMachine::StopAnswer::Cancel:
        // As a Yes to the cancel question, also while the check runs: its
        // end then ends the job as cancelled.
        ConfirmCancel();
        break;
    case JobMachine::StopAnswer::Nothing:
        // The start-up that would start the command line's job is cut
        // short (or never runs): the job it still starts ends at once as
        // cancelled (StartJob); the log says so whether it comes or not.
        if (!f.bool_StartedUp)
            AddTimedLine(CancelledText(), ColorValue::Red);
        break;
    }
    CloseWhenIdle();
}

QString TJobRoad::CancelledText()
{
    return GetLangString("Captions4", "Cancelled", "Operation cancelled by user");
}

void TJobRoad::CloseWhenIdle()
{
    m_closePending = true;
    if (m_busy == 0)
        QTimer::singleShot(0, this, [this] { CloseNow(); });
}

void TJobRoad::CloseNow()
{
    if (!m_closePending || m_busy > 0)
        return;
    // The job's end lets the close go (Fire).
    if (JobRunning())
        return;
    // A question the job outlived (the cancel question, left open) closes
    // unanswered, and the window waits until its loop has returned: the
    // box is the window's child, and its loop returns into its frames. So
    // does a routine of the window with a loop of its own (the start-up,
    // an add), which goes on in its frames.
    if (Seam::promptOpen() || f.OwnLoopRunning()) {
        Seam::dismissPrompts();
        QTimer::singleShot(50, this, [this] { CloseNow(); });
        return;
    }
    m_closePending = false;
    if (f.bool_Stopping)
        SaveLogFile();
    const bool closing = std::exchange(m_closingItself, true);
    if (m_jobParts.CloseWindow)
        m_jobParts.CloseWindow();
    else
        f.close();
    m_closingItself = closing;
}

TJobRoad::Busy::Busy(TJobRoad &road) : r(road)
{
    ++r.m_busy;
}

TJobRoad::Busy::~Busy()
{
    if (--r.m_busy == 0 && r.m_closePending)
        QTimer::singleShot(0, &r, [road = &r] { road->CloseNow(); });
}
