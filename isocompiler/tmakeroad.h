#pragma once
// The ISO maker's job: the Make command with its checks and the image file
// dialog, the job start with its log header and the Prepare dialog, the
// engine's events while the worker writes the image, and the end of the job
// with the image's size, the log file, shutdown or exit. The engine writes
// the image with its ordinary Burn, as the image writer is the burn device.
//
// A collaborator of the program's main window: the window forwards its
// Make, Advance and Cancel commands, its timers and its close query here.
// User-interface thread only.
#include <QObject>
#include <QString>

class Tfrm_Main;

class TMakeRoad : public QObject
{
    Q_OBJECT

public:
    explicit TMakeRoad(Tfrm_Main &window);
    ~TMakeRoad() override;

    // The image file of the job (the file dialog's name, or the command
    // line's).
    QString ImageFile;
    bool bool_BurnStarted = false;
    int int_ElapsedSeconds = 0;

    // The Make command: checks, the file dialog, the free space, the job.
    void btn_BurnClick();
    // The command line's image file: the free-space check, then the job
    // (no boot image, empty-list or file dialog step).
    void MakeFromCommandLine(const QString &FileName);

    void ResetProgress();
    void SwitchToProcessView();
    void StartProcess();
    void sdk_BurnerProcess(float Percent, float DeviceBuffer, double BytesWritten, double ImageSize);
    void sdk_BurnerBurnDone(const QString &Error);
    void tmr_ElapsedTimer();
    void tmr_WriteDoneTimer();
    void FinishProcess();
    void btn_AdvanceClick();

    // Whether a job runs, from the view switch to the end of FinishProcess.
    bool JobRunning() const;
    // The window's close query for the job: true when none runs. Otherwise
    // the cancel question is asked (when the job can still be cancelled)
    // and the window closes by itself once the job has ended, unless the
    // user chose to go on.
    bool AllowClose();

private:
    // The free space on the image's volume; false after the warning.
    bool RoomForImage(const QString &FileName);
    void BeginJob(const QString &FileName);
    void EndAfterPrepare(const QString &line, const QString &action);
    void AddTimedLine(const QString &text, quint32 color);
    void SaveLogFile();
    void CloseWhenIdle();
    void Connect();

    Tfrm_Main &f;
    bool m_running = false;
    bool m_waitingForDone = false;
    bool m_closeRequested = false;
};
