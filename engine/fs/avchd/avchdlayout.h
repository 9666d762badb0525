#pragma once
// The AVCHD / BDMV disc (IsAvchdDisc): UDF 2.50, the revision the format is
// defined on, with the folders as the camera or authoring tool made them.
// Names and the inside of BDMV and CERTIFICATE are recorded as received (BDMV
// uses "index.bdmv" on Blu-ray and "INDEX.BDM" on AVCHD media, so nothing is
// renamed). What the flag changes:
//  - the UDF revision is 2.50 whatever version was chosen (the partition type
//    is kept; 2.50 brings the metadata partition and its mirror);
//  - the root lists BDMV first and CERTIFICATE second;
//  - on the disc the navigation files (index, movie object, play lists, clip
//    information, then the rest of BDMV and CERTIFICATE) come before the
//    streams, and the BACKUP copies come last, away from the originals, so
//    that a player reads the navigation first and one damaged area cannot
//    take both copies.
// A compilation without BDMV is written in the same revision, in the caller's
// order.

#include "engine/fs/dvdvideo/arrangedproject.h"
#include "engine/layout/imageoptions.h"

namespace corvanth::engine::avchd {

// Where a file goes in the data order: lower first; equal ranks keep the
// caller's order.
int fileRank(const ProjectNode &file);

Result<media::ArrangedProject> arrange(const ProjectTree &project, ArrangementOrder callerOrder);

ImageOptions optionsFor(ImageOptions options);

} // namespace corvanth::engine::avchd
