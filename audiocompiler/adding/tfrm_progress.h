#pragma once
// Tfrm_Progress (objectName "frm_Progress"): the audio program's adding
// dialog. It works through a list of paths from a timer after it is shown:
// each existing file of an accepted type is probed by the engine
// (TrackProbe; a file the list names again is probed once) and handed on
// as a new track, or logged in red when the engine refuses it, or when the
// CD is full. It closes by itself at the end; with errors logged it
// turns its button into OK and waits, so the user reads them (unless the
// run is unattended). Cancel stops
// between two files. Run it with Seam::execDialog. User-interface thread.
#include "common/formdialog/tscandialog.h"
#include <QStringList>

#include <functional>

#include "audiocompiler/tracklist/trackrow.h"

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;
class TFoxBurnerSDK;

class Tfrm_Progress : public TScanDialog
{
    Q_OBJECT

public:
    struct Work
    {
        QStringList paths;
        bool fileNameAsTitle = false;
        int pause = 0;
        // The tracks the list holds already. A file that would be one track
        // more than a CD holds is refused with the engine's reason before it
        // is opened, and the paths after it are not tried: a list of
        // thousands ends at once instead of being probed whole.
        int tracksBefore = 0;
        // Appends the row of a track the engine took.
        std::function<void(const TrackRow::NewTrack &)> addTrack;
        // Gets the log line of each file the engine refused.
        std::function<void(const QString &line)> refused;
        // Whether errors logged keep the dialog open until OK; nobody is
        // there to read them in an unattended run.
        bool waitForOk = true;
    };

    Tfrm_Progress(QWidget *owner, TFoxBurnerSDK &sdk, Work work);

    QTextEdit *mem_Log = nullptr;

    // Appends Note to the error log in red, showing the log.
    void AddLog(const QString &Note);

    int TracksTried() const { return int_TracksTried; }
    int ErrorCount() const;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void AddDroppedTracks();
    // Logs the refusal of `path` and hands it on.
    void Refuse(const QString &path, int error, const QString &reason);
    void btn_CancelClick();
    void ShowLog();
    void UpdateCounts();

    TFoxBurnerSDK &m_sdk;
    Work m_work;
    bool bool_CancelAdding = false;
    int int_TracksTried = 0;
    QString str_CannotAdd;
    bool m_scanning = false;
};
