#pragma once
// A BlockSource over an image file on the host (block 0 = byte 0 of the file,
// or firstLba for a file that holds a session starting later on the disc).
// Uses pread(), so concurrent readBlock() calls are safe.

#include <memory>
#include <string>

#include "engine/base/result.h"
#include "engine/stream/blocksource.h"

namespace corvanth::engine {

class FileBlockSource : public BlockSource {
public:
    ~FileBlockSource() override;
    static Result<std::unique_ptr<FileBlockSource>> open(const std::string &path, std::uint64_t firstLba = 0);

    bool readBlock(std::uint64_t lba, std::uint8_t *buf) override;
    bool readBlocks(std::uint64_t lba, std::uint32_t count, std::uint8_t *buf) override;
    std::uint64_t blockCount() const override { return m_firstLba + m_blocks; }

private:
    FileBlockSource(int fd, std::uint64_t blocks, std::uint64_t firstLba);
    int m_fd = -1;
    std::uint64_t m_blocks = 0;
    std::uint64_t m_firstLba = 0;
};

} // namespace corvanth::engine
