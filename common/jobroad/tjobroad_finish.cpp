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

#include "common/jobdisplay/speedformat.h"
#include "common/jobroad/readbackrun.h"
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
    if (f.bool_Stopping) {
        // A stop that waited for the disc to be closed: the verification it
        // would start now is cancelled before it reads anything. The burn
        // had succeeded, so the disc is whole, only unproven: the log says
        // so, as after a cancel that came once the last sector was out.
        StopReadBack();
        AddTimedLine(CompletedBeforeCancelLine() + QLatin1Char(' ')
                         + GetLangString("Messages2", "NotVerified", "It was not verified."),
                     ColorValue::Blue);
        ShowFailure(CancelledText());
        VerificationEnded();
        return;
    }
    DismountDrive(DriveLetter());

    f.tmr_100->start();
    if (TFoxBurnerSDK *sdk = Burner())
        sdk->ClearAll();
    VerifyWrittenDisc();
}

void TJobRoad::VerificationEnded()
{
    // The read-back's end is the verifying state's event; a second report
    // (or one after a close took the job) finds another state and is let be.
    if (!Fire(JobMachine::Event::VerifyEnded))
        return;
    f.tmr_WriteDone->start();
}

void TJobRoad::VerifyWrittenDisc()
{
    AddTimedLine(GetLangString("Strings2", "VerifyStart", "Verify process started"), ColorValue::Black);

    m_view->ShowVerifyStart(GetLangString("Captions2", "VerifyProgress", "Verify progress:"),
                            QStringLiteral("0 ") + Text(m_jobParts.str_Checked));
    ShowFilesChecked(0, -1);

    int_FilesChecked = 0;
    f.Job.int_UnreadableFiles = 0;

    if (!m_readBack) {
        m_readBack = new ReadBackRun(this);
        connect(m_readBack, &ReadBackRun::progress, this, &TJobRoad::ShowReadBack);
        connect(m_readBack, &ReadBackRun::unreadable, this,
                [this](const QString &path, bool endedEarly) { f.ReportUnreadableFile(path, endedEarly); });
        connect(m_readBack, &ReadBackRun::unlisted, this, [this](const QString &folder) {
            AddLine(GetLangString("v7.7", "UnableList", "Unable to read folder") + QLatin1Char(' ') + folder,
                    ColorValue::Red);
        });
        connect(m_readBack, &ReadBackRun::finished, this, &TJobRoad::ReadBackEnded);
    }
    // The view is a snapshot of the disc, taken after the dismount.
    // A cancel confirmed while verifying stops it.
    m_readBack->start(DriveLetter() + QLatin1Char(':'), [this] { return m_cancelled; });
}

void TJobRoad::ShowFilesChecked(int checked, int found, const QString &file, int filePercent)
{
    // Counted against the compilation when the job has its count, else
    // against the disc's own once its folders are listed.
    const qint64 expected = FilesToVerify();
    const qint64 total = expected >= 0 ? expected : found;
    const QString checkedText = Text(m_jobParts.str_Checked);
    if (total < 0) {
        m_view->ShowVerifyProgress(checked, -1, QString::number(checked) + QLatin1Char(' ') + checkedText, file,
                                   filePercent);
        return;
    }
    // More files than expected leave the bar full.
    m_view->ShowVerifyProgress(checked, int(std::min<qint64>(total, INT_MAX)),
                               QString::number(checked) + QLatin1Char(' ') + f.str_OF + QLatin1Char(' ')
                                   + QString::number(total) + QLatin1Char(' ') + checkedText,
                               file, filePercent);
}

void TJobRoad::ShowReadBack(const ReadBackProgress &progress)
{
    int_FilesChecked = progress.checked;
    f.Job.int_UnreadableFiles = progress.unreadable;
    const QString file =
        progress.name.isEmpty() ? QString() : Text(m_jobParts.str_Verify) + QLatin1Char(' ') + progress.name;
    ShowFilesChecked(progress.checked, progress.total, file, progress.percent);
}

QStringList TJobRoad::VerifyFailures(const ReadBackResult &result) const
{
    QStringList why;
    if (!result.rootListed) {
        // Nothing a reader recognises, or a file system cut short.
        why << GetLangString("Messages2", "VerifyNoFileSystem", "the file system of the disc cannot be read");
        return why;
    }
    if (result.unreadable != 0)
        why << GetLangString("Messages2", "VerifyUnreadable", "%1 of %2 files could not be read")
                   .arg(result.unreadable)
                   .arg(result.checked);
    if (!result.unlisted.isEmpty())
        why << GetLangString("Messages2", "VerifyUnlisted", "%1 folders could not be read").arg(result.unlisted.size());
    const qint64 expected = FilesToVerify();
    if (expected > result.total)
        why << GetLangString("Messages2", "VerifyMissing", "%1 of the %2 files of the compilation are not on the disc")
                   .arg(expected - result.total)
                   .arg(expected);
    if (why.isEmpty() && result.checked <= 0)
        why << GetLangString("Messages2", "VerifyNoFiles", "no file could be found on the disc");
    return why;
}

void TJobRoad::ReadBackEnded(const ReadBackResult &result)
{
    // The read-back's counts are the verdict's: the window may not have
    // been told of every unreadable file (a Cancel leaves the rest out).
    int_FilesChecked = result.checked;
    f.Job.int_UnreadableFiles = result.unreadable;
    ShowFilesChecked(result.checked, result.total);
    m_view->ShowVerifyEnd(GetLangString("v3.0", "Buffer", "Buffer") + QLatin1Char(':'));

    const QStringList why = VerifyFailures(result);
    if (m_cancelled || result.stopped) {
        // The cancel already stands in the log; a walk cut short proves
        // nothing about the disc either way.
        ShowFailure(CancelledText());
    } else if (!why.isEmpty()) {
        const QString failed = GetLangString("Messages2", "VerifyFailed", "Verify process failed");
        AddTimedLine(failed + QStringLiteral(" (") + why.join(QStringLiteral("; ")) + QLatin1Char(')'),
                     ColorValue::Red);
        ShowFailure(failed);
    } else {
        AddTimedLine(GetLangString("Messages2", "VerifySuccess", "Verify process completed successfully")
                         + QStringLiteral(" (") + QString::number(int_FilesChecked) + QLatin1Char(' ')
                         + GetLangString("Strings2", "Checked", "files checked") + QLatin1Char(')'),
                     ColorValue::Green);
        m_view->SetAction(GetLangString("Messages", "Success", "Process completed successfully"));
    }
    VerificationEnded();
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

    // A close that waited for this copy's end (a stop, or a close while the
    // disc was being closed) drops the copies still to come: the job did
    // not do all it was asked.
    if (f.Job.int_Copy + 1 < f.Settings.int_Copies && m_closePending && !m_cancelled) {
        AddTimedLine(CancelledText(), ColorValue::Red);
        ShowFailure(CancelledText());
    }

    AddFooter();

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
    // The job's end (JobEnded) follows the state it ends in: a cancel
    // confirmed on the way ends it cancelled.
    Fire(m_copyFailed ? JobMachine::Event::LastCopyFailed : JobMachine::Event::LastCopyEnded);

    if (f.chk_ShutDown && f.chk_ShutDown->isChecked() && PowerOff())
        return;
    ExitIfUnattended();
}

bool TJobRoad::PowerOff()
{
    // Saved first: the system may end the program at once.
    SaveLogFile();
    QString reason;
    if (ShutdownWindows(EWX_SHUTDOWN | EWX_FORCE, &reason)) {
        // The session ends and the system stops its programs: this one
        // goes as such a stop ends it, asking nothing nobody would answer.
        Stop();
        return true;
    }
    // The computer stays on, and so does the window (unless "-X" closes
    // it): its compilation is still there to be saved, and its log, shown
    // and saved, says why the computer did not go off.
    AddTimedLine(GetLangString("Messages2", "ShutdownFailed", "The computer could not be shut down:")
                     + QLatin1Char(' ') + reason,
                 ColorValue::Red);
    SaveLogFile();
    return false;
}

void TJobRoad::ExitIfUnattended()
{
    if (!ExitFlagGiven())
        return;
    // Saved even when nothing was written: a script reading the log after
    // a refused run finds this run's, not the last one's.
    SaveLogFile();
    CloseWhenIdle();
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
    return m_cancelled || !m_burnError.isEmpty();
}

void TJobRoad::AddFooter()
{
    // The totals speak of a burn; a copy that ended before writing (its
    // project failed or was cancelled) has none, nor has a failed burn of
    // a program that leaves it out.
    if (!bool_BurnStarted || LogLineCount() <= 7 || (QuietAfterFailure() && CopyFailedOrCancelled()))
        return;
    AddLine(QString(), ColorValue::Black);
    AddLine(TotalTimeLine(), ColorValue::Blue);
    AddLine(GetLangString("Strings", "AvSpeed", "Average write speed:") + QLatin1Char(' ') + f.Job.str_SpeedText,
            ColorValue::Blue);
    AddLine(QString(), ColorValue::Black);
}

QString TJobRoad::TotalTimeLine() const
{
    // Counted, not read off the label: that shows "..." until the first
    // second has passed.
    return Text(m_jobParts.str_TotalTime) + QLatin1Char(' ') + SpeedFormat::ClockText(int_ElapsedSeconds);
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
