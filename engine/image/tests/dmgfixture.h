#pragma once
// DMG (UDIF) images written from the format's description, for the reader's
// tests and for burns of DMG images: chunks of every kind in "mish" blocks,
// the property list that holds them, the "koly" trailer.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <bzlib.h>
#include <zlib.h>

#include "engine/image/tests/imagefixtures.h"

namespace corvanth::engine::image::test {

enum DmgChunkType : std::uint32_t { Zero = 0, Raw = 1, Ignore = 2, Adc = 0x80000004, Zlib = 0x80000005, Bzip2 = 0x80000006,
                       Lzfse = 0x80000007, Comment = 0x7FFFFFFE, End = 0xFFFFFFFF };

inline void putBe(Bytes &b, std::size_t at, std::uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        b[at + std::size_t(i)] = std::uint8_t(v);
}

inline std::string base64(const Bytes &in)
{
    static const char *abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0)
                              | (i + 2 < in.size() ? in[i + 2] : 0);
        out += abc[v >> 18 & 63];
        out += abc[v >> 12 & 63];
        out += i + 1 < in.size() ? abc[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? abc[v & 63] : '=';
        if (out.size() % 53 == 52)
            out += "\n\t\t\t";
    }
    return out;
}

inline Bytes packed(std::uint32_t type, const Bytes &content)
{
    if (type == Zlib) {
        uLongf size = compressBound(uLong(content.size()));
        Bytes out(size);
        EXPECT_EQ(compress(out.data(), &size, content.data(), uLong(content.size())), Z_OK);
        out.resize(size);
        return out;
    }
    if (type == Bzip2) {
        unsigned size = unsigned(content.size() + content.size() / 100 + 600);
        Bytes out(size);
        Bytes in = content;
        EXPECT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char *>(out.data()), &size,
                                           reinterpret_cast<char *>(in.data()), unsigned(in.size()), 9, 0, 0),
                  BZ_OK);
        out.resize(size);
        return out;
    }
    return type == Zero || type == Ignore ? Bytes() : content;
}

struct Chunk {
    std::uint32_t type;
    Bytes content; // what the disc holds there, 512-byte sectors
};

// One "mish" block of chunks from disc sector `first` on, whose stored bytes
// go to `fork` after `dataOffset` bytes of the fork that hold nothing of it.
inline Bytes mishBlock(const std::vector<Chunk> &chunks, std::uint64_t first, Bytes &fork, std::uint64_t dataOffset)
{
    Bytes mish(204 + 40 * (chunks.size() + 1), 0);
    std::memcpy(mish.data(), "mish", 4);
    putBe(mish, 4, 1, 4);
    putBe(mish, 8, first, 8);
    putBe(mish, 24, dataOffset, 8);
    putBe(mish, 200, chunks.size() + 1, 4);
    std::uint64_t sector = 0;
    for (std::size_t i = 0; i <= chunks.size(); ++i) {
        const std::size_t at = 204 + 40 * i;
        if (i == chunks.size()) {
            putBe(mish, at, End, 4);
            putBe(mish, at + 8, sector, 8);
            break;
        }
        const Chunk &c = chunks[i];
        const Bytes stored = packed(c.type, c.content);
        const std::uint64_t sectors = c.type == Comment ? 0 : c.content.size() / 512;
        putBe(mish, at, c.type, 4);
        putBe(mish, at + 8, sector, 8);
        putBe(mish, at + 16, sectors, 8);
        putBe(mish, at + 24, fork.size() - dataOffset, 8);
        putBe(mish, at + 32, stored.size(), 8);
        append(fork, stored);
        sector += sectors;
    }
    putBe(mish, 16, sector, 8);
    return mish;
}

// A UDIF image of blocks of chunks: the data fork, the property list, the
// "koly" trailer. The fork begins with bytes no chunk names, so a reader that
// misplaces chunks shows; with `blockOffset` the first block's chunks count
// from there (the block's data offset), else from the fork's start. Blocks
// follow each other on the disc unless `starts` says where each begins.
inline Bytes makeDmg(const std::vector<std::vector<Chunk>> &blocks, bool blockOffset = false,
              const std::vector<std::uint64_t> &starts = {})
{
    Bytes fork(100, 0xEE);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "\t<key>resource-fork</key>\n\t<dict>\n\t\t<key>blkx</key>\n\t\t<array>\n";
    std::uint64_t first = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::uint64_t dataOffset = b == 0 && blockOffset ? 100 : 0;
        if (b < starts.size())
            first = starts[b];
        const Bytes mish = mishBlock(blocks[b], first, fork, dataOffset);
        for (const Chunk &c : blocks[b])
            first += c.type == Comment ? 0 : c.content.size() / 512;
        xml += "\t\t\t<dict>\n\t\t\t\t<key>Attributes</key>\n\t\t\t\t<string>0x0050</string>\n"
               "\t\t\t\t<key>Data</key>\n\t\t\t\t<data>\n\t\t\t" + base64(mish) + "\n\t\t\t\t</data>\n"
               "\t\t\t\t<key>Name</key>\n\t\t\t\t<string>part " + std::to_string(b) + "</string>\n\t\t\t</dict>\n";
    }
    xml += "\t\t</array>\n\t</dict>\n</dict>\n</plist>\n";
    Bytes dmg = fork;
    dmg.insert(dmg.end(), xml.begin(), xml.end());
    Bytes koly(512, 0);
    std::memcpy(koly.data(), "koly", 4);
    putBe(koly, 4, 4, 4);
    putBe(koly, 8, 512, 4);
    putBe(koly, 12, 1, 4);
    putBe(koly, 32, fork.size(), 8);
    putBe(koly, 60, 1, 4);
    putBe(koly, 216, fork.size(), 8);
    putBe(koly, 224, xml.size(), 8);
    putBe(koly, 488, 1, 4);
    putBe(koly, 492, first, 8);
    append(dmg, koly);
    return dmg;
}

// A disc as a DMG of `chunkSectors`-sector chunks, stored by turns raw, with
// zlib and with bzip2; chunks of zeros as zero chunks.
inline Bytes dmgOf(const Bytes &disc, std::size_t chunkSectors = 64)
{
    std::vector<Chunk> chunks;
    const std::uint32_t kinds[] = {Raw, Zlib, Bzip2};
    const std::size_t step = chunkSectors * 512;
    for (std::size_t at = 0; at < disc.size(); at += step) {
        Bytes part(disc.begin() + std::ptrdiff_t(at), disc.begin() + std::ptrdiff_t(std::min(disc.size(), at + step)));
        part.resize((part.size() + 511) / 512 * 512, 0);
        const bool zeros = std::all_of(part.begin(), part.end(), [](std::uint8_t b) { return b == 0; });
        chunks.push_back({zeros ? std::uint32_t(Zero) : kinds[chunks.size() % 3], part});
    }
    return makeDmg({chunks});
}

} // namespace corvanth::engine::image::test
