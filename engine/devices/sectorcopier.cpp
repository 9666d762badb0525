#include "engine/devices/sectorcopier.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "engine/devices/deviceerrors.h"

namespace corvanth::engine {

namespace {

// Sectors per acquire and write (1 MiB of image sectors): few system calls
// and buffer hand-offs per byte, and still fine steps for progress and pacing.
constexpr std::size_t kChunkSectors = 512;

// Direct writes are of whole pages at page offsets from page-aligned memory;
// that suits every block size a disk reports.
constexpr std::size_t kDirectAlignment = 4096;
// Sectors per direct write (4 MiB of image sectors): each one waits for the
// disk, so fewer, larger ones keep it busy. A multiple of every sector
// size's granule (2 image sectors, 256 whole CD sectors).
constexpr std::size_t kDirectChunkSectors = 2048;

bool writeAll(int fd, const uint8_t *data, std::size_t len, uint64_t offset)
{
    while (len > 0) {
        const ssize_t n = ::pwrite(fd, data, len, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        len -= std::size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

// Hands what was written to the disk in windows while the copy goes on. An
// image larger than the kernel's dirty-page limit otherwise sits in the page
// cache until the fdatasync at the end, which then waits for gigabytes the
// disk could have been writing all along. Only a hint: a pipe or /dev/null
// refuses it and nothing changes.
class EarlyWriteback {
public:
    EarlyWriteback(int fd, uint64_t start) : m_fd(fd), m_started(start) {}

    void written(uint64_t end)
    {
        while (m_usable && end - m_started >= kWindowBytes) {
            m_usable = ::sync_file_range(m_fd, off_t(m_started), off_t(kWindowBytes), SYNC_FILE_RANGE_WRITE) == 0;
            m_started += kWindowBytes;
        }
    }

private:
    static constexpr uint64_t kWindowBytes = 8u << 20;
    int m_fd;
    uint64_t m_started; // first byte not yet handed to the disk
    bool m_usable = true;
};

// Writes past the page cache while the file allows it. A file opened for
// direct I/O takes only aligned writes; the others (the last sectors of an
// odd-sized image, a stream that cannot align its runs) go through the page
// cache by turning direct I/O off for the one write. A file system that
// refuses direct writes altogether loses them for the rest of the copy.
class DirectWriter {
public:
    DirectWriter(int fd, std::size_t sectorSize) : m_fd(fd)
    {
        const int flags = ::fcntl(fd, F_GETFL);
        m_direct = flags >= 0 && (flags & O_DIRECT) != 0;
        // The fewest sectors that fill whole pages: 2 of 2048 bytes, 256 of 2352.
        m_granule = sectorSize > 0 ? kDirectAlignment / std::gcd(kDirectAlignment, sectorSize) : 0;
        if (m_direct && (m_granule == 0 || kChunkSectors % m_granule != 0 || kDirectChunkSectors % m_granule != 0))
            m_direct = !setDirect(false);
    }

    bool direct() const { return m_direct; }
    std::size_t granule() const { return m_granule; }

    bool write(const uint8_t *data, std::size_t len, uint64_t offset)
    {
        if (!m_direct)
            return writeAll(m_fd, data, len, offset);
        const bool aligned = reinterpret_cast<uintptr_t>(data) % kDirectAlignment == 0 &&
                             len % kDirectAlignment == 0 && offset % kDirectAlignment == 0;
        if (aligned) {
            ssize_t n;
            do
                n = ::pwrite(m_fd, data, len, off_t(offset));
            while (n < 0 && errno == EINTR);
            if (n == ssize_t(len))
                return true;
            if (n < 0 && errno != EINVAL)
                return false;
            if (n < 0) {
                // Refused as a whole: this file system does not write directly.
                m_direct = !setDirect(false);
                return !m_direct && writeAll(m_fd, data, len, offset);
            }
            data += n;
            len -= std::size_t(n);
            offset += uint64_t(n);
        }
        if (!setDirect(false))
            return false;
        const bool written = writeAll(m_fd, data, len, offset);
        const int writeErrno = errno;
        // Back to direct writes; the page cache still holds these bytes and
        // the final flush writes them.
        setDirect(true);
        errno = writeErrno;
        return written;
    }

private:
    bool setDirect(bool on)
    {
        const int flags = ::fcntl(m_fd, F_GETFL);
        return flags >= 0 && ::fcntl(m_fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
    }

    int m_fd;
    bool m_direct = false;
    std::size_t m_granule = 0;
};

} // namespace

CopyOutcome copySectors(SectorStream &stream, const CopyOptions &options, WriteObserver &observer)
{
    using Clock = std::chrono::steady_clock;
    CopyOutcome out;
    const uint64_t total = stream.size();
    const std::size_t sectorSize = stream.sectorSize();
    const uint64_t totalBytes = total * sectorSize;
    const uint64_t failAt = options.failPercent < 0 ? UINT64_MAX : total * uint64_t(options.failPercent) / 100;
    const auto started = Clock::now();
    EarlyWriteback writeback(options.fd, options.byteOffset);
    DirectWriter writer(options.fd, sectorSize);
    // A paced write keeps the fine steps: a slow drive shows its progress
    // and takes a stop between them.
    const std::size_t chunkSectors = writer.direct() && options.rateKBps <= 0 ? kDirectChunkSectors : kChunkSectors;

    observer.progress(0, totalBytes);
    while (out.sectorsWritten < total) {
        if (observer.canceled()) {
            stream.cancel();
            out.result = makeError(derr::Aborted, "Aborted by user");
            return out;
        }
        std::size_t want = std::size_t(std::min<uint64_t>(chunkSectors, total - out.sectorsWritten));
        if (out.sectorsWritten < failAt && out.sectorsWritten + want > failAt)
            want = std::size_t(failAt - out.sectorsWritten);
        if (out.sectorsWritten >= failAt) {
            stream.cancel();
            out.result = makeError(derr::WriteFailed, options.failText);
            return out;
        }
        // Written from where the stream holds the sectors: copying them out
        // first was a large part of the time on large files.
        const uint8_t *data = nullptr;
        const std::size_t got = writer.direct() ? stream.acquireAligned(data, want, writer.granule())
                                                : stream.acquire(data, want);
        if (got == 0) {
            if (stream.status() == SectorStream::Status::Canceled) {
                out.result = makeError(derr::Aborted, "Aborted by user");
            } else if (stream.status() == SectorStream::Status::Failed) {
                const int code = stream.errorCode() ? stream.errorCode() : derr::WriteFailed;
                out.result = makeError(code, stream.errorText().empty() ? "The image could not be built" : stream.errorText());
            } else {
                out.result = makeError(derr::Internal, "The image ended before its announced size");
            }
            return out;
        }
        const bool written = writer.write(data, got * sectorSize, options.byteOffset + out.sectorsWritten * sectorSize);
        const int writeErrno = errno;
        stream.release();
        if (!written) {
            stream.cancel();
            out.result = makeError(derr::WriteFailed, std::string("Write error: ") + std::strerror(writeErrno));
            return out;
        }
        out.sectorsWritten += got;
        writeback.written(options.byteOffset + out.sectorsWritten * sectorSize);
        if (options.rateKBps > 0) {
            // Sleep until the paced schedule has caught up with what was written.
            const double due = double(out.sectorsWritten * sectorSize) / (double(options.rateKBps) * 1024.0);
            const auto target = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due));
            while (Clock::now() < target && !observer.canceled())
                std::this_thread::sleep_for(std::min<Clock::duration>(target - Clock::now(), std::chrono::milliseconds(50)));
        }
        observer.progress(out.sectorsWritten * sectorSize, totalBytes);
    }
    if (options.failPercent >= 100) {
        out.result = makeError(derr::WriteFailed, options.failText);
        return out;
    }
    if (::fdatasync(options.fd) != 0 && errno != EINVAL) {
        out.result = makeError(derr::WriteFailed, std::string("Write error: ") + std::strerror(errno));
        return out;
    }
    return out;
}

} // namespace corvanth::engine
