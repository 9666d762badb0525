#pragma once
// The audio CD program's job: one audio CD per copy, built from the track
// list's rows. The check before each copy asks for a blank CD (offering to
// erase a used CD-RW); the project is every row as a track with its
// CD-Text, ISRC and pause, the disc's CD-Text and catalogue number; a row
// the engine refuses ends the copy before anything is written, as a failed
// Prepare does. The engine's Prepare, which decodes every track, runs on the
// burn worker.
//
// User-interface thread, like the road it derives from.
#include <QString>
#include <QStringList>

#include <functional>

#include "common/jobroad/tjobroad.h"

class QTreeWidget;

class TAudioRoad : public TJobRoad
{
    Q_OBJECT

public:
    struct AudioParts
    {
        QTreeWidget *lw_Files = nullptr;
        // The disc's CD-Text and catalogue number, read when a copy starts.
        const QString *str_Title = nullptr, *str_Performer = nullptr, *str_Songwriter = nullptr;
        const QString *str_Composer = nullptr, *str_Arranger = nullptr, *str_Message = nullptr;
        const QString *str_EAN = nullptr;
        const QString *str_MB = nullptr;
        // Seconds of all tracks and pauses, as the length meter counted.
        const long long *int_TotalSeconds = nullptr;
        // What the loads of the list could not take, named in the log.
        const QStringList *LoadNotes = nullptr;
        // The Add dialog, shown when the list is empty at the burn.
        std::function<void()> RunAddDialog;
        // Stops a playback before the disc is read.
        std::function<void()> StopPlayback;
    };

    TAudioRoad(TMainWindowBase &window, const Parts &parts, const AudioParts &audio);

protected:
    bool ApplyJobOptions() override { return true; }
    bool PreBurnCheck() override;
    QString HeaderLine() override;
    // What the chosen write method leaves out, the audio before the first
    // track's INDEX 01 that the disc cannot hold, and the CD-Text that the
    // disc holds otherwise than it was typed.
    QStringList MoreHeaderLines() override;
    BuildFailure BuildProject() override;
    std::function<void()> PrepareWork() override;
    BuildFailure AfterPrepare() override;
    QString FirstProgressLine(double ImageSize) override;

private:
    // Whether the write method writes CD-Text (track at once has no lead-in
    // of the whole disc to hold it) and the track's own gaps.
    bool DiscAtOnce() const;
    // The log's line on the first row's audio before its INDEX 01 (a cue
    // sheet's hidden track) that falls before the disc's address 00:02:00;
    // empty when none does.
    QString HiddenAudioLine() const;
    // The disc's and every row's properties, each track added as it comes;
    // a failure names what could not be added.
    BuildFailure AddTracks();
    BuildFailure PrepareFailure(const QString &reason) const;

    AudioParts m_audio;
};
