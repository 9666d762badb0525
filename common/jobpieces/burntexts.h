#pragma once
// The texts the burn road writes into the job log that are built from
// numbers and option values rather than looked up whole. Pure functions of
// their arguments and the current locale; any thread.
#include <QString>

#include "engine/component/sdkenums.h"

namespace BurnTexts {

// The file system named in the log header: for the file-system box row
// `fsIndex` (0 UDF, 1 ISO, 2 ISO+UDF) the UDF version, the ISO 9660 level and
// Joliet; any other row keeps `boxText`, the box's own text.
QString FileSystemText(int fsIndex, const QString &boxText, TUDFVersion udfVersion, TISOLevel isoLevel,
                       bool joliet);

// The size of the image in the "files (size unit)" line: up to 1 GiB whole
// megabytes with thousands separators, above it gigabytes with two decimals.
QString ImageSizeText(double imageSize, const QString &mbText, const QString &gbText);

// The reason after "Prepare process failed" for an engine error code.
QString PrepareFailureReason(int code, const QString &engineText);

// What the log says of the audio a cue sheet puts before the first track's
// INDEX 01 (a hidden track), when that track opens the disc: the disc's
// first 150 sectors lie before its address 00:02:00, where nothing is
// written, so of `sourcePregap` sectors after `silence` sectors of
// generated pregap those that fall there are left out; and the
// `beforeFirstIndex` sectors of its file before its first index (INDEX 00,
// else INDEX 01) are no track's at all. Empty when none are left out.
QString LeftOutBeforeTrackOne(long long sourcePregap, long long silence, long long beforeFirstIndex = 0);

} // namespace BurnTexts
