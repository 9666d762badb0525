#pragma once
// vrecorder's CD commands: a pressed or recorded CD from a cue sheet, the
// disc as CUE + BIN (+ CD-Text pack file), and the CD part of `info`.

#include <ostream>
#include <string>

#include "engine/devices/virtualrecorder.h"

namespace corvanth::engine::tools {

// Writes the cue sheet's tracks disc-at-once (with their CD-Text) onto a
// blank CD in the drive; pressed types (CD-ROM) and `closed` close the disc.
int insertCue(VirtualRecorder &rec, int typeCode, int64_t capacity, const std::string &cuePath, bool closed,
              std::ostream &err);
// Writes cuePath, the BIN beside it (same name, ".bin") and, when the disc
// has CD-Text, a ".cdt" pack file named by CDTEXTFILE. Each file is written
// beside its name and renamed into place when complete.
int extractCue(VirtualRecorder &rec, const std::string &cuePath, std::ostream &err);
// Modes, gaps, indexes, ISRCs, MCN, write methods and CD-Text.
void printCdInfo(const MediumState &m, std::ostream &out);

} // namespace corvanth::engine::tools
