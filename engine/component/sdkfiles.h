#pragma once
// The engine's host-side helpers the programs use beside the component: a
// file saved whole or not at all (settings, log, playlists, compilations),
// the upkeep of what a killed save leaves behind, worker threads started as
// far as the system allows, the folder lister the compilation adder walks
// with, the longest ISO 9660 name the image options allow, and what the file
// systems of an image file say of it.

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

using corvanth::engine::startWorkers;
using corvanth::engine::usableCores;

using corvanth::engine::FolderLister;
using corvanth::engine::HostEntry;
using corvanth::engine::HostListing;

using corvanth::engine::kRomeoNameLength;

} // namespace Sdk
