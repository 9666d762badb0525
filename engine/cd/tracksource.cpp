/*
 * Track sources that pull sectors from a chain of two sources, from decoded PCM padded to whole
 * raw sectors, from byte regions of a file, or from the layout engine's data image. SharedPcm
 * keeps one decoder and the byte position it will give next, under a mutex. Each PcmRegion asks it
 * for bytes from its own offset: a request at or after that position reads on (skipped bytes are
 * decoded and dropped), and one before it reopens the stream. A stream that ends is released at
 * once and records the decoder's error. The free functions at the end only construct these
 * classes.
 */
#include "engine/cd/tracksource.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/wholeio.h"
#include "engine/cd/cdtrackmode.h"
#include "engine/stream/sectorstream.h"

namespace corvanth::engine::cd {

namespace {

// One source after the other.
class ChainSource : public TrackSource {
public:
    ChainSource(std::unique_ptr<TrackSource> first, std::unique_ptr<TrackSource> second)
        : m_first(std::move(first)), m_second(std::move(second))
    {
    }

    // Only the first source's size is reported; the header requires both to match.
    std::size_t sectorSize() const override { return m_first->sectorSize(); }
    std::string errorText() const override
    {
        const std::string first = m_first->errorText();
        // The first source's error wins over the second's.
        return first.empty() ? m_second->errorText() : first;
    }
    void cancel() override
    {
        m_first->cancel();
        m_second->cancel();
    }

    // The switch to the second source happens once, when the first returns 0 with no error. A
    // first that failed returns 0 on every call and never reaches the second.
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        if (!m_firstDone) {
            if (const std::size_t n = m_first->read(buf, maxSectors))
                return n;
            if (!m_first->errorText().empty())
                return 0;
            m_firstDone = true;
        }
        return m_second->read(buf, maxSectors);
    }

private:
    std::unique_ptr<TrackSource> m_first, m_second;
    bool m_firstDone = false;
};

class PcmTrackSource : public TrackSource {
public:
    PcmTrackSource(std::unique_ptr<PcmSource> pcm, std::int64_t sectors) : m_pcm(std::move(pcm)), m_left(sectors) {}

    std::size_t sectorSize() const override { return kRawSectorSize; }
    std::string errorText() const override { return m_error; }
    void cancel() override { m_canceled = true; }

    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        // Example: with m_left 3 and maxSectors 8, only 3 sectors are filled. With m_left 0, the
        // read returns 0 as the end.
        const std::size_t sectors = std::size_t(std::min<std::int64_t>(m_left, std::int64_t(maxSectors)));
        // A failed decode stays failed: asked again, the track must not go
        // on as silence.
        if (sectors == 0 || m_canceled || !m_error.empty())
            return 0;
        const std::size_t want = sectors * kRawSectorSize;
        std::size_t got = 0;
        // Fills the whole request from the decoder. A decoder error returns 0 at once and counts
        // no sectors, and m_error keeps later reads at 0.
        while (!m_ended && got < want) {
            const std::size_t n = m_pcm->read(buf + got, want - got);
            if (n == 0) {
                m_ended = true;
                m_error = m_pcm->errorText();
                if (!m_error.empty())
                    return 0;
            }
            got += n;
        }
        // A decoder that ends a little early leaves silence, not a failed disc.
        std::memset(buf + got, 0, want - got);
        m_left -= std::int64_t(sectors);
        // A track that is through lets go of its decoder: a session holds
        // one at a time, however many tracks it has.
        if (m_left == 0 || m_ended)
            release();
        return sectors;
    }

private:
    void release()
    {
        m_ended = true;
        m_pcm.reset();
    }

    std::unique_ptr<PcmSource> m_pcm;
    std::int64_t m_left;
    bool m_ended = false;
    std::atomic<bool> m_canceled{false};
    std::string m_error;
};

} // namespace

class SharedPcm {
public:
    explicit SharedPcm(std::function<std::unique_ptr<PcmSource>()> open) : m_open(std::move(open)) {}

    // Up to `bytes` bytes from byte `at` of the PCM on; 0 at its end or on a
    // failure, whose reason is then in `error`. `buf` is also where the
    // bytes before `at` are decoded to and dropped.
    std::size_t read(std::uint64_t at, std::uint8_t *buf, std::size_t bytes, const std::string &tooShort,
                     std::string &error)
    {
        // The lock serializes regions read from different threads.
        const std::lock_guard lock(m_mutex);
        if (bytes == 0)
            return 0;
        // The stream only moves forward, so a byte before m_at reopens it. So does a stream never
        // opened, meaning m_pcm is null and not ended. A stream that ended is not reopened for a
        // later byte, so reads past its end give 0.
        if (at < m_at || (!m_pcm && !m_ended))
            restart();
        while (m_at < at && !m_ended) {
            // Skipped bytes go into buf in pieces of at most `bytes`, so buf is never overrun.
            // Example: m_at 3000, at 7500, bytes 1000 decodes and drops 1000-byte pieces until
            // m_at is 7500.
            const std::size_t n = m_pcm->read(buf, std::size_t(std::min<std::uint64_t>(at - m_at, bytes)));
            if (n == 0)
                end();
            m_at += n;
        }
        // The stream ended before `at`. The decoder's reason is reported if there is one,
        // otherwise tooShort, as for a region at byte 10001 of a 10000-byte file.
        if (m_at < at) {
            error = m_error.empty() ? tooShort : m_error;
            return 0;
        }
        // A region beginning exactly at the end gets 0 with an empty error, which counts as
        // silence rather than a failure.
        const std::size_t n = m_ended ? 0 : m_pcm->read(buf, bytes);
        if (n == 0) {
            if (!m_ended)
                end();
            error = m_error;
        }
        m_at += n;
        return n;
    }

private:
    void restart()
    {
        m_pcm = m_open();
        m_at = 0;
        m_ended = false;
        m_error.clear();
    }
    // The stream is through: its decoder goes at once, not with the last of
    // the tracks that cut it.
    void end()
    {
        // The error is taken before the decoder is destroyed.
        m_error = m_pcm->errorText();
        m_pcm.reset();
        m_ended = true;
    }

    std::mutex m_mutex;
    std::function<std::unique_ptr<PcmSource>()> m_open;
    std::unique_ptr<PcmSource> m_pcm;
    std::uint64_t m_at = 0; // the byte the stream gives next
    bool m_ended = false;
    std::string m_error;
};

namespace {

class PcmRegion : public PcmSource {
public:
    PcmRegion(std::shared_ptr<SharedPcm> pcm, std::uint64_t skip, std::string tooShort)
        : m_pcm(std::move(pcm)), m_at(skip), m_tooShort(std::move(tooShort))
    {
    }

    std::size_t read(std::uint8_t *buf, std::size_t bytes) override
    {
        // A failed region stays failed. Otherwise m_at advances only by what was delivered, so the
        // next read continues there.
        if (!m_error.empty())
            return 0;
        const std::size_t n = m_pcm->read(m_at, buf, bytes, m_tooShort, m_error);
        m_at += n;
        return n;
    }

    std::string errorText() const override { return m_error; }

private:
    std::shared_ptr<SharedPcm> m_pcm;
    std::uint64_t m_at;
    std::string m_tooShort;
    std::string m_error;
};

class FileRegionSource : public TrackSource {
public:
    FileRegionSource(const std::string &path, std::uint64_t offset, std::size_t sectorSize, std::int64_t sectors,
                     bool fillLastSector)
        : m_path(path), m_offset(offset), m_sectorSize(sectorSize), m_left(sectors), m_fillLastSector(fillLastSector)
    {
        // Never waits for a writer: the sheet's check took it for a file,
        // but what lies there now may be a pipe.
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        // A failed open leaves m_fd negative, so every read returns 0 with this error.
        if (m_fd < 0)
            m_error = "Cannot open " + path + ": " + std::strerror(errno);
    }
    ~FileRegionSource() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    std::size_t sectorSize() const override { return m_sectorSize; }
    std::string errorText() const override { return m_error; }
    void cancel() override { m_canceled = true; }

    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        if (m_fd < 0 || m_canceled)
            return 0;
        const std::size_t sectors = std::size_t(std::min<std::int64_t>(m_left, std::int64_t(maxSectors)));
        const std::size_t want = sectors * m_sectorSize;
        // A short read with errno 0 is taken as the file ending, not as a read error.
        std::size_t got = readAll(m_fd, buf, want, std::uint64_t(m_offset));
        // Pads only when this read reaches the region's last sector and the file ended inside it.
        // Example: sectorSize 2352, 2 sectors left, got 3000 > 2352, so 1704 zero bytes follow.
        if (got < want && errno == 0 && endsInLastSector(got, sectors)) {
            std::memset(buf + got, 0, want - got);
            got = want;
        }
        // Whole sectors read so far are delivered; the next read fails.
        if (got < want && got < m_sectorSize) {
            m_error = errno != 0 ? "Cannot read " + m_path + ": " + std::strerror(errno)
                                 : m_path + " ends before the track does";
            return 0;
        }
        const std::size_t delivered = got / m_sectorSize;
        m_offset += delivered * m_sectorSize;
        m_left -= std::int64_t(delivered);
        return delivered;
    }

private:
    // The file ended (after `got` bytes of this read's `sectors`) inside
    // the region's last sector.
    bool endsInLastSector(std::size_t got, std::size_t sectors) const
    {
        return m_fillLastSector && std::int64_t(sectors) == m_left && got > (sectors - 1) * m_sectorSize;
    }

    std::string m_path;
    std::uint64_t m_offset;
    std::size_t m_sectorSize;
    std::int64_t m_left;
    bool m_fillLastSector;
    int m_fd = -1;
    std::atomic<bool> m_canceled{false};
    std::string m_error;
};

class DataImageSource : public TrackSource {
public:
    explicit DataImageSource(std::unique_ptr<SectorStream> image) : m_image(std::move(image)) {}
    // Destroying the source cancels its image.
    ~DataImageSource() override { m_image->cancel(); }

    std::size_t sectorSize() const override { return kCookedSectorSize; }
    void cancel() override { m_image->cancel(); }

    std::string errorText() const override
    {
        // A failed image without a message of its own gets a generic one. Canceled maps to the
        // user-abort text, and any other status to no error.
        if (m_image->status() == SectorStream::Status::Failed)
            return m_image->errorText().empty() ? "The data track could not be built" : m_image->errorText();
        if (m_image->status() == SectorStream::Status::Canceled)
            return "Aborted by user";
        return {};
    }

    // Passes the read straight to the image, whose sectors already have this source's size.
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override { return m_image->read(buf, maxSectors); }

private:
    std::unique_ptr<SectorStream> m_image;
};

} // namespace

std::shared_ptr<SharedPcm> sharedPcm(std::function<std::unique_ptr<PcmSource>()> open)
{
    return std::make_shared<SharedPcm>(std::move(open));
}

std::unique_ptr<PcmSource> pcmRegion(std::shared_ptr<SharedPcm> pcm, std::uint64_t skip, std::string tooShort)
{
    return std::make_unique<PcmRegion>(std::move(pcm), skip, std::move(tooShort));
}

std::unique_ptr<TrackSource> pcmTrackSource(std::unique_ptr<PcmSource> pcm, std::int64_t sectors)
{
    return std::make_unique<PcmTrackSource>(std::move(pcm), sectors);
}

std::unique_ptr<TrackSource> fileRegionSource(const std::string &path, std::uint64_t offset, std::size_t sectorSize,
                                              std::int64_t sectors, bool fillLastSector)
{
    return std::make_unique<FileRegionSource>(path, offset, sectorSize, sectors, fillLastSector);
}

std::unique_ptr<TrackSource> dataImageSource(std::unique_ptr<SectorStream> image)
{
    return std::make_unique<DataImageSource>(std::move(image));
}

std::unique_ptr<TrackSource> chainedSource(std::unique_ptr<TrackSource> first, std::unique_ptr<TrackSource> second)
{
    return std::make_unique<ChainSource>(std::move(first), std::move(second));
}

} // namespace corvanth::engine::cd
