/*
 * Streams a host file through positional reads, clipped to the size recorded when the stream was
 * made. open() closes any earlier descriptor and reopens the path, so a stream can be opened
 * again. read() is readAt() at the running offset m_done, which advances only on success. probe()
 * checks a path before a factory is built with its size, and each stream the factory returns
 * starts closed.
 */
#include "engine/stream/filecontentstream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvanth::engine {

FileContentStream::FileContentStream(std::string path, std::uint64_t size) : m_path(std::move(path)), m_size(size) {}

FileContentStream::~FileContentStream() { close(); }

Result<void> FileContentStream::open()
{
    close();
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return makeError(errc::ReadFailed, "cannot open " + m_path + ": " + std::strerror(errno));
    // The file is read once, front to back.
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_done = 0;
    return {};
}

Result<std::size_t> FileContentStream::read(std::uint8_t *buf, std::size_t len)
{
    auto n = readAt(buf, len, m_done);
    if (n)
        m_done += *n;
    return n;
}

Result<std::size_t> FileContentStream::readAt(std::uint8_t *buf, std::size_t len, std::uint64_t offset)
{
    if (m_fd < 0)
        return makeError(errc::ReadFailed, "read of a closed stream: " + m_path);
    if (offset >= m_size)
        return std::size_t(0);
    // Clips the read to the recorded size, so a file that has grown is read only up to its first
    // m_size bytes.
    if (len > m_size - offset)
        len = static_cast<std::size_t>(m_size - offset);
    for (;;) {
        const ssize_t n = ::pread(m_fd, buf, len, off_t(offset));
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return makeError(errc::ReadFailed, "cannot read " + m_path + ": " + std::strerror(errno));
        // pread returning 0 before the recorded size means the file has shrunk; this is reported
        // as an error instead of ending the stream short.
        if (n == 0)
            return makeError(errc::ReadFailed, "file became shorter while it was written: " + m_path);
        return static_cast<std::size_t>(n);
    }
}

void FileContentStream::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

Result<std::uint64_t> FileContentStream::probe(const std::string &path, struct stat *info)
{
    struct stat local {};
    // Without an info pointer, the stat result goes into a local struct.
    struct stat &st = info ? *info : local;
    if (::stat(path.c_str(), &st) != 0)
        return makeError(errc::ReadFailed, "cannot access " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return makeError(errc::ReadFailed, "not a regular file: " + path);
    if (::access(path.c_str(), R_OK) != 0)
        return makeError(errc::ReadFailed, "cannot read " + path + ": " + std::strerror(errno));
    return static_cast<std::uint64_t>(st.st_size);
}

ContentStreamFactory FileContentStream::factory(std::string path, std::uint64_t size)
{
    return [path = std::move(path), size]() { return std::make_unique<FileContentStream>(path, size); };
}

} // namespace corvanth::engine
