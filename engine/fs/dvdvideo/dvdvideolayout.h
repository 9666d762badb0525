#pragma once
// The DVD-Video disc: players find the video through a VIDEO_TS folder at the
// root whose files lie on the disc in one fixed order, each in one extent, at
// the distances from VIDEO_TS.IFO that the IFO files record (authoring tools
// leave room between the video manager and the title sets; see ifolayout.h).
// The disc carries UDF 1.02 and an ISO 9660 bridge over the same data, and
// upper-case names in VIDEO_TS and AUDIO_TS.
//
// The programs add the folder the user chose as one folder at the root, under
// its own name; when no root folder is called VIDEO_TS, the one root folder
// that holds a VIDEO_TS.IFO becomes it.

#include <string_view>

#include "engine/fs/dvdvideo/arrangedproject.h"
#include "engine/layout/imageoptions.h"

namespace corvanth::engine::dvdvideo {

// Position of a file of the VIDEO_TS folder in the order players need
// (VIDEO_TS.IFO, VIDEO_TS.VOB, VIDEO_TS.BUP, then per title set VTS_nn_0.IFO,
// VTS_nn_0.VOB, VTS_nn_1..9.VOB, VTS_nn_0.BUP); -1 for any other name.
// name is compared without regard to ASCII case.
int fileRank(std::string_view name);

// The project as a DVD-Video disc records it: VIDEO_TS first, then AUDIO_TS,
// then the rest of the root as given; VIDEO_TS in the players' order, its
// files placed where the IFOs say (set ImageOptions::placeFile from it).
// errc::UnsupportedFormat when there is no VIDEO_TS folder with VIDEO_TS.IFO.
Result<media::ArrangedProject> arrange(const ProjectTree &project, ArrangementOrder callerOrder);

// The options a DVD-Video disc is written with, from those the caller set:
// UDF 1.02 on a physical partition beside plain ISO 9660 (no Joliet, no Rock
// Ridge, no boot record); texts, label, dates and ISO level are kept.
ImageOptions optionsFor(ImageOptions options);

} // namespace corvanth::engine::dvdvideo
