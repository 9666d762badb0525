#pragma once
// The engine's host-side helpers the programs use beside the component: a
// file saved whole or not at all (settings, log, playlists, compilations),
// the upkeep of what a killed save leaves behind, worker threads started as
// far as the system allows, the folder lister the compilation adder walks
// with, the longest ISO 9660 name the image options allow, and whether an
// image file holds a file system the engine's readers know.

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

// True when the image file at `path` opens with the volume descriptors of
// ISO 9660 or the recognition sequence of UDF, as the disc readers find them.
bool holdsDataFileSystem(const QString &path);

using corvanth::engine::startWorkers;
using corvanth::engine::usableCores;

using corvanth::engine::FolderLister;
using corvanth::engine::HostEntry;
using corvanth::engine::HostListing;

using corvanth::engine::kRomeoNameLength;

} // namespace Sdk
