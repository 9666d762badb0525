#pragma once
// What an image file is to the image burner: its kind by extension, the
// file the size meter measures, the disc capacities it is measured against,
// and the texts of the size display. Plain functions, any thread.
#include <QString>
#include <QtGlobal>

namespace ImageFile {

enum class Kind
{
    Iso, // burned whole by the engine's ISO burner
    Cue, // a CUE sheet, its data in the ".bin" of the same name
    Bin, // the data of a CUE sheet; burned through that sheet
    Raw, // anything else: the engine reads its sessions and tracks
};

// By the extension, without regard to case.
Kind KindOf(const QString &path);

// The same path with its extension replaced by `extension` (".bin"); when
// that exact name is missing, an existing name that differs only in case
// (sheets made on systems that ignore case).
QString Companion(const QString &path, const QString &extension);

// The CUE sheet a CUE or BIN image burns through.
QString CueSheetOf(const QString &path);
// The data of a CUE or BIN image: the files its sheet names, the CD audio
// and sectors they give added up (an audio file counts its decoded audio),
// and the first of them that is missing (empty when none is), or that is
// there but no regular file (a folder, a pipe), with the engine's reason. A
// sheet that cannot be read gives the engine's reason instead.
struct CueData
{
    qint64 size = 0;
    QString missing;
    QString fault; // why `missing` cannot be read, when it is not simply missing
    QString error; // why the engine cannot read the sheet; empty when it can
};
CueData CueDataOf(const QString &path);
// The warning for a sheet that cannot be burned: its data file missing,
// named, or the engine's reason.
QString CueRefusal(const CueData &data);

// The image's size in bytes: its sheet's data for a CUE sheet, else the file
// itself.
qint64 ImageSize(const QString &path);

// Whether something is there under `path`, a link that leads nowhere
// included.
bool IsThere(const QString &path);

// Why the image `path` names cannot be burned as a file: it is not there,
// it is a folder, no regular file (a pipe, a device), or a link that
// leads round in a loop or to nothing; empty for a regular file.
QString NotAnImageFile(const QString &path);

// Size in bytes of an existing file; 0 when there is none.
qint64 FileSize(const QString &path);

// Capacity in bytes of a row of the disc-size list (0 CD 700 MB .. 6
// Blu-ray XL 128 GB); 0 outside the list.
qint64 Capacity(int discRow);

// The size display for an image of `size` bytes against row `discRow`.
struct Meter
{
    int percent = 0;
    bool fits = true;    // false: the image fills or exceeds the disc (red)
    QString hint;        // "NN%"
    QString totalText;   // "Total size: ..."
    QString freeText;    // "Free space: ..."
};
Meter Measure(qint64 size, int discRow, const QString &mb, const QString &gb);

// The engine's sector size of a raw track format: 2048 for mode 1, 2352
// for the others.
int SectorSize(int rawTrackFormat);

} // namespace ImageFile
