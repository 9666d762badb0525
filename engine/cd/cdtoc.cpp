/*
 * Persists a CdToc as "cd." keys of a KeyValueFile and rebuilds it from them. store() writes the
 * CD-Text packs as one lowercase hex string and each track as six numbers, with optional index and
 * ISRC keys. restore() fills a local table, checks every value against fixed bounds, and assigns
 * the table to `out` only when all of it passes, so a failed restore leaves `out` unchanged.
 */
#include "engine/cd/cdtoc.h"

#include "engine/base/keyvaluefile.h"

namespace corvanth::engine::cd {

namespace {

// Bound for track positions and lengths in restore(): twice 100 minutes of frames, counted with
// kFramesPerSecond.
constexpr int64_t kMaxSectors = 100 * 60 * kFramesPerSecond * 2; // far beyond any CD
constexpr char kHex[] = "0123456789abcdef";

std::string trackKey(int n) { return "cd.track." + std::to_string(n); }

// Only lowercase digits count, as kHex writes them; an uppercase digit gives -1 and fails
// restore().
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool inRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

} // namespace

const Track *CdToc::track(int number) const
{
    for (const Track &t : tracks)
        if (t.number == number)
            return &t;
    return nullptr;
}

void CdToc::store(KeyValueFile &kv) const
{
    if (!mcn.empty())
        kv.set("cd.mcn", mcn);
    if (!cdText.empty()) {
        std::string hex;
        for (const CdTextPack &p : cdText)
            for (std::uint8_t b : p) {
                hex += kHex[b >> 4];
                hex += kHex[b & 15];
            }
        kv.set("cd.text", hex);
    }
    for (const auto &[session, method] : methods)
        kv.set("cd.method." + std::to_string(session), int64_t(method));
    for (const Track &t : tracks) {
        const int64_t flags = (t.flags.copyPermitted ? 1 : 0) | (t.flags.preEmphasis ? 2 : 0) | (t.flags.fourChannel ? 4 : 0);
        kv.setNumbers(trackKey(t.number), {int64_t(t.mode), t.start, t.pregap, t.length, t.postgap, flags});
        if (!t.indexes.empty())
            kv.setNumbers(trackKey(t.number) + ".indexes", t.indexes);
        if (!t.isrc.empty())
            kv.set(trackKey(t.number) + ".isrc", t.isrc);
    }
}

bool CdToc::restore(const KeyValueFile &kv, CdToc &out)
{
    CdToc toc;
    toc.mcn = kv.text("cd.mcn");
    if (!toc.mcn.empty() && !validMcn(toc.mcn))
        return false;
    const std::string hex = kv.text("cd.text");
    // Empty text passes with no packs; otherwise the text must hold whole packs only, and at most
    // eight blocks of kMaxPacksPerBlock.
    if (hex.size() % 36 != 0 || hex.size() > 36 * 8 * kMaxPacksPerBlock)
        return false;
    for (std::size_t i = 0; i < hex.size(); i += 36) {
        CdTextPack p;
        for (std::size_t b = 0; b < 18; ++b) {
            const int hi = hexValue(hex[i + 2 * b]), lo = hexValue(hex[i + 2 * b + 1]);
            if (hi < 0 || lo < 0)
                return false;
            p[b] = std::uint8_t(hi << 4 | lo);
        }
        toc.cdText.push_back(p);
    }
    // Keys numbered above kMaxTracks are never read.
    for (int s = 1; s <= kMaxTracks; ++s) {
        const std::string key = "cd.method." + std::to_string(s);
        if (!kv.has(key))
            continue;
        const int64_t m = kv.number(key, -1);
        if (!inRange(m, 0, 2))
            return false;
        toc.methods[s] = WriteMethod(m);
    }
    for (int n = 1; n <= kMaxTracks; ++n) {
        if (!kv.has(trackKey(n)))
            continue;
        const auto v = kv.numbers(trackKey(n));
        // Fields come in store() order; only start may be negative, down to -kLeadInPregap, and
        // length is at least 1.
        if (v.size() != 6 || !inRange(v[0], 0, 4) || !inRange(v[1], -kLeadInPregap, kMaxSectors)
            || !inRange(v[2], 0, kMaxSectors) || !inRange(v[3], 1, kMaxSectors) || !inRange(v[4], 0, kMaxSectors)
            || !inRange(v[5], 0, 7))
            return false;
        Track t;
        t.number = n;
        t.mode = TrackMode(v[0]);
        t.start = v[1];
        t.pregap = v[2];
        t.length = v[3];
        t.postgap = v[4];
        t.flags = TrackFlags{(v[5] & 1) != 0, (v[5] & 2) != 0, (v[5] & 4) != 0};
        if (kv.has(trackKey(n) + ".indexes")) {
            t.indexes = kv.numbers(trackKey(n) + ".indexes");
            if (t.indexes.size() > 98)
                return false;
            // Indexes are offsets from the track start, strictly ascending, above 0 and below
            // length: with length 300, {75, 150} passes, while {0} and {150, 150} fail.
            int64_t previous = 0;
            for (int64_t index : t.indexes) {
                if (index <= previous || index >= t.length)
                    return false;
                previous = index;
            }
        }
        t.isrc = kv.text(trackKey(n) + ".isrc");
        if (!t.isrc.empty() && !validIsrc(t.isrc))
            return false;
        // Looping by number keeps tracks ascending, whatever order the file lists them in.
        toc.tracks.push_back(std::move(t));
    }
    out = std::move(toc);
    return true;
}

} // namespace corvanth::engine::cd
