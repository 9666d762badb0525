#pragma once
// A row of the audio track list `lw_Files`: its caption (the source's file
// name) in column 0 and its fourteen texts in the columns after it, of which
// the list shows the first three (number label, length, source) and keeps
// the rest hidden. The row order is the burn order. User-interface thread.
#include <QString>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace TrackRow {

enum Text {
    Label = 0,      // "01. Performer - Title"
    Length = 1,     // "mm:ss"
    Source = 2,     // the source path shown, played and saved
    Seconds = 3,    // length in whole seconds
    Arranger = 4,
    Composer = 5,
    Songwriter = 6,
    Performer = 7,
    Message = 8,
    Title = 9,
    Isrc = 10,      // at most 12 characters
    Pause = 11,     // seconds before the track, 0 .. 99
    Bits = 12,      // "16"
    EngineSource = 13, // the path handed to the engine at burn time
    TextCount = 14
};

// The column of a text, and the number of columns of the list.
constexpr int ColumnOf(Text text)
{
    return int(text) + 1;
}
constexpr int ColumnCount = int(TextCount) + 1;

// Columns, headers hidden beyond the fourth, whole-row multi-selection.
void SetUpList(QTreeWidget &list);

QString text(const QTreeWidgetItem &row, Text t);
void setText(QTreeWidgetItem &row, Text t, const QString &value);
long long seconds(const QTreeWidgetItem &row, Text t);

// What the list knows of a new track.
struct NewTrack
{
    QString path;      // as handed over (the file name comes from it)
    long long seconds = 0;
    QString performer;
    QString title;
    int pause = 0;
};
// Appends a row with all fourteen texts; the label is its number until
// the list is renumbered.
QTreeWidgetItem *Append(QTreeWidget &list, const NewTrack &track);

// A track that is a part of its file (a cue sheet's track of an album held
// in one file), in CD sectors (1/75 s) of the file's decoded audio. A row
// without one is its whole file.
struct Region
{
    long long first = 0;    // where the track's pregap, else its sound, begins
    long long pregap = 0;   // sectors from `first` to the track's index 1
    long long sectors = -1; // from index 1 on; -1: to the end of the file
    bool operator==(const Region &) const = default;
};
std::optional<Region> region(const QTreeWidgetItem &row);
void setRegion(QTreeWidgetItem &row, const Region &r);

// The gaps a cue sheet gives a track beyond its own file, in CD sectors:
// a pregap at the end of the file before its own (a ripper's sheet with
// the gaps appended to the track before: that file's decoded audio from
// sector `first` on comes before the track's own; none when `path` is
// empty), the silence of the sheet's PREGAP before it and POSTGAP after
// the track, and the start of the file after its own, whose first
// `tailSectors` end the track (the next track's INDEX 01 lies there with
// no INDEX 00 before it; none when `tailPath` is empty). They come on top
// of the row's pause.
struct Gap
{
    QString path;
    long long first = 0;
    long long silentPregap = 0;
    long long silentPostgap = 0;
    QString tailPath;
    long long tailSectors = 0;
    bool operator==(const Gap &) const = default;
};
std::optional<Gap> gap(const QTreeWidgetItem &row);
void setGap(QTreeWidgetItem &row, const Gap &g);

// Rebuilds every row's number label from its position, performer and title.
void RenumberTracks(QTreeWidget &list);

} // namespace TrackRow
