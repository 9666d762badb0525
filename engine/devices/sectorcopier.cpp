#include "engine/devices/sectorcopier.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/directwriter.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/writehooks.h"

namespace corvanth::engine {

namespace {

// Sectors per acquire and write (1 MiB of image sectors): few system calls
// and buffer hand-offs per byte, and still fine steps for progress and pacing.
constexpr std::size_t kChunkSectors = 512;

// Sectors per direct write (4 MiB of image sectors): each one waits for the
// disk, so fewer, larger ones keep it busy. A multiple of every sector
// size's granule (2 image sectors, 256 whole CD sectors).
constexpr std::size_t kDirectChunkSectors = 2048;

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
    DirectWriter writer(options.fd);
    // The fewest sectors that fill whole pages: 2 of 2048 bytes, 256 of 2352.
    const std::size_t granule = sectorSize > 0 ? DirectWriter::kAlignment / std::gcd(DirectWriter::kAlignment, sectorSize) : 0;
    if (granule == 0 || kChunkSectors % granule != 0 || kDirectChunkSectors % granule != 0)
        writer.stopDirect();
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
        const std::size_t got = writer.direct() ? stream.acquireAligned(data, want, granule)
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
        runWhileWriting();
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
