#include "engine/image/imagedatastream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace corvanth::engine::image {

namespace {

// Where a MODE1 sector's user data starts: after sync (12) and header (4).
constexpr std::size_t kUserDataOffset = 16;

class ImageDataStream : public SectorStream {
public:
    ImageDataStream(std::shared_ptr<SourceImage> image, const ImageTrack &track, int64_t sectors)
        : m_image(std::move(image)), m_track(track), m_sectors(std::uint64_t(sectors))
    {
    }

    std::uint64_t size() const override { return m_sectors; }
    void cancel() override
    {
        Status running = Status::Running;
        m_status.compare_exchange_strong(running, Status::Canceled);
    }
    Status status() const override { return m_status.load(); }
    std::string errorText() const override { return m_error; }
    int errorCode() const override { return m_errorCode; }

    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        if (m_status.load() != Status::Running)
            return 0;
        const std::size_t count = std::size_t(std::min<std::uint64_t>(maxSectors, m_sectors - m_next));
        if (count == 0) {
            m_status = Status::Finished;
            return 0;
        }
        const bool raw = m_track.mode == cd::TrackMode::Mode1Raw;
        std::uint8_t *into = buf;
        if (raw) {
            m_raw.resize(count * cd::kRawSectorSize);
            into = m_raw.data();
        }
        if (auto r = m_image->readSectors(m_track, m_track.start + int64_t(m_next), count, into); !r) {
            m_error = r.error().text;
            m_errorCode = r.error().code;
            m_status = Status::Failed;
            return 0;
        }
        if (raw)
            for (std::size_t i = 0; i < count; ++i)
                std::memcpy(buf + i * kSectorSize, m_raw.data() + i * cd::kRawSectorSize + kUserDataOffset, kSectorSize);
        m_next += count;
        if (m_next == m_sectors)
            m_status = Status::Finished;
        return count;
    }

private:
    std::shared_ptr<SourceImage> m_image;
    ImageTrack m_track;
    std::uint64_t m_sectors;
    std::uint64_t m_next = 0;
    std::vector<std::uint8_t> m_raw;
    std::atomic<Status> m_status{Status::Running};
    std::string m_error;
    int m_errorCode = 0;
};

} // namespace

std::unique_ptr<SectorStream> imageDataStream(std::shared_ptr<SourceImage> image, const ImageTrack &track,
                                              int64_t sectors)
{
    return std::make_unique<ImageDataStream>(std::move(image), track, sectors);
}

} // namespace corvanth::engine::image
