/*
 * Loops pread and pwrite at explicit offsets until the whole range has moved, retrying EINTR, so
 * the descriptor's own offset never changes.
 */
#include "engine/base/wholeio.h"

#include <cerrno>

#include <unistd.h>

namespace corvanth::engine {

std::size_t readAll(int fd, std::uint8_t *data, std::size_t len, std::uint64_t offset)
{
    std::size_t got = 0;
    while (got < len) {
        const ssize_t n = ::pread(fd, data + got, len - got, off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return got;
        if (n == 0) {
            // Clearing errno tells a short count at end of file apart from a failed read, where
            // pread has set errno.
            errno = 0;
            return got;
        }
        got += std::size_t(n);
    }
    return got;
}

bool writeAll(int fd, const std::uint8_t *data, std::size_t len, std::uint64_t offset)
{
    while (len > 0) {
        const ssize_t n = ::pwrite(fd, data, len, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        len -= std::size_t(n);
        offset += std::uint64_t(n);
    }
    return true;
}

} // namespace corvanth::engine
