#pragma once
// The sectors of a virtual medium as a BlockSource: medium.data read with
// pread() (concurrent reads are safe), never beyond the recorded data, and
// failing on the byte ranges a fault plan marks unreadable.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/stream/blocksource.h"

namespace corvanth::engine {

class MediumBlockSource : public BlockSource {
public:
    // Null when the data file cannot be opened.
    static std::unique_ptr<MediumBlockSource> open(const std::string &dataPath, std::uint64_t blocks,
                                                   std::vector<std::pair<std::uint64_t, std::uint64_t>> unreadable);
    ~MediumBlockSource() override;

    bool readBlock(std::uint64_t lba, std::uint8_t *buf) override;
    bool readBlocks(std::uint64_t lba, std::uint32_t count, std::uint8_t *buf) override;
    std::uint64_t blockCount() const override { return m_blocks; }

private:
    MediumBlockSource(int fd, std::uint64_t blocks, std::vector<std::pair<std::uint64_t, std::uint64_t>> unreadable);
    bool unreadable(std::uint64_t offset, std::uint64_t length) const;

    int m_fd = -1;
    std::uint64_t m_blocks = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_unreadable;
};

} // namespace corvanth::engine
