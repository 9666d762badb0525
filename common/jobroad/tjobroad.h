#pragma once
// The road every burning program's job takes, one copy at a time: the check
// from the job's command to the process view, the start of a copy with its
// log header, the project handed to the engine, the burn worker and the
// engine's events, the verification, and the end of each copy with its log
// file, next copy, shutdown or "-X" exit. Each copy ends exactly once.
//
// A program derives its road and overrides the hooks for what differs: the
// options and the pre-burn check (ApplyJobOptions, PreBurnCheck), the
// project building (PrepareCopy, BuildProject), the log's lines (TargetLine,
// HeaderLine, CopyLine, FirstProgressLine, OutcomeLine, AddFooter), the
// progress texts (WritingText, ProgressCaption), whether a drive is written at all
// (WritesToDrive; the ISO maker writes through the engine's image writer)
// and the verification (VerifyWrittenDisc, which reads every file back by
// default).
//
// The log observes the road (LineAdded goes to the window's log); the rest
// of what the job shows goes through its view (JobView); the progress view
// reads the job's progress state (TMainWindowBase::Job) that only the road
// and the engine's events write.
//
// A collaborator of the program's main window; the window forwards its job
// commands and its FinishProcess here. User-interface thread only.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "common/jobroad/jobmachine.h"
#include "common/jobroad/jobview.h"

class QCheckBox;
class QTimer;
class ReadBackRun;
struct ReadBackProgress;
struct ReadBackResult;
class TFoxBurnerSDK;
class TMainWindowBase;
struct TMediumInfo;

class TJobRoad : public QObject
{
    Q_OBJECT

public:
    // What the program owns and the road uses. The text pointers point at
    // the window's members, so a later translation is seen.
    struct Parts
    {
        QCheckBox *chk_Verify = nullptr;
        QTimer *tmr_Verify = nullptr;
        const QString *str_Disc = nullptr;      // "Disc"
        const QString *str_BurnStart = nullptr; // "Burn process started"
        const QString *str_TotalTime = nullptr; // "Total time:"
        const QString *str_Verify = nullptr;    // "Verifying file:"
        const QString *str_Checked = nullptr;   // "files checked"
        // The exit flag of the command line: "-X" closes the window after
        // the last copy.
        const QString *ParamExit = nullptr;
        // The main window's close (shutdown or exit-flag end of a job).
        std::function<void()> CloseWindow;

        // The controls, texts and exit flag from a program window's members
        // of the same names.
        template <class Window>
        void Take(Window &w)
        {
            chk_Verify = w.chk_Verify;
            tmr_Verify = w.tmr_Verify;
            str_Disc = &w.str_Disc;
            str_BurnStart = &w.str_BurnStart;
            str_TotalTime = &w.str_TotalTime;
            str_Verify = &w.str_Verify;
            str_Checked = &w.str_Checked;
            ParamExit = &w.ParamExit;
        }
    };

    // How building a copy's project failed: the log line and the action
    // shown; none when `line` is empty.
    struct BuildFailure
    {
        QString line;
        QString action;
        bool failed() const { return !line.isEmpty(); }
    };

    TJobRoad(TMainWindowBase &window, const Parts &parts);
    ~TJobRoad() override;

    // --- Job state ------------------------------------------------------------
    // The copy's first progress event has been handled: its burn wrote.
    bool bool_BurnStarted = false;
    int int_ElapsedSeconds = 0;
    int int_FilesChecked = 0;

    // The job's command: copy 0, the saved caption, the options, then the
    // check of the first copy.
    void StartJob();
    // The check of one copy, then the process view and the copy's start.
    void BeforeBurn();
    void ResetProgress();
    void SwitchToProcessView();
    // The progress view at the end of a copy (`burned`: its burn started):
    // reset for the next one, the job's real end after the last.
    void ShowEndOfCopy(bool burned);

    // --- One copy --------------------------------------------------------------
    void StartProcess();
    // The engine's events; each is an event of the job's table, and one the
    // job's state does not take does nothing.
    void sdk_BurnerProcess(float Percent, float DeviceBuffer, double BytesWritten, double ImageSize);
    void sdk_BurnerFinalize();
    void sdk_BurnerBurnDone(const QString &Error);
    void tmr_ElapsedTimer();
    void tmr_VerifyTimer();

    // --- End of a copy --------------------------------------------------------
    void tmr_WriteDoneTimer();
    void FinishProcess();
    void btn_AdvanceClick();
    void SwitchToProjectView();

    // Whether a job is under way: its state says so (the burn's worker is
    // part of the burn until its end has come in).
    bool JobRunning() const;
    // Whether the road has asked for the window's close (after an "-X" job,
    // a stop, a power-off the system took): once a job has ended without
    // one, the window stays for its user.
    bool ClosePending() const { return m_closePending; }
    // The window's close query for the job: true when no job runs;
    // otherwise stops what runs instead (or leaves an abort or the end of a
    // copy to finish on its own) and refuses the close.
    bool AllowClose();

    // The window's cancel command: the job's state decides (JobMachine):
    // nothing, the read-back stopped, or the question; a Yes that comes
    // after the job ended (or was cancelled) changes nothing. A confirmed
    // cancel ends the job at the next step whatever runs: nothing more is
    // built or written, and the copy ends once, as cancelled.
    void Cancel();
    // Where the job stands.
    JobMachine::State State() const { return m_state; }
    // A cancel was confirmed for the job that runs.
    bool CancelConfirmed() const { return m_cancelled; }
    // What shows the job; the window's own by default (a test may record).
    void SetView(std::unique_ptr<JobView> view) { m_view = std::move(view); }

    // A job that cannot start (an unattended run with nothing to burn, or no
    // drive to burn to): says why in an error box, burns nothing, ends the
    // job as failed and, with the exit flag "-X", closes the window (as a
    // check that refuses a copy does). After a stop the job ends as
    // cancelled instead: the add the stop cut short may be why.
    void Refuse(const QString &message);
    // A burn the command line starts names its drive by `letter`, and
    // `found` says whether a drive has it (an empty letter names none: the
    // drive from the settings is meant). A letter no drive has refuses the
    // job (Refuse) rather than burn to the drive from the settings, a disc
    // nobody meant. True when refused.
    bool RefuseUnknownDrive(const QString &letter, bool found);
    // Says why the check ends the job: a warning box (an error box for
    // `error`) and the same words in the log, so that the log file of an
    // ended run holds the reason the window showed.
    void ShowRefusal(const QString &message, bool error = false);

    // Writes the whole log as plain text to log.txt in the settings folder;
    // a failure is said in the log.
    void SaveLogFile();

    // The system asks the program to stop (a session ending, Ctrl+C, the
    // terminal closed): the open questions close unanswered and no further
    // one waits, a running job ends as a confirmed cancel would end it (one
    // in its check too), a job the start-up still starts ends at once as
    // cancelled, and the window closes once nothing of the job or the
    // start-up runs.
    void Stop();
    // A run nobody attends now (it closes itself after a job it was asked
    // to run, or is closing or stopping): its boxes go to the log instead
    // of waiting for a button, and it asks for no disc. The one decision;
    // the seam's boxes and the program's own dialogs follow it.
    bool Unattended() const;

Q_SIGNALS:
    // A line for the log, in a Windows colour value (0x00BBGGRR).
    void LineAdded(const QString &text, quint32 color);
    // One copy's burn ended (failed: an error or a cancel); once a copy.
    // `written`: the engine wrote the whole copy, also when a cancel
    // confirmed meanwhile came too late to stop it (the copy then failed).
    void CopyBurned(bool failed, bool written);
    // The job is over: after its last copy (succeeded: that copy was
    // burned, and verified when asked), or when its check or start ended it
    // early (not succeeded). Once a job.
    void JobEnded(bool succeeded);

protected:
    // --- Hooks -----------------------------------------------------------------
    // Hands the settings to the engine before the first check; false stops
    // the job before any disc access.
    virtual bool ApplyJobOptions() = 0;
    // The questions and dialogs that decide whether the disc in the drive
    // can take the job; false ends the check and the job, as failed (a later
    // copy may have been finished by it), and with "-X" the program.
    virtual bool PreBurnCheck() = 0;
    // Hands this copy's project type and options to the engine, before the
    // log header is written.
    virtual void BeginCopy() {}
    // The third line of the log header: the medium, the file system and the
    // speed.
    virtual QString HeaderLine() = 0;
    // Lines of the header after it (the image the job burns).
    virtual QStringList MoreHeaderLines() { return {}; }
    // The engine's project for this copy. An empty result goes on to the
    // burn; otherwise the copy ends with the failure's log line and action.
    virtual BuildFailure BuildProject() = 0;
    // Work a copy needs before it starts, once the log's header is written
    // (the media program converts its videos here); a failure ends the copy
    // as BuildProject's does.
    virtual BuildFailure PrepareCopy() { return {}; }
    // Slow work on the built project before the burn (the audio program's
    // Prepare decodes every track), run on the burn worker so that the
    // window stays live; none by default. Whatever it runs touches no
    // widget. AfterPrepare then judges it on the window's thread; a failure
    // ends the copy as BuildProject's does.
    virtual std::function<void()> PrepareWork() { return {}; }
    // Slow work on the built project that runs on a worker of its own and
    // ends by itself (the Prepare dialog, whose worker walks the compilation
    // and runs the engine's Prepare): starts it and
    // says true, then calls `ended` on the window's thread once it is over.
    // The job is preparing meanwhile, as with PrepareWork.
    virtual bool StartPreparing(std::function<void()> ended)
    {
        Q_UNUSED(ended)
        return false;
    }
    // A cancel confirmed while preparing: stops what StartPreparing started
    // (its end still comes).
    virtual void StopPreparing() {}
    virtual BuildFailure AfterPrepare() { return {}; }
    // The line logged when the first progress event arrives (what is about
    // to be written).
    virtual QString FirstProgressLine(double ImageSize) = 0;
    // What the burn worker runs; the default is the engine's Burn of the
    // prepared project. The copy's burn ends when it returns, with the
    // outcome of the engine's burn-done event (failed without one).
    virtual std::function<void()> BurnWork();
    // Reads the written disc back after a successful burn and logs its
    // outcome; the default reads every file of the drive's disc on worker
    // threads (ReadBackRun). It may return before the read-back ends, and
    // calls VerificationEnded once it has.
    virtual void VerifyWrittenDisc();
    // The verification is over: on to the end of the copy.
    void VerificationEnded();
    // The files the written disc must hold, which the read-back counts
    // against: the compilation's, or -1 when the job has no count of its own
    // and the disc's is shown. A disc that holds fewer fails the
    // verification.
    virtual qint64 FilesToVerify() const { return -1; }
    // Whether a close asked for while the read-back runs closes the window
    // once the walk has stopped and the copy has ended; otherwise the close
    // only stops the walk.
    virtual bool CloseAfterStoppedReadBack() const { return false; }
    // Whether the job writes to the drive chosen in cb_Drive: its write
    // speed, OPC, and its release (dismount, unlock, eject) after a copy.
    virtual bool WritesToDrive() const { return true; }
    // The second line of the log header: the drive.
    virtual QString TargetLine();
    // The action shown while writing, before the percentage ("Writing to
    // disc..."), and the caption of the progress bar.
    virtual QString WritingText();
    virtual QString ProgressCaption();
    // The bold line that opens a copy in the log ("Disc #1 of 2"); none
    // when empty.
    virtual QString CopyLine();
    // The log line of a burn that ended: success for an empty Error, else
    // the failure with the engine's text (a user's abort has its own line).
    virtual QString OutcomeLine(const QString &Error);
    // The line after "Operation cancelled by user" when the engine had
    // written the whole copy before the cancel reached it.
    virtual QString CompletedBeforeCancelLine();
    // The log's footer at the end of a copy: the total time and the average
    // speed once the log holds more than its header.
    virtual void AddFooter();
    // The footer's "Total time:" line, the copy's whole seconds so far.
    QString TotalTimeLine() const;
    // Whether a copy whose burn failed or was cancelled ends without the
    // footer and without opening the tray (the image burner's).
    virtual bool QuietAfterFailure() const { return false; }
    bool CopyFailedOrCancelled() const;

    // --- For the hooks ----------------------------------------------------------
    TFoxBurnerSDK *Burner() const;
    // What the job shows.
    JobView &View() { return *m_view; }
    void AddLine(const QString &text, quint32 color);
    void AddTimedLine(const QString &text, quint32 color);
    int LogLineCount() const;
    QString DriveLetter() const;
    int DeviceNumber() const;
    // A text of the parts; empty when the program has none.
    static QString Text(const QString *text);
    // Ends the copy before the burn (a failed or cancelled project).
    void EndCopyAfterPrepare(const QString &line, const QString &action);
    // The copy did not succeed: the heading says `action`, and so do the
    // caption (no "100%" to read as success) and the taskbar button.
    void ShowFailure(const QString &action);
    // The insert-disc dialog with its two texts; true when the user
    // confirmed (the check then starts again).
    bool AskForDisc(const QString &message, const QString &media);
    // The disc check at the start of a copy, shared by the roads that burn
    // a disc: `beforeRead` (false ends the check), the disc read, the
    // insert-disc dialog while there is no disc (`noDiscMedia` its second
    // text), then `judge` on the medium read; an inserted disc starts the
    // whole check again.
    enum class DiscVerdict { Start, Again, Stop };
    struct DiscCheck
    {
        std::function<bool()> beforeRead;
        std::function<QString()> noDiscMedia;
        std::function<DiscVerdict(const TMediumInfo &)> judge;
    };
    bool CheckDisc(const DiscCheck &check);
    // AskForDisc as a verdict: Again when the user inserted another disc.
    DiscVerdict AskAgain(const QString &message, const QString &media);
    // Asks to erase the rewritable disc in the drive and erases it; false
    // when the user cancelled (`cancelled`) or the erase failed (shown).
    bool OfferErase(bool &cancelled);

    // Marks a phase of the job as running for its scope.
    struct Busy
    {
        explicit Busy(TJobRoad &road);
        ~Busy();
        TJobRoad &r;
    };

    TMainWindowBase &f;

private:
    void Connect();
    // Closes the window once no phase of the job is on the stack any more.
    void CloseWhenIdle();
    // With the exit flag "-X" a job ends the program whether it ran or was
    // refused: the log is saved and the window closes.
    void ExitIfUnattended();
    // The shutdown after the job: the log saved, then the power-off asked
    // for. True when the system took it (the program then ends as a stop
    // ends it); otherwise the failure and its reason are logged and saved.
    bool PowerOff();
    // The run was started with the exit flag "-X".
    bool ExitFlagGiven() const;
    void CloseNow();
    void StopForClose();
    // A refusal's words as one red line of the log, and on standard error
    // in an unattended run (TellReason); the same words again are no new
    // refusal.
    void LogRefusal(const QString &message);
    // Why the job did not do what it was asked (a refusal, a project or a
    // burn that failed): written to standard error, once, in a run nobody
    // attends. False when the job told it already.
    bool TellReason(const QString &reason);
    // "Operation cancelled by user".
    static QString CancelledText();
    // The job's check ended after a confirmed cancel (a stop asked for by
    // the system before or during it): nothing was written, the log says
    // it was cancelled.
    void EndCancelledCheck();
    // A Yes to the cancel question: the table takes the cancel, the log
    // and the view tell it, and the burn or Prepare is stopped.
    void ConfirmCancel();
    // The read-back's Cancel: it stops without a question.
    void StopReadBack();
    // The copy's project, once its header is written: BuildProject, then
    // PrepareWork on the burn worker or the burn.
    void BuildStep();
    // The copy once the Prepare (PrepareWork, or what StartPreparing
    // started) has ended: AfterPrepare, then the burn.
    void PrepareEnded();
    // The burn of a copy whose project is ready: the progress timers, the
    // anti-sleep and OPC lines, and the burn worker.
    void StartBurn();
    // Moves the job by `event` as the table says and tells the view; false
    // when the event means nothing in the job's state. The move that ends
    // a job emits JobEnded, succeeded when it ended done.
    bool Fire(JobMachine::Event event);
    // After a step that may have let a cancel in: ends the copy as
    // cancelled and says true when one was confirmed.
    bool EndIfCancelled();
    // The burn worker has returned: the copy's burn ends with the engine's
    // burn-done outcome, or as failed when none came.
    void BurnWorkEnded();
    // The copy's burn is over: its outcome (a cancel confirmed on the way
    // is the outcome whatever the engine said), then the verification or
    // the end of the copy.
    void BurnEnded(const QString &Error);
    // The average write speed of the copy's burn: the bytes written over
    // the time they took; "not measured" (no figure) when nothing was.
    void MeasureAverageSpeed();

    // The default verification's read-back and what it shows.
    void ShowReadBack(const ReadBackProgress &progress);
    void ReadBackEnded(const ReadBackResult &result);
    // The files-checked line and the bar: `found` the files the disc holds,
    // -1 while its folders are being listed.
    void ShowFilesChecked(int checked, int found, const QString &file = {}, int filePercent = 0);
    // Why a read-back that ran to its end fails the verification, each
    // reason in words; none when it passes.
    QStringList VerifyFailures(const ReadBackResult &result) const;

    Parts m_jobParts;
    std::unique_ptr<JobView> m_view;
    ReadBackRun *m_readBack = nullptr;
    bool m_copyFailed = false;
    // Phases of the job on the stack (check, start, verification, end).
    int m_busy = 0;
    bool m_closePending = false;
    JobMachine::State m_state = JobMachine::State::Idle;
    bool m_cancelled = false;
    // The cancel question a user asked for is open: it is shown even in a
    // run that closes itself.
    bool m_userQuestion = false;
    // The road is closing the window itself (the close query runs).
    bool m_closingItself = false;
    // How the copy's burn failed (the engine's burn-done text, read when
    // its worker ends); empty while it has not.
    QString m_burnError;
    // The job's reason told last, and the reasons the run wrote to
    // standard error (TellReason).
    QString m_toldReason;
    QStringList m_printedReasons;
    // The copy's writing as measured for its average speed: the clock runs
    // from the first progress event; the bytes it reported, the newest
    // bytes written and when they were reported.
    QElapsedTimer m_writeClock;
    double m_writeFirstBytes = 0;
    double m_writeBytes = 0;
    qint64 m_writeMs = 0;
};
