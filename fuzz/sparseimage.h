#pragma once
// The reader targets' input: a medium given by its non-zero blocks, so that
// a mutation lands in a descriptor or a directory rather than in the zeros
// of a mostly empty image, and a seed of a 600 KB UDF image stays small.
//
//   u32 LE   blocks on the medium (capped; what is not given reads as zeros)
//   then repeated: u32 LE block number, 2048 bytes of the block (a short
//   last block is padded with zeros)

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/stream/blocksource.h"

namespace fuzz {

// Larger than any test image, small enough that a claim of the whole medium
// stays quick to refuse or to walk.
inline constexpr std::uint32_t kMaxBlocks = 1u << 20;

inline std::uint32_t le32(const std::uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

class SparseMedium : public corvanth::engine::BlockSource {
public:
    SparseMedium(const std::uint8_t *data, std::size_t size)
    {
        if (size < 4)
            return;
        m_blocks = std::min(le32(data), kMaxBlocks);
        for (std::size_t at = 4; at + 4 < size; at += 4 + corvanth::engine::kBlockSize) {
            const std::uint32_t lba = le32(data + at);
            const std::size_t n = std::min<std::size_t>(corvanth::engine::kBlockSize, size - at - 4);
            std::vector<std::uint8_t> &b = m_data[lba];
            b.assign(corvanth::engine::kBlockSize, 0);
            std::memcpy(b.data(), data + at + 4, n);
        }
    }
    bool readBlock(std::uint64_t lba, std::uint8_t *buf) override
    {
        if (lba >= m_blocks)
            return false;
        const auto it = m_data.find(std::uint32_t(lba));
        if (it == m_data.end())
            std::memset(buf, 0, corvanth::engine::kBlockSize);
        else
            std::memcpy(buf, it->second.data(), corvanth::engine::kBlockSize);
        return true;
    }
    std::uint64_t blockCount() const override { return m_blocks; }

private:
    std::uint64_t m_blocks = 0;
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_data;
};

// The sparse form of a whole image, on a medium of `claimed` blocks when
// that is more than the image holds.
inline std::string sparseFromImage(const std::string &image, std::uint32_t claimed = 0)
{
    auto put32 = [](std::string &s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char(v >> (8 * i));
    };
    std::string out;
    const std::size_t blocks = (image.size() + corvanth::engine::kBlockSize - 1) / corvanth::engine::kBlockSize;
    put32(out, std::max(std::uint32_t(blocks), claimed));
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::string block = image.substr(b * corvanth::engine::kBlockSize, corvanth::engine::kBlockSize);
        if (block.find_first_not_of('\0') == std::string::npos)
            continue;
        put32(out, std::uint32_t(b));
        out += block;
        out.append(corvanth::engine::kBlockSize - block.size(), '\0');
    }
    return out;
}

} // namespace fuzz
