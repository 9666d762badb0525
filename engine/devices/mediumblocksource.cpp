/*
 * Serves fixed-size blocks from a descriptor opened once, read-only. Each request is checked
 * against the block count and the unreadable byte ranges before it is read, and whatever the file
 * itself does not hold comes back as zeros.
 */
#include "engine/devices/mediumblocksource.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/wholeio.h"

namespace corvanth::engine {

std::unique_ptr<MediumBlockSource> MediumBlockSource::open(const std::string &dataPath, std::uint64_t blocks,
                                                           std::vector<std::pair<std::uint64_t, std::uint64_t>> unreadable)
{
    // A failed open yields null instead of an object; O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int fd = ::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<MediumBlockSource>(new MediumBlockSource(fd, blocks, std::move(unreadable)));
}

MediumBlockSource::MediumBlockSource(int fd, std::uint64_t blocks,
                                     std::vector<std::pair<std::uint64_t, std::uint64_t>> unreadable)
    : m_fd(fd), m_blocks(blocks), m_unreadable(std::move(unreadable))
{
}

MediumBlockSource::~MediumBlockSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool MediumBlockSource::unreadable(std::uint64_t offset, std::uint64_t length) const
{
    // Ranges are inclusive byte pairs, and a request overlaps one when it starts at or before the
    // range's end and ends at or after its start. Offset 2048 with length 2048 ends at 4095, so it
    // meets the range 4000 to 5000. Length is never zero here, which would wrap last.
    const std::uint64_t last = offset + length - 1;
    for (const auto &[from, to] : m_unreadable)
        if (offset <= to && last >= from)
            return true;
    return false;
}

bool MediumBlockSource::readBlock(std::uint64_t lba, std::uint8_t *buf)
{
    return readBlocks(lba, 1, buf);
}

bool MediumBlockSource::readBlocks(std::uint64_t lba, std::uint32_t count, std::uint8_t *buf)
{
    if (count == 0)
        return true;
    // Comparing count with m_blocks - lba, rather than lba + count with m_blocks, cannot overflow.
    if (lba >= m_blocks || count > m_blocks - lba)
        return false;
    const std::uint64_t offset = lba * kBlockSize;
    const std::size_t length = std::size_t(count) * kBlockSize;
    if (unreadable(offset, length))
        return false;
    const std::size_t done = readAll(m_fd, buf, length, offset);
    // A short read fails only when errno is set; otherwise the missing tail is taken as unwritten
    // space.
    if (done < length && errno != 0)
        return false;
    // Sectors recorded but beyond the sparse file's end read as zeros.
    std::memset(buf + done, 0, length - done);
    return true;
}

} // namespace corvanth::engine
