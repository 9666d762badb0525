// Plain sector dumps: no sheet, no footer, only the size of the file and
// the first sector's sync pattern to go by.
#include <cstring>

#include "engine/image/fileimage.h"
#include "engine/image/imagereaders.h"

namespace corvanth::engine::image {

namespace {

constexpr std::uint8_t kSync[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

class PlainImage : public FileImage {
public:
    std::string formatName() const override { return "IMG"; }

    // False when the size is no whole number of sectors of either size.
    Result<bool> open(const std::string &path)
    {
        if (auto r = openData(path); !r)
            return r.error();
        const std::uint64_t size = dataSize();
        const bool raw = size > 0 && size % cd::kRawSectorSize == 0;
        const bool cooked = size > 0 && size % cd::kCookedSectorSize == 0;
        if (!raw && !cooked)
            return false;
        std::uint8_t head[16] = {};
        const bool synced = raw && readAt(0, sizeof head, head) && std::memcmp(head, kSync, sizeof kSync) == 0;
        ImageTrack t;
        t.number = 1;
        t.session = 1;
        // A size that fits both is taken as whole sectors only when the
        // first one says so; audio has no sync and cooked data no header.
        if (synced) {
            t.mode = head[15] == 2 ? cd::TrackMode::Mode2Raw : cd::TrackMode::Mode1Raw;
            t.fileSectorSize = cd::kRawSectorSize;
        } else if (cooked) {
            t.mode = cd::TrackMode::Mode1;
            t.fileSectorSize = cd::kCookedSectorSize;
        } else {
            t.mode = cd::TrackMode::Audio;
            t.fileSectorSize = cd::kRawSectorSize;
        }
        t.length = int64_t(size / t.fileSectorSize);
        m_sessions = {ImageSession{1, {t}}};
        if (const std::string why = checkImageLayout(m_sessions, size); !why.empty())
            return makeError(errc::UnsupportedFormat, why);
        return true;
    }
};

} // namespace

OpenResult openPlainImage(const std::string &path)
{
    return openFileImage<PlainImage>(path);
}

} // namespace corvanth::engine::image
