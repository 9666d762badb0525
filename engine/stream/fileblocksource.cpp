/*
 * Serves the blocks of an image file that open() opens read-only. The block count comes from the
 * file size, rounded down, so a trailing partial block cannot be read. Block numbers are shifted
 * by firstLba, so lba firstLba maps to byte 0 of the file. readBlock() is a one-block
 * readBlocks(), and the destructor closes the descriptor.
 */
#include "engine/stream/fileblocksource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/wholeio.h"

namespace corvanth::engine {

FileBlockSource::FileBlockSource(int fd, std::uint64_t blocks, std::uint64_t firstLba)
    : m_fd(fd), m_blocks(blocks), m_firstLba(firstLba)
{
}

FileBlockSource::~FileBlockSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<std::unique_ptr<FileBlockSource>> FileBlockSource::open(const std::string &path, std::uint64_t firstLba)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return makeError(errc::ReadFailed, "cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return makeError(errc::ReadFailed, "cannot stat " + path);
    }
    const std::uint64_t blocks = static_cast<std::uint64_t>(st.st_size) / kBlockSize;
    return std::unique_ptr<FileBlockSource>(new FileBlockSource(fd, blocks, firstLba));
}

bool FileBlockSource::readBlock(std::uint64_t lba, std::uint8_t *buf) { return readBlocks(lba, 1, buf); }

bool FileBlockSource::readBlocks(std::uint64_t lba, std::uint32_t count, std::uint8_t *buf)
{
    // Rejects blocks before firstLba or past the file. For example, firstLba 100 with 50 blocks
    // accepts lba 100 through 149.
    if (lba < m_firstLba || lba + count > m_firstLba + m_blocks)
        return false;
    const std::size_t want = std::size_t(count) * kBlockSize;
    // Success needs every requested byte; a short read counts as a failure.
    return readAll(m_fd, buf, want, (lba - m_firstLba) * kBlockSize) == want;
}

} // namespace corvanth::engine
