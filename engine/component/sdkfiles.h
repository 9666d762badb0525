#pragma once
// The engine's host-side helpers the programs use beside the component: a
// file saved whole or not at all (settings, log, playlists, compilations),
// the upkeep of what a killed save leaves behind, worker threads started as
// far as the system allows, the folder lister the compilation adder walks
// with, the longest ISO 9660 name the image options allow, what the file
// systems of an image file say of it, and how lists written on any system
// name their files and encode their text.

#include <QByteArray>
#include <QString>

#include "engine/base/workerthreads.h"
#include "engine/layout/imageoptions.h"
#include "engine/stream/folderlister.h"

namespace Sdk {

// True when `bytes` are the whole content of `path` and on disk; the old file
// stays as it was otherwise, and `error` (when given) holds the system's
// reason.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Removes what ended writers of `path` left beside it.
void removeEndedWritersFiles(const QString &path);

// What the file systems of a data image file say of it, as the disc
// readers find them.
struct DataImageScan
{
    // The file opens with the volume descriptors of ISO 9660 or the
    // recognition sequence of UDF.
    bool fileSystem = false;
    // The whole 2048-byte sectors the file holds, and those its file systems
    // record (the ISO 9660 volume space, the UDF anchor and partitions).
    quint64 sectors = 0;
    quint64 recordedSectors = 0;
};
DataImageScan scanDataImage(const QString &path);

// The text of a playlist or cue sheet as its writer meant it: by its
// byte-order mark (UTF-8, UTF-16), else UTF-8 when it is valid UTF-8 (always
// with `undeclaredIsUtf8`), else the locale's 8-bit encoding (Windows-1252
// under a UTF-8 locale). The cue reader decodes sheets so.
QString decodeListText(const QByteArray &bytes, bool undeclaredIsUtf8 = false);

// The regular file the relative `entry` of a list in `folder` names, its
// folders separated by slashes or, as lists written on Windows have them,
// by backslashes; empty when there is none.
QString listedFile(const QString &folder, const QString &entry);

using corvanth::engine::startWorkers;
using corvanth::engine::usableCores;

using corvanth::engine::FolderLister;
using corvanth::engine::HostEntry;
using corvanth::engine::HostListing;

using corvanth::engine::kRomeoNameLength;

} // namespace Sdk
