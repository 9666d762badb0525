#pragma once
// Room for an image file on its volume, for the Make command's check before
// anything is written. Plain file-system queries; any thread.
#include <QString>

namespace ImageSpace {

// Bytes free to the user on the volume holding `path` (a file that may not
// exist yet), or -1 when that cannot be told (no such folder, a failed
// query). 0 is a real answer: the volume is full.
qint64 DriveFreeSpace(const QString &path);

// The size of the file `path`, 0 when it does not exist or cannot be read.
qint64 GetFileSize64(const QString &path);

// The volume's mount point shown in the not-enough-space message.
QString VolumeOf(const QString &path);

} // namespace ImageSpace
