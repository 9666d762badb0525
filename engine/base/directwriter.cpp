#include "engine/base/directwriter.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/wholeio.h"

namespace corvanth::engine {

int openForDirectWrite(const char *path, int flags)
{
    const int base = O_WRONLY | O_CREAT | O_CLOEXEC | flags;
    const int fd = ::open(path, base | O_DIRECT, 0644);
    if (fd < 0 && errno == EINVAL)
        return ::open(path, base, 0644);
    return fd;
}

DirectWriter::DirectWriter(int fd) : m_fd(fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    m_direct = flags >= 0 && (flags & O_DIRECT) != 0;
}

void DirectWriter::stopDirect()
{
    if (m_direct)
        m_direct = !setDirect(false);
}

bool DirectWriter::setDirect(bool on)
{
    const int flags = ::fcntl(m_fd, F_GETFL);
    return flags >= 0 && ::fcntl(m_fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

bool DirectWriter::writeCached(const std::uint8_t *data, std::size_t len, std::uint64_t offset)
{
    if (!setDirect(false))
        return false;
    const bool written = writeAll(m_fd, data, len, offset);
    const int writeErrno = errno;
    // Back to direct writes; the page cache still holds these bytes and the
    // next flush of the file writes them.
    setDirect(true);
    errno = writeErrno;
    return written;
}

bool DirectWriter::write(const std::uint8_t *data, std::size_t len, std::uint64_t offset)
{
    if (!m_direct)
        return writeAll(m_fd, data, len, offset);
    // The whole pages in the middle: memory and file must be on the same
    // offset within a page, or no byte can go directly.
    const std::size_t skew = std::size_t(offset % kAlignment);
    std::size_t head = 0, body = 0;
    if (reinterpret_cast<std::uintptr_t>(data) % kAlignment == skew) {
        head = skew == 0 ? 0 : std::min(len, kAlignment - skew);
        body = (len - head) / kAlignment * kAlignment;
    }
    if (body == 0)
        return writeCached(data, len, offset);
    if (head > 0 && !writeCached(data, head, offset))
        return false;
    data += head;
    len -= head;
    offset += head;
    ssize_t n;
    do
        n = ::pwrite(m_fd, data, body, off_t(offset));
    while (n < 0 && errno == EINTR);
    if (n < 0 && errno != EINVAL)
        return false;
    if (n < 0) {
        // Refused as a whole: this file system does not write directly.
        m_direct = !setDirect(false);
        return !m_direct && writeAll(m_fd, data, len, offset);
    }
    data += n;
    len -= std::size_t(n);
    offset += std::uint64_t(n);
    return len == 0 || writeCached(data, len, offset);
}

} // namespace corvanth::engine
