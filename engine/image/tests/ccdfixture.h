#pragma once
// CloneCD images written from the format's description: the .img holds
// whole 2352-byte sectors from LBA 0 on (data sectors with sync, header and
// error correction), the .ccd sheet the table of contents ([Entry N] with
// Point 0xA0/0xA1/0xA2 and one per track) and the [TRACK N] sections.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/cd/rawsector.h"
#include "imagefixtures.h"

namespace corvanth::engine::image::test {

struct CcdTrack {
    int mode = 1;        // 0 audio, 1 MODE1, 2 MODE2
    int64_t pregap = 0;  // sectors of index 0 before index 1 (not for track 1)
    int64_t length = 0;  // sectors from index 1
    Bytes user;          // MODE1 user data (length * 2048); generated when empty
    int64_t start = 0;   // filled by writeCloneCd
};

// One sector of the .img at lba for a track of `mode`.
inline Bytes ccdSector(int mode, int64_t lba, const std::uint8_t *user2048)
{
    if (mode == 0)
        return sectorOf(lba, 2352);
    Bytes raw(2352);
    const Bytes generated = sectorOf(lba, 2048);
    if (mode == 1) {
        cd::buildMode1Sector(lba, user2048 ? user2048 : generated.data(), raw.data());
    } else {
        const std::uint8_t sub[4] = {0, 0, 8, 0};
        cd::buildMode2Form1Sector(lba, sub, user2048 ? user2048 : generated.data(), raw.data());
    }
    return raw;
}

// Writes base.img and base.ccd (one session); fills each track's start.
inline void writeCloneCd(const std::string &base, std::vector<CcdTrack> &tracks, const std::string &sheetExtension = ".ccd")
{
    Bytes img;
    int64_t lba = 0;
    for (CcdTrack &t : tracks) {
        for (int64_t i = 0; i < t.pregap; ++i, ++lba)
            append(img, ccdSector(t.mode, lba, nullptr));
        t.start = lba;
        for (int64_t i = 0; i < t.length; ++i, ++lba)
            append(img, ccdSector(t.mode, lba, t.user.empty() ? nullptr : t.user.data() + i * 2048));
    }
    writeFile(base + ".img", img);

    std::ofstream ccd(base + sheetExtension, std::ios::trunc);
    ccd << "[CloneCD]\nVersion=3\n[Disc]\nTocEntries=" << tracks.size() + 3
        << "\nSessions=1\nDataTracksScrambled=0\nCDTextLength=0\n[Session 1]\nPreGapMode=" << tracks[0].mode
        << "\nPreGapSubC=0\n";
    int entry = 0;
    const auto point = [&](int pointNo, int control, int64_t plba) {
        const int64_t x = plba + 150;
        ccd << "[Entry " << entry++ << "]\nSession=1\nPoint=0x" << std::hex << pointNo << std::dec << "\nADR=0x01\nControl=0x0"
            << control << "\nTrackNo=0\nAMin=0\nASec=0\nAFrame=0\nALBA=-150\nZero=0\nPMin=" << x / 4500 << "\nPSec="
            << x / 75 % 60 << "\nPFrame=" << x % 75 << "\nPLBA=" << plba << "\n";
    };
    const int firstControl = tracks.front().mode ? 4 : 0, lastControl = tracks.back().mode ? 4 : 0;
    point(0xa0, firstControl, 1 * 4500 - 150);
    point(0xa1, lastControl, int64_t(tracks.size()) * 4500 - 150);
    point(0xa2, lastControl, lba);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        point(int(i) + 1, tracks[i].mode ? 4 : 0, tracks[i].start);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        ccd << "[TRACK " << i + 1 << "]\nMODE=" << tracks[i].mode << "\n";
        if (tracks[i].pregap)
            ccd << "INDEX 0=" << tracks[i].start - tracks[i].pregap << "\n";
        ccd << "INDEX 1=" << tracks[i].start << "\n";
    }
}

} // namespace corvanth::engine::image::test
