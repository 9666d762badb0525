#pragma once
// A cue sheet as the audio CD program lists it, read through the engine's
// cue layer (the reader the image burner burns sheets with): every audio
// TRACK becomes a track. A FILE with one TRACK is that whole file; the
// TRACKs of a FILE that holds several (a ripped album in one file) are
// regions of it, each from its pregap (INDEX 00, else its INDEX 01) to the
// next track's first index, with its own texts and ISRC. Nothing is decoded
// here; the adding dialog measures the files. Any thread.
#include <QList>
#include <QString>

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
    Texts texts;
    QString isrc;
    std::optional<int> pause; // seconds of generated gap the sheet asks for; none: the program's own
};

struct Sheet
{
    QList<Track> tracks;
    Texts disc;
    QString catalog; // 13 digits, or empty
    QString error;   // why the sheet cannot be read; empty when it can
};

Sheet Read(const QString &cuePath);

} // namespace SheetTracks
