#pragma once
// Test doubles for the engine's byte sources: a medium held in memory (which
// may start at a later LBA, as a later session does) and file contents given
// as a string.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/project/projecttree.h"
#include "engine/stream/blocksource.h"
#include "engine/stream/contentstream.h"

namespace corvanth::engine::fakes {

// Blocks firstLba .. firstLba + data.size() / 2048 - 1; anything else fails.
class MemoryMedium : public BlockSource {
public:
    explicit MemoryMedium(std::vector<std::uint8_t> d = {}, std::uint64_t firstLba = 0)
        : data(std::move(d)), m_first(firstLba)
    {
    }
    bool readBlock(std::uint64_t lba, std::uint8_t *buf) override
    {
        if (lba < m_first || lba >= blockCount())
            return false;
        std::memcpy(buf, data.data() + (lba - m_first) * 2048, 2048);
        return true;
    }
    std::uint64_t blockCount() const override { return m_first + data.size() / 2048; }
    std::vector<std::uint8_t> data;

private:
    std::uint64_t m_first;
};

// Reopening starts from the first byte again.
class StringContent : public ContentStream {
public:
    explicit StringContent(std::string s) : m_s(std::move(s)) {}
    Result<void> open() override
    {
        m_pos = 0;
        return {};
    }
    Result<std::size_t> read(std::uint8_t *buf, std::size_t len) override
    {
        const std::size_t n = std::min(len, m_s.size() - m_pos);
        std::memcpy(buf, m_s.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    std::uint64_t size() const override { return m_s.size(); }
    void close() override {}

private:
    std::string m_s;
    std::size_t m_pos = 0;
};

inline FileSource text(const std::string &s)
{
    FileSource f;
    f.size = s.size();
    f.content = [s] { return std::make_unique<StringContent>(s); };
    return f;
}

} // namespace corvanth::engine::fakes
