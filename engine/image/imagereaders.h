#pragma once
// The readers behind openSourceImage, each answering as OpenResult says:
// the image, null when the file is not in its format, or why it cannot be
// read. Plain functions; any thread.

#include <string>

#include "engine/image/sourceimage.h"

namespace corvanth::engine::image {

// A UDIF image (.dmg, by its "koly" trailer) as one MODE1 track of 2048-byte
// sectors: chunks stored raw, as zeros, or compressed with zlib or bzip2.
// ADC, LZFSE and LZMA chunks are refused with a text naming them.
OpenResult openDmgImage(const std::string &path);

// A Nero image: the footer "NERO" (v1) or "NER5" (v2) at the end of the file,
// its chunk chain of cue sheets (CUES/CUEX), track layouts (DAOI/DAOX,
// ETNF/ETN2), sessions (SINF), CD-Text (CDTX) and medium type (MTYP).
OpenResult openNrgImage(const std::string &path);

// A CloneCD image: the .img of 2352-byte sectors with its .ccd sheet beside
// it (either may be named); without a .ccd the file is not CloneCD's.
OpenResult openCloneCdImage(const std::string &path);

// A dump of sectors without a sheet: 2048-byte sectors (one MODE1 track) or
// 2352-byte ones (MODE1 or MODE2 by the first sector's sync pattern and mode
// byte, else audio), decided by the file's size. Last in the list: it takes
// any file whose size is a whole number of sectors.
OpenResult openPlainImage(const std::string &path);

} // namespace corvanth::engine::image
