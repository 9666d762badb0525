#pragma once
// A cue sheet as the audio CD program lists it, read through the engine's
// cue layer (the reader the image burner burns sheets with): every TRACK
// of an audio file becomes a track (the others are named as left out), timed as the image burner burns the sheet. A FILE
// with one TRACK from its start is that whole file; the TRACKs of a FILE
// that holds several (a ripped album in one file), and a track with its
// own pregap in its file (the gaps prepended), are regions of it, each
// from its pregap (INDEX 00, else its INDEX 01) to the next track's first
// index, with its own texts and ISRC. A track whose INDEX 00 lies at the
// end of the file before its own (the gaps appended to the track before)
// has that end as its pregap, and the track before ends there; a track
// whose own file begins before its first index with no INDEX 00 there has
// no pregap of that start: the track before runs on to it; PREGAP and
// POSTGAP (the gaps left out) are silence, to the sector. A sheet's track
// gets no pause of the program's: its gaps are the sheet's. A sheet whose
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
    std::optional<TrackRow::Gap> gap;       // gaps beyond its file: none when the sheet gives none
    Texts texts;
    QString isrc;
};

struct Sheet
{
    QList<Track> tracks;
    Texts disc;
    QString catalog; // 13 digits, or empty
    QString error;   // why the sheet cannot be used (naming the line); empty when it can
    QStringList skipped; // "Cue sheet line N skipped: why", for each text line read without
    // The TRACKs this program does not burn, each "Track N (cue sheet line
    // L): why": a data track, and audio in a BINARY or MOTOROLA file (raw
    // sectors, no audio file), which only the image burner burns.
    QStringList leftOut;
};

Sheet Read(const QString &cuePath);

} // namespace SheetTracks
