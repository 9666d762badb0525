#pragma once
// The media disc program's compilation types and what each decides: the
// disc sizes offered, the longest name, the bytes the size estimate adds per
// entry, the write speeds offered without a disc, and where the add dialog
// keeps its folder. The type is read once from the command line and fixed
// for the process. Pure lookups; any thread (the title text reads the
// language file).
#include <QList>
#include <QString>

#include "common/adddialog/tfrm_add.h"

namespace MediaTypes {

enum class Kind
{
    Mp3,   // "MP3": a data disc with ISO level 1 and Joliet names
    Dvd,   // "DVD": a video DVD in one of the video DVD modes
    Avchd, // "AVCHD": UDF 2.50 marked as an AVCHD/BDMV disc
    Other, // any other word: titled and sized as AVCHD, built as MP3
};

struct Traits
{
    // The disc sizes offered: `discRows` of the seven standard sizes (CD
    // 700 MB .. Blu-ray XL 128 GB) from `firstDiscRow` on.
    int firstDiscRow = 0;
    int discRows = 7;
    // The longest name the prepare walk gives the engine.
    int maxChars = 127;
    // Bytes the size estimate adds per file and per folder.
    qint64 perEntry = 3247;
    // The standard row whose write speeds are offered without a disc; -1:
    // the chosen disc size's.
    int speedRowWithoutDisc = 3;
    // Settings section of the add dialog's folder and filter.
    const char *addSection = "Corvanth - BDMV";
};

// The compilation type of the command line's first parameter: upper-cased
// (ASCII letters only), "DVD" when there is none.
QString CompilationTypeOf(const QString &parameter);

Kind KindOf(const QString &compilationType);
const Traits &TraitsOf(Kind kind);

// The add dialog's file types: all of the type's formats, then each one
// alone ("MP3" audio, "DVD" video); none for the other types.
QVector<Tfrm_Add::FileFilter> AddFilters(Kind kind);

// Whether the Open command offers playlists beside file lists ("MP3" and
// the other words), and whether one playlist dropped alone is loaded as a
// playlist ("MP3" only; elsewhere it is added as a file).
bool OffersPlaylists(Kind kind);
bool LoadsDroppedPlaylist(Kind kind);
// Whether the path names a playlist the program reads: ".pls", ".m3u" or
// ".m3u8", without regard to case.
bool IsPlaylistPath(const QString &path);

// The window title's type text ("MP3 Disc", "Video DVD", "BDMV/AVCHD").
QString TypeText(Kind kind);

} // namespace MediaTypes
