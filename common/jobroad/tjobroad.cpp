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
    , m_view(std::make_unique<WindowJobView>(window))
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
                            road->AddTimedLine(text, ColorValue::Red);
                            // Told after the job's end, the saved log is
                            // brought up to date.
                            if (!road->JobRunning())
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

void TJobRoad::SetLastLineBold(bool bold)
{
    QTextCursor cursor(f.mem_MainLog->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    cursor.mergeCharFormat(format);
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
    // The state says it; the worker, the timed ends and a phase still on
    // the stack are waited for too, so a close never comes in between.
    return m_busy > 0 || JobMachine::Running(m_state) || f.Job.bool_Burning || f.Job.bool_Verifying
        || (f.thr_Burn && f.thr_Burn->Running()) || f.tmr_WriteDone->isActive()
        || (m_jobParts.tmr_Verify && m_jobParts.tmr_Verify->isActive());
}

bool TJobRoad::Fire(JobMachine::Event event)
{
    const std::optional<JobMachine::State> next = JobMachine::Next(m_state, event, m_cancelled);
    if (!next)
        return false;
    m_state = *next;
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
    switch (JobMachine::OnCancel(m_state, m_cancelled || f.Job.bool_StopVerify)) {
    case CancelAnswer::StopReadBack:
        Cancel();
        if (CloseAfterStoppedReadBack())
            CloseWhenIdle();
        return;
    case CancelAnswer::Ask:
        if (m_view->CancelEnabled()) {
            Cancel();
            // The user chose to go on: the window stays.
            if (!m_cancelled && JobMachine::Running(m_state))
                return;
        }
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
    switch (JobMachine::OnCancel(m_state, m_cancelled || f.Job.bool_StopVerify)) {
    case CancelAnswer::Nothing:
        return;
    case CancelAnswer::StopReadBack:
        f.StopVerifyByUser();
        return;
    case CancelAnswer::Ask:
        break;
    }
    if (!m_view->CancelEnabled())
        return;
    const bool asking = std::exchange(m_userQuestion, true);
    const bool yes = Seam::messageBox(&f, f.CancelQuestion(), QMessageBox::Warning,
                                      QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
    m_userQuestion = asking;
    // The question is modal: the job went on while it was open and may have
    // ended, or been cancelled by a close.
    if (!yes || !JobMachine::YesStillCancels(m_state, m_cancelled))
        return;
    m_cancelled = true;
    f.ShowCancelling();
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

bool TJobRoad::ClosesItself() const
{
    return (m_jobParts.ParamExit && *m_jobParts.ParamExit == QStringLiteral("-X"))
        || (f.chk_ShutDown && f.chk_ShutDown->isChecked()) || f.bool_Stopping;
}

bool TJobRoad::Unattended() const
{
    if (m_userQuestion)
        return false;
    if (f.bool_Stopping || m_closingItself)
        return true;
    // The flags alone do not make a window unattended: one opened with
    // "-X" but no job is used by hand until its user starts one.
    return ClosesItself() && (f.bool_StartingUp || m_jobOpen || JobRunning());
}

void TJobRoad::Stop()
{
    if (std::exchange(f.bool_Stopping, true))
        return;
    Seam::dismissPrompts(true);
    using JobMachine::CancelAnswer;
    switch (JobMachine::OnCancel(m_state, m_cancelled || f.Job.bool_StopVerify)) {
    case CancelAnswer::StopReadBack:
        f.StopVerifyByUser();
        break;
    case CancelAnswer::Ask:
        // As a Yes to the cancel question; a job past the point where it
        // can be cancelled (the session being closed) ends on its own.
        if (m_view->CancelEnabled() && JobMachine::YesStillCancels(m_state, m_cancelled)) {
            m_cancelled = true;
            f.ShowCancelling();
        }
        break;
    case CancelAnswer::Nothing:
        break;
    }
    CloseWhenIdle();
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
    // The burn worker may still be on its way out of the engine's Burn.
    if (JobRunning()) {
        QTimer::singleShot(50, this, [this] { CloseNow(); });
        return;
    }
    // A question the job outlived (the cancel question, left open) closes
    // unanswered, and the window waits until its loop has returned: the
    // box is the window's child, and its loop returns into its frames.
    if (Seam::promptOpen()) {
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
