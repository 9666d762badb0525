#pragma once
// A cue sheet as the audio CD program lists it, read through the engine's
// cue layer (the reader the image burner burns sheets with): every audio
// TRACK becomes a track. A FILE with one TRACK is that whole file; the
// TRACKs of a FILE that holds several (a ripped album in one file) are
// regions of it, each from its pregap (INDEX 00, else its INDEX 01) to the
// next track's first index, with its own texts and ISRC. A track whose
// INDEX 00 lies at the end of the file before its own (the gaps appended to
// the track before) has that end as its pregap, and the track before ends
// there. A sheet whose
// files are not all there to read cannot be used. Nothing is decoded here;
// the adding dialog measures the files. Any thread.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "audiocompiler/tracklist/trackrow.h"

namespace SheetTracks {

// CD-Text as the sheet gives it; empty where it gives nothing.
struct Texts
{
    QString title, performer, songwriter, composer, arranger, message;
};

struct Track
{
    QString path;                          // the file, found beside the sheet
    std::optional<TrackRow::Region> region; // none: the whole file
    std::optional<TrackRow::Gap> gap;       // a pregap at the end of the file before
    Texts texts;
    QString isrc;
    std::optional<int> pause; // seconds of generated gap the sheet asks for; none: the program's own
};

struct Sheet
{
    QList<Track> tracks;
    Texts disc;
    QString catalog; // 13 digits, or empty
    QString error;   // why the sheet cannot be used (naming the line); empty when it can
    QStringList skipped; // "Cue sheet line N skipped: why", for each text line read without
};

Sheet Read(const QString &cuePath);

} // namespace SheetTracks
