/*
 * Delivers an image file sector by sector on the caller's thread. open() accepts only a non-empty
 * regular file, and the constructor rounds the byte size up to whole sectors. Each read() advances
 * m_next, and when it reaches m_sectors the status becomes Finished. cancel() or a read failure
 * also moves the status off Running, after which read() returns 0.
 */
#include "engine/stream/filesectorstream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/wholeio.h"

namespace corvanth::engine {

Result<std::unique_ptr<FileSectorStream>> FileSectorStream::open(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return makeError(errc::ReadFailed, "Cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return makeError(errc::ReadFailed, path + " is not a regular file");
    }
    if (st.st_size <= 0) {
        ::close(fd);
        return makeError(errc::ReadFailed, path + " is empty");
    }
    return std::unique_ptr<FileSectorStream>(new FileSectorStream(fd, std::uint64_t(st.st_size)));
}

FileSectorStream::FileSectorStream(int fd, std::uint64_t bytes)
    : m_fd(fd), m_bytes(bytes), m_sectors((bytes + kSectorSize - 1) / kSectorSize)
{
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

FileSectorStream::~FileSectorStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t FileSectorStream::read(std::uint8_t *buf, std::size_t maxSectors)
{
    if (m_status.load() != Status::Running || maxSectors == 0)
        return 0;
    const std::uint64_t count = std::min<std::uint64_t>(maxSectors, m_sectors - m_next);
    const std::uint64_t offset = m_next * kSectorSize;
    // Only the last sector can be partial. For example, 5000 bytes make 3 sectors, and reading all
    // 3 wants 5000 bytes and zero-fills the remaining 1144.
    const std::uint64_t want = std::min<std::uint64_t>(count * kSectorSize, m_bytes - offset);
    if (readAll(m_fd, buf, std::size_t(want), offset) < want) {
        m_error = errno != 0 ? std::string("Cannot read the image file: ") + std::strerror(errno)
                             : std::string("The image file became shorter while it was written");
        m_errorCode = errc::ReadFailed;
        m_status = Status::Failed;
        return 0;
    }
    std::memset(buf + want, 0, std::size_t(count * kSectorSize - want));
    m_next += count;
    if (m_next == m_sectors) {
        Status running = Status::Running;
        // compare_exchange leaves a Canceled status set by another thread in place instead of
        // overwriting it with Finished.
        m_status.compare_exchange_strong(running, Status::Finished);
    }
    return std::size_t(count);
}

void FileSectorStream::cancel()
{
    Status running = Status::Running;
    // Only a Running stream becomes Canceled; a Finished or Failed status stays as it is.
    m_status.compare_exchange_strong(running, Status::Canceled);
}

} // namespace corvanth::engine
