#pragma once
// A cue sheet for a laid-out disc stored as a single BIN of 2352-byte
// sectors, as "vrecorder extract" writes it (reading sheets is
// engine/cue/).
// Plain functions; any thread.

#include <string>

#include "engine/cd/cddisc.h"

namespace corvanth::engine::cd {

// A sheet for a laid-out disc stored in `binName` from LBA 0 on, every
// sector 2352 bytes (data tracks as MODE1/2352 or MODE2/2352). cdtName, when
// not empty, is named as the CDTEXTFILE; the texts are written inline too.
std::string writeCueSheet(const Disc &disc, const std::string &binName, const std::string &cdtName);

} // namespace corvanth::engine::cd
