#pragma once
// Tfrm_Video (objectName "frm_Video"): converts the sources of the video
// pairs one after another to DVD-Video MPEG-2 in the temporary folder, with
// the file's progress, the time elapsed and remaining, the size written and
// a Cancel button (Escape and the window's close box cancel too).
//
// The encoder converts on its own low-priority thread; its progress and
// terminations arrive here on the user-interface thread, and timers start
// each file, so the window stays responsive. Every file that does not end
// as a complete conversion of this run (a source that is missing or cannot
// be opened, options or a task the encoder refuses, a failed conversion,
// a cancel) is said in red in the log and fails the run: bool_ConvertErr.
// A file gets its green OK line only when its conversion is complete, and
// only then does its pair count as converted.
//
// The caller runs it with Seam::execDialog (it closes itself after the last
// file or a cancel), reads bool_ConvertErr and frees it. By then no
// conversion runs any more, no partial output is left, and the names
// reserved for files that were not converted are given up.
#include <QString>

#include <functional>

#include "common/formdialog/tformdialog.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TFFEncoder;
class VideoPairs;
struct TFFProgress;
struct TFFTerminate;

class Tfrm_Video : public TFormDialog
{
    Q_OBJECT

public:
    // A line for the main window's log, in a colour value (0x00BBGGRR).
    using LogSink = std::function<void(const QString &line, quint32 color)>;

    // `options` is the encoder's option string (Encoder::DvdOptionString).
    Tfrm_Video(QWidget *owner, VideoPairs &pairs, const QString &options, LogSink log);
    ~Tfrm_Video() override;

    QLabel *lbl_File = nullptr;
    QProgressBar *prg_Process = nullptr;
    QLabel *lbl_Percent = nullptr;
    QLabel *lbl_TimeElapsed = nullptr;
    QLabel *lbl_ElapsedValue = nullptr;
    QLabel *lbl_TimeRemaining = nullptr;
    QLabel *lbl_RemainingValue = nullptr;
    QLabel *lbl_FPS = nullptr;
    QPushButton *btn_Close = nullptr;
    TFFEncoder *FFEncoder = nullptr;
    QTimer *tmr_Start = nullptr;
    QTimer *tmr_Elapsed = nullptr;
    QTimer *tmr_Process = nullptr;

    // The conversion was cancelled or a file was not converted.
    bool bool_ConvertErr = false;

    void btn_CloseClick();
    void FFEncoderProgress(const TFFProgress &progress);
    void FFEncoderTerminate(const TFFTerminate &termination);
    void tmr_ElapsedTimer();
    void reject() override;

protected:
    void FormShow() override;

private:
    void FormCreate();
    void tmr_StartTimer();
    void tmr_ProcessTimer();
    void ConvertNext(int Index);
    void ConvertFile(const QString &Source, const QString &Target);
    // A file that will not be converted: its reason in red; the run fails.
    void FailFile(const QString &reason);
    QString CaptionFor(int index) const;

    VideoPairs &m_pairs;
    QString m_options;
    LogSink m_log;
    int m_count = 0;
    int m_index = 0;
    QString str_Converting, str_Calculation, str_MB;
    qint64 m_totalDuration = 0;
    qint64 m_currentDuration = 0;
    int m_elapsedSeconds = 0;
    int m_fileSeconds = 0;
    QString m_currentOutput;
    bool m_taskComplete = false;
    bool m_cancelled = false;
};
