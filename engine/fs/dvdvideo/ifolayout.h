#pragma once
// Where the files of a VIDEO_TS folder must lie, as its IFO files record it.
// VIDEO_TS.IFO gives the end of the video manager (and so where its backup
// starts) and the first sector of every title set; each VTS_nn_0.IFO gives
// its menu and title VOBs and its backup, all in sectors counted from the
// start of VIDEO_TS.IFO. Authoring tools leave room between the files, so
// the disc must keep these positions, not just the order.

#include <cstdint>
#include <map>
#include <string>

#include "engine/project/projectnode.h"

namespace corvanth::engine::dvdvideo {

// Upper-case file name -> sector offset from the start of VIDEO_TS.IFO.
// Files the IFOs say nothing about (VTS_nn_2.VOB and on, which follow the
// VOB before them) are absent. Reads the IFO files of folder through their
// content streams; an unreadable or short IFO leaves its entries out.
std::map<std::string, std::uint64_t> recordedOffsets(const ProjectNode &videoFolder);

} // namespace corvanth::engine::dvdvideo
