#include "engine/image/imagetracksource.h"

#include <algorithm>
#include <atomic>

namespace corvanth::engine::image {

namespace {

class ImageTrackSource : public cd::TrackSource {
public:
    ImageTrackSource(std::shared_ptr<SourceImage> image, const ImageTrack &track, int64_t firstLba, int64_t sectors)
        : m_image(std::move(image)), m_track(track), m_next(firstLba), m_left(sectors)
    {
    }

    std::size_t sectorSize() const override { return cd::sourceSectorSize(m_track.mode); }
    std::string errorText() const override { return m_error; }
    void cancel() override { m_canceled = true; }

    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        if (m_canceled || !m_error.empty())
            return 0;
        const std::size_t count = std::size_t(std::min<int64_t>(m_left, int64_t(maxSectors)));
        if (count == 0)
            return 0;
        if (auto r = m_image->readSectors(m_track, m_next, count, buf); !r) {
            m_error = r.error().text;
            return 0;
        }
        m_next += int64_t(count);
        m_left -= int64_t(count);
        return count;
    }

private:
    std::shared_ptr<SourceImage> m_image;
    ImageTrack m_track;
    int64_t m_next;
    int64_t m_left;
    std::atomic<bool> m_canceled{false};
    std::string m_error;
};

} // namespace

std::unique_ptr<cd::TrackSource> imageTrackSource(std::shared_ptr<SourceImage> image, const ImageTrack &track,
                                                  int64_t firstLba, int64_t sectors)
{
    return std::make_unique<ImageTrackSource>(std::move(image), track, firstLba, sectors);
}

} // namespace corvanth::engine::image
