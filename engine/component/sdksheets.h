#pragma once
// What the audio and image programs read of cue sheets, CD-Text and audio
// tags themselves, beside the component's own cue and audio jobs: a sheet's
// files and tracks, the CD-Text checks and its Latin-1 round trip, and a
// file's tags.

#include "engine/audio/audiotags.h"
#include "engine/cd/cddisc.h"
#include "engine/cd/cdtextpacks.h"
#include "engine/cd/cdtrackmode.h"
#include "engine/cue/cuesheet.h"

namespace Sdk {

using corvanth::engine::cue::FileType;
using corvanth::engine::cue::outlineCueSheet;
using corvanth::engine::cue::ParsedSheet;
using corvanth::engine::cue::ParsedTrack;
using corvanth::engine::cue::SheetFile;
using corvanth::engine::cue::SheetOutline;
using corvanth::engine::cue::sheetFiles;
using corvanth::engine::cue::unreadableFile;

using corvanth::engine::cd::CdTextEntry;
using corvanth::engine::cd::cueName;
using corvanth::engine::cd::latin1ToUtf8;
using corvanth::engine::cd::TrackMode;
using corvanth::engine::cd::utf8ToLatin1;
using corvanth::engine::cd::validIsrc;
using corvanth::engine::cd::validMcn;

using corvanth::engine::audio::readAudioTags;

} // namespace Sdk
