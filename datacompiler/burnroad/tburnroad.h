#pragma once
// The burn job of the data disc program, one copy at a time: the pre-burn
// check from the Burn command to the process view, the job start with its
// log header and the Prepare dialog, the engine's events while the burn
// worker writes, the read-back verification of the written disc, and the end
// of each copy with its log file, next copy, shutdown or exit.
//
// A collaborator of the program's main window: it works on the window's
// shared members (TMainWindowBase) and on the few controls and texts the
// program owns, handed over in TBurnRoad::Parts. The window forwards its
// Burn, Advance and timer handlers here and its FinishProcess override.
// User-interface thread only, except the arrangement comparison.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "datacompiler/burnroad/preburndecision.h"
#include "engine/component/sdkrecords.h"

class QCheckBox;
class QLineEdit;
class QTimer;
class TFoxBurnerSDK;
class TMainWindowBase;
class TWorkerThread;
class DiscReadBack;

class TBurnRoad : public QObject
{
    Q_OBJECT

public:
    // What the program owns and the road uses. The text pointers point at
    // the window's members, so a later translation is seen.
    struct Parts
    {
        QCheckBox *chk_Verify = nullptr;
        QTimer *tmr_Verify = nullptr;
        QLineEdit *txt_DiscName = nullptr;
        const QString *str_Disc = nullptr;      // "Disc"
        const QString *str_Files1 = nullptr;    // "files"
        const QString *str_MB = nullptr;
        const QString *str_GB = nullptr;
        const QString *str_BurnStart = nullptr; // "Burn process started"
        const QString *str_TotalTime = nullptr; // "Total time:"
        const QString *str_Verify = nullptr;    // "Verifying file:"
        const QString *str_Checked = nullptr;   // "files checked"
        // The exit flag of the command line: "-X" closes the window after
        // the last copy.
        const QString *ParamExit = nullptr;
        // Runs the Prepare dialog (walk the compilation when addData, then
        // the engine's Prepare); results in int_PrepareErrors,
        // bool_CancelPrepare and the engine's LastError.
        std::function<void(bool addData)> RunPrepare;
        // Selects the continued session in the engine again and reloads its
        // files; false when the engine no longer accepts it.
        std::function<bool()> ReimportSession;
        // The main window's close (shutdown or exit-flag end of a job).
        std::function<void()> CloseWindow;

        // The controls, texts and exit flag from a program window's members
        // of the same names; the program adds its own callbacks.
        template <class Window>
        static Parts Of(Window &w)
        {
            Parts p;
            p.chk_Verify = w.chk_Verify;
            p.tmr_Verify = w.tmr_Verify;
            p.txt_DiscName = w.txt_DiscName;
            p.str_Disc = &w.str_Disc;
            p.str_Files1 = &w.str_Files1;
            p.str_MB = &w.str_MB;
            p.str_GB = &w.str_GB;
            p.str_BurnStart = &w.str_BurnStart;
            p.str_TotalTime = &w.str_TotalTime;
            p.str_Verify = &w.str_Verify;
            p.str_Checked = &w.str_Checked;
            p.ParamExit = &w.ParamExit;
            return p;
        }
    };

    TBurnRoad(TMainWindowBase &window, Parts parts);
    ~TBurnRoad() override;

    // --- Session continuation state (set by the session import) -----------
    QString str_MultiLabel;
    bool MultiDVD = false;
    bool SuccessImport = false;
    int SessionToImport = 0;

    // --- Job state ------------------------------------------------------------
    bool bool_BurnStarted = false;
    bool bool_JobFailed = false;
    int int_ElapsedSeconds = 0;
    int int_FilesChecked = 0;

    // --- Pre-burn check -----------------------------------------------------
    void btn_BurnClick();
    // The start the Burn command and the "-B" road share: copy 0, the saved
    // caption, the options, then the check.
    void StartJob();
    void BeforeBurn();
    void ResetProgress();
    void SwitchToProcessView();

    // --- Burn run -------------------------------------------------------------
    void StartProcess();
    void sdk_BurnerProcess(float Percent, float DeviceBuffer, double BytesWritten, double ImageSize);
    void sdk_BurnerBurnDone(const QString &Error);
    static void sdk_BurnerCompareFilesForArrangement(const TFileEntry &File1, const TFileEntry &File2,
                                                     bool &ShouldFirstFileGoBeforeSecond);
    void tmr_ElapsedTimer();

    // --- Verification -------------------------------------------------------
    void tmr_VerifyTimer();
    void VerifyFiles(const QString &dirName);

    // --- End of a copy --------------------------------------------------------
    void tmr_WriteDoneTimer();
    void FinishProcess();
    void btn_AdvanceClick();
    void SwitchToProjectView();

    // Whether any phase of a job runs: the check's dialogs, the burn, an
    // abort not yet answered, the verification or the end of a copy.
    bool JobRunning() const;
    // The window's close query for the job: true when no phase of a job
    // runs; otherwise stops what runs instead (or leaves an abort or the end
    // of a copy to finish on its own) and refuses the close.
    bool AllowClose();

    // The window's cancel command ran; tells a confirmed abort apart from a
    // failure when the engine reports the end of the burn.
    void NoteCancelled();

    // Writes the whole log as plain text to log.txt in the settings folder;
    // a failure is ignored.
    void SaveLogFile();

private:
    TFoxBurnerSDK *Burner() const;
    void AddLine(const QString &text, quint32 color);
    void AddTimedLine(const QString &text, quint32 color);
    void SetLastLineBold(bool bold);
    int LogLineCount() const;
    QString DriveLetter() const;
    int DeviceNumber() const;
    QString RequiredDiscText() const;
    // The insert-disc dialog; true when the user confirmed a new disc.
    bool AskForDisc(const QString &message, const QString &media);
    // The erase offer; true when the disc was erased.
    bool OfferErase(bool &cancelled);
    void EndCopyAfterPrepare(const QString &line, const QString &action);
    void CheckReadBackFile(const QString &path);
    void Connect();
    // Closes the window once no phase of the job is on the stack any more.
    void CloseWhenIdle();
    void CloseNow();
    void StopForClose();

    // Marks a phase of the job as running for its scope.
    struct Busy
    {
        explicit Busy(TBurnRoad &road);
        ~Busy();
        TBurnRoad &r;
    };

    TMainWindowBase &f;
    Parts m_parts;
    std::unique_ptr<DiscReadBack> m_readBack;
    // Phases of the job on the stack (check, start, verification, end).
    int m_busy = 0;
    bool m_closePending = false;
    bool m_userAborted = false;
};
