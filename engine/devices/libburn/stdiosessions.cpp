#include "engine/devices/libburn/stdiosessions.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace corvanth::engine::stdiosessions {

namespace {

// More sessions than any disc takes; the chain stops there.
constexpr std::size_t kMaxSessions = 99;

std::int64_t roundUp(std::int64_t lba) { return (lba + kHeadBlocks - 1) / kHeadBlocks * kHeadBlocks; }

} // namespace

std::uint64_t volumeBlocksAt(BlockSource &source, std::uint64_t lba)
{
    std::array<std::uint8_t, kBlockSize> pvd {};
    if (lba + 16 >= source.blockCount() || !source.readBlock(lba + 16, pvd.data()))
        return 0;
    if (pvd[0] != 1 || std::memcmp(pvd.data() + 1, "CD001", 5) != 0)
        return 0;
    return std::uint64_t(pvd[80]) | std::uint64_t(pvd[81]) << 8 | std::uint64_t(pvd[82]) << 16
        | std::uint64_t(pvd[83]) << 24;
}

Layout scan(BlockSource &source, std::uint64_t fileBlocks)
{
    Layout layout;
    const std::uint64_t headEnd = volumeBlocksAt(source, 0);
    if (headEnd == 0)
        return layout;
    if (volumeBlocksAt(source, kHeadBlocks) == 0) {
        layout.wholeImage = true;
        layout.sessions.push_back({0, std::int64_t(std::min(headEnd, fileBlocks))});
        return layout;
    }
    // The head's volume size is the end of the newest session.
    const std::int64_t end = std::int64_t(std::min(headEnd, fileBlocks));
    std::int64_t at = kHeadBlocks;
    while (at < end && layout.sessions.size() < kMaxSessions) {
        const std::int64_t blocks = std::int64_t(volumeBlocksAt(source, std::uint64_t(at)));
        if (blocks == 0)
            break;
        const std::int64_t sessionEnd = std::min(at + blocks, end);
        layout.sessions.push_back({at, sessionEnd - at});
        at = roundUp(sessionEnd);
    }
    return layout;
}

void setVolumeBlocks(std::uint8_t *descriptors, std::size_t count, std::uint32_t blocks)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t *d = descriptors + i * kBlockSize;
        if (std::memcmp(d + 1, "CD001", 5) != 0 || d[0] == 255)
            return;
        if (d[0] != 1 && d[0] != 2)
            continue;
        for (int b = 0; b < 4; ++b) {
            d[80 + b] = std::uint8_t(blocks >> (8 * b));
            d[87 - b] = std::uint8_t(blocks >> (8 * b));
        }
    }
}

std::string tableText(const Layout &layout)
{
    std::string text;
    for (const Span &s : layout.sessions)
        text += "session=" + std::to_string(s.start) + "," + std::to_string(s.size) + "\n";
    if (layout.closed)
        text += "closed=1\n";
    return text;
}

std::optional<Layout> parseTable(const std::string &text, std::uint64_t fileBlocks)
{
    // Far longer than the table of 99 sessions.
    if (text.size() > 8192)
        return std::nullopt;
    Layout layout;
    std::int64_t end = kHeadBlocks;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t eol = text.find('\n', at);
        if (eol == std::string::npos)
            eol = text.size();
        const std::string line = text.substr(at, eol - at);
        at = eol + 1;
        if (line.empty())
            continue;
        if (line == "closed=1") {
            layout.closed = true;
            continue;
        }
        unsigned long long start = 0, size = 0;
        char tail = 0;
        if (line.rfind("session=", 0) != 0 || line.size() > 40
            || std::sscanf(line.c_str() + 8, "%llu,%llu%c", &start, &size, &tail) != 2)
            return std::nullopt;
        if (layout.sessions.size() >= kMaxSessions || size == 0 || start < std::uint64_t(end)
            || start > fileBlocks || size > fileBlocks - start)
            return std::nullopt;
        layout.sessions.push_back({std::int64_t(start), std::int64_t(size)});
        end = std::int64_t(start + size);
    }
    return layout;
}

std::int64_t nextStart(const Layout &layout)
{
    if (layout.wholeImage)
        return -1;
    if (layout.sessions.empty())
        return kHeadBlocks;
    const Span &last = layout.sessions.back();
    return roundUp(last.start + last.size);
}

} // namespace corvanth::engine::stdiosessions
