#pragma once
// Writes to a file past the page cache while the file allows it. A file
// opened for direct I/O takes only whole pages at page offsets from
// page-aligned memory; whatever of a write does not fit that (the odd head
// and tail of a run, a buffer that lies across pages unlike the file) goes
// through the page cache by turning direct I/O off for that piece. A file
// system that refuses direct writes altogether loses them for the rest of
// the writer's life. One thread at a time; the descriptor stays the caller's.

#include <cstddef>
#include <cstdint>

namespace corvanth::engine {

// Opens (creating, mode 0644) `path` for writing past the page cache, or
// through it where the file system refuses direct I/O; `flags` are added
// to O_WRONLY | O_CREAT | O_CLOEXEC. -1 with errno set on failure.
int openForDirectWrite(const char *path, int flags = 0);

class DirectWriter {
public:
    // Direct writes are of whole pages at page offsets from page-aligned
    // memory; that suits every block size a disk reports.
    static constexpr std::size_t kAlignment = 4096;

    // Writes directly when fd was opened with O_DIRECT.
    explicit DirectWriter(int fd);

    bool direct() const { return m_direct; }
    // For a caller whose runs can never be aligned: all later writes go
    // through the page cache.
    void stopDirect();
    // All of data at offset; false with errno set on failure. Bytes that lie
    // on the same page offsets in memory as in the file go past the cache.
    bool write(const std::uint8_t *data, std::size_t len, std::uint64_t offset);

private:
    bool setDirect(bool on);
    bool writeCached(const std::uint8_t *data, std::size_t len, std::uint64_t offset);

    int m_fd;
    bool m_direct = false;
};

} // namespace corvanth::engine
