/*
 * Reads where a DVD's IFO files say the files of a VIDEO_TS folder lie. head reads a file's first
 * bytes, be32 and be16 read big-endian values from them, and recordedOffsets follows the video
 * manager's title table to each title set's IFO.
 */
#include "engine/fs/dvdvideo/ifolayout.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace corvanth::engine::dvdvideo {

namespace {

// The first `bytes` of a file, or less when it is shorter or unreadable.
std::vector<std::uint8_t> head(const ProjectNode *file, std::size_t bytes)
{
    std::vector<std::uint8_t> out;
    if (!file || file->isDir())
        return out;
    auto stream = file->openContent();
    if (!stream || !stream->open())
        return out;
    // Never more than the file's size; the loop takes short reads and stops at an error or end of
    // data, so the result may be shorter.
    out.resize(std::size_t(std::min<std::uint64_t>(bytes, file->size)));
    std::size_t have = 0;
    while (have < out.size()) {
        auto n = stream->read(out.data() + have, out.size() - have);
        if (!n || *n == 0)
            break;
        have += *n;
    }
    stream->close();
    out.resize(have);
    return out;
}

std::uint32_t be32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    // A read past the end gives 0, which the callers treat as an absent offset or an empty table.
    if (at + 4 > b.size())
        return 0;
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

std::uint16_t be16(const std::vector<std::uint8_t> &b, std::size_t at)
{
    if (at + 2 > b.size())
        return 0;
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}

bool hasId(const std::vector<std::uint8_t> &b, const char *id)
{
    return b.size() >= 12 && std::string(b.begin(), b.begin() + 12) == id;
}

std::string vtsName(int set, const char *rest)
{
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d_%s", set, rest);
    return name;
}

} // namespace

std::map<std::string, std::uint64_t> recordedOffsets(const ProjectNode &videoFolder)
{
    std::map<std::string, std::uint64_t> at;
    // The title search table may lie anywhere in the IFO; IFOs are small.
    const std::vector<std::uint8_t> vmg = head(videoFolder.child("VIDEO_TS.IFO"), 1 << 20);
    if (!hasId(vmg, "DVDVIDEO-VMG"))
        return at;
    at["VIDEO_TS.IFO"] = 0;
    const std::uint32_t vmgLast = be32(vmg, 0x0C);
    const std::uint32_t ifoLast = be32(vmg, 0x1C);
    if (const std::uint32_t menu = be32(vmg, 0xC0); menu != 0)
        at["VIDEO_TS.VOB"] = menu;
    // The backup's offset is the difference of the two header fields: 200 and 150 give
    // VIDEO_TS.BUP at sector 50.
    if (vmgLast > ifoLast)
        at["VIDEO_TS.BUP"] = vmgLast - ifoLast;

    // The table's sector number scaled to bytes; a table past the 1 MiB read gives 0 titles.
    // Entries are 12 bytes each from 8 bytes in, with the set number at byte 6 and its start
    // sector at byte 8.
    const std::size_t srpt = std::size_t(be32(vmg, 0xC4)) * 2048;
    const int titles = be16(vmg, srpt);
    for (int t = 0; t < titles; ++t) {
        const std::size_t entry = srpt + 8 + std::size_t(t) * 12;
        if (entry + 12 > vmg.size())
            break;
        const int set = vmg[entry + 6];
        const std::uint32_t start = be32(vmg, entry + 8);
        // Several titles can share one set; the first entry's start is kept. Sets outside 1 to 99
        // have no two-digit name.
        if (set < 1 || set > 99 || at.count(vtsName(set, "0.IFO")))
            continue;
        at[vtsName(set, "0.IFO")] = start;
        const std::vector<std::uint8_t> vts = head(videoFolder.child(vtsName(set, "0.IFO")), 2048);
        if (!hasId(vts, "DVDVIDEO-VTS"))
            continue;
        const std::uint32_t vtsLast = be32(vts, 0x0C);
        const std::uint32_t vtsIfoLast = be32(vts, 0x1C);
        // Title set offsets count from the set's own IFO, so start is added: start 1000 plus menu
        // 20 puts VTS_nn_0.VOB at 1020.
        if (const std::uint32_t menu = be32(vts, 0xC0); menu != 0)
            at[vtsName(set, "0.VOB")] = start + std::uint64_t(menu);
        if (const std::uint32_t title = be32(vts, 0xC4); title != 0)
            at[vtsName(set, "1.VOB")] = start + std::uint64_t(title);
        if (vtsLast > vtsIfoLast)
            at[vtsName(set, "0.BUP")] = start + std::uint64_t(vtsLast - vtsIfoLast);
    }
    return at;
}

} // namespace corvanth::engine::dvdvideo
