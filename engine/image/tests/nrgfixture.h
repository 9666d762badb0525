#pragma once
// Nero images written from the format's description (no packaged tool
// writes them): the tracks' sectors, then per session a cue sheet (CUES in
// v1 with BCD MSF addresses, CUEX in v2 with LBAs), the tracks' layout
// (DAOI/DAOX for disc at once, ETNF/ETN2 for track at once) and SINF, then
// CDTX, MTYP, END! and the footer ("NERO" + 32-bit or "NER5" + 64-bit
// offset of the chain). Big-endian throughout, except the DAO chunk's
// repeated size, which Nero writes little-endian.

#include <cstdint>
#include <string>
#include <vector>

#include "imagebytes.h"

namespace corvanth::engine::image::test {

struct NrgTrack {
    std::uint8_t modeCode = 0x00; // 0x00 MODE1/2048, 0x07 audio, ...
    std::size_t sectorSize = 2048;
    int64_t pregap = 0;           // sectors held before index 1
    int64_t length = 0;           // sectors from index 1
    int session = 1;
    Bytes content;                // pregap + length sectors; generated from the address when empty
    int64_t start = 0;            // filled by buildNrg: LBA of index 1
};

struct NrgOptions {
    bool v2 = true;
    bool dao = true;
    Bytes cdText;                 // CDTX packs
    int64_t sessionGap = 11250;   // lead-out and lead-in between sessions
};

inline void putChunk(Bytes &chain, const char *id, const Bytes &body)
{
    chain.insert(chain.end(), id, id + 4);
    putBe(chain, body.size(), 4);
    append(chain, body);
}

inline std::uint8_t toBcd(int v) { return std::uint8_t((v / 10) * 16 + v % 10); }

inline void putCuePoint(Bytes &cue, bool v2, std::uint8_t control, int track, int index, int64_t lba)
{
    cue.push_back(control);
    cue.push_back(track == 0xAA ? 0xAA : toBcd(track));
    cue.push_back(toBcd(index));
    cue.push_back(0);
    if (v2) {
        putBe(cue, std::uint32_t(std::int32_t(lba)), 4);
        return;
    }
    const int64_t x = lba + 150;
    cue.push_back(0);
    cue.push_back(toBcd(int(x / 4500)));
    cue.push_back(toBcd(int(x / 75 % 60)));
    cue.push_back(toBcd(int(x % 75)));
}

// Places the tracks: fills each one's start and returns where each track's
// sectors begin in the file, and (last) where the chunk chain begins.
inline std::vector<std::uint64_t> layNrgTracks(std::vector<NrgTrack> &tracks, const NrgOptions &o = {})
{
    std::vector<std::uint64_t> offsets;
    std::uint64_t at = 0;
    int64_t cursor = -150;
    int session = 1;
    for (NrgTrack &t : tracks) {
        if (t.session != session) {
            cursor += o.sessionGap;
            session = t.session;
        }
        t.start = cursor + t.pregap;
        cursor = t.start + t.length;
        offsets.push_back(at);
        at += std::uint64_t(t.pregap + t.length) * t.sectorSize;
    }
    offsets.push_back(at);
    return offsets;
}

// The chunk chain and the footer that follow the tracks' sectors.
inline Bytes nrgChain(const std::vector<NrgTrack> &tracks, const std::vector<std::uint64_t> &offsets, const NrgOptions &o = {})
{
    Bytes chain;
    const int width = o.v2 ? 8 : 4;
    const int session = tracks.back().session;
    for (int s = 1; s <= session; ++s) {
        std::vector<std::size_t> in;
        for (std::size_t i = 0; i < tracks.size(); ++i)
            if (tracks[i].session == s)
                in.push_back(i);
        if (o.dao) {
            Bytes cue;
            const NrgTrack &first = tracks[in.front()];
            const std::uint8_t firstControl = first.modeCode == 0x07 || first.modeCode == 0x10 ? 0x01 : 0x41;
            putCuePoint(cue, o.v2, firstControl, 0, 0, first.start - first.pregap);
            for (std::size_t i : in) {
                const NrgTrack &t = tracks[i];
                const std::uint8_t control = t.modeCode == 0x07 || t.modeCode == 0x10 ? 0x01 : 0x41;
                putCuePoint(cue, o.v2, control, int(i) + 1, 0, t.start - t.pregap);
                putCuePoint(cue, o.v2, control, int(i) + 1, 1, t.start);
            }
            putCuePoint(cue, o.v2, 0x01, 0xAA, 1, tracks[in.back()].start + tracks[in.back()].length);
            putChunk(chain, o.v2 ? "CUEX" : "CUES", cue);

            Bytes dao;
            const std::size_t size = 22 + in.size() * (o.v2 ? 42 : 30);
            for (int i = 0; i < 4; ++i)
                dao.push_back(std::uint8_t(size >> (8 * i)));
            dao.insert(dao.end(), 14, 0);
            putBe(dao, 0, 2);
            dao.push_back(std::uint8_t(in.front() + 1));
            dao.push_back(std::uint8_t(in.back() + 1));
            for (std::size_t i : in) {
                const NrgTrack &t = tracks[i];
                dao.insert(dao.end(), 12, '0');
                putBe(dao, t.sectorSize, 2);
                dao.push_back(t.modeCode);
                dao.push_back(0);
                putBe(dao, 1, 2);
                putBe(dao, offsets[i], width);
                putBe(dao, offsets[i] + std::uint64_t(t.pregap) * t.sectorSize, width);
                putBe(dao, offsets[i + 1], width);
            }
            putChunk(chain, o.v2 ? "DAOX" : "DAOI", dao);
        } else {
            Bytes etn;
            for (std::size_t i : in) {
                const NrgTrack &t = tracks[i];
                putBe(etn, offsets[i], width);
                putBe(etn, offsets[i + 1] - offsets[i], width);
                putBe(etn, t.modeCode, 4);
                putBe(etn, std::uint32_t(std::int32_t(t.start)), 4);
                putBe(etn, 0, width);
            }
            putChunk(chain, o.v2 ? "ETN2" : "ETNF", etn);
        }
        Bytes sinf;
        putBe(sinf, in.size(), 4);
        putChunk(chain, "SINF", sinf);
    }
    if (!o.cdText.empty())
        putChunk(chain, "CDTX", o.cdText);
    Bytes mtyp;
    putBe(mtyp, 1, 4);
    putChunk(chain, "MTYP", mtyp);
    putChunk(chain, "END!", {});

    const std::uint64_t chainAt = offsets.back();
    const char *magic = o.v2 ? "NER5" : "NERO";
    chain.insert(chain.end(), magic, magic + 4);
    putBe(chain, chainAt, width);
    return chain;
}

// The whole image; fills each track's start.
inline Bytes buildNrg(std::vector<NrgTrack> &tracks, const NrgOptions &o = {})
{
    const std::vector<std::uint64_t> offsets = layNrgTracks(tracks, o);
    Bytes image;
    for (const NrgTrack &t : tracks)
        append(image, t.content.empty() ? sectorsOf(t.start - t.pregap, t.pregap + t.length, t.sectorSize) : t.content);
    append(image, nrgChain(tracks, offsets, o));
    return image;
}

} // namespace corvanth::engine::image::test
