#include "engine/image/fileimage.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/wholeio.h"
#include "engine/cd/rawsector.h"

namespace corvanth::engine::image {

namespace {

// The subheader of a MODE2 form 1 sector: file 0, channel 0, data, no coding.
constexpr std::uint8_t kForm1Subheader[4] = {0, 0, 0x08, 0};

} // namespace

FileImage::~FileImage()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileImage::convertible(std::size_t fileSectorSize, cd::TrackMode mode)
{
    const std::size_t want = cd::sourceSectorSize(mode);
    if (fileSectorSize == want)
        return true;
    // Whole sectors followed by their 96 bytes of subchannel.
    if (fileSectorSize == want + 96 && want == cd::kRawSectorSize)
        return true;
    return fileSectorSize == cd::kCookedSectorSize && mode == cd::TrackMode::Mode2Raw;
}

Result<void> FileImage::openData(const std::string &path)
{
    m_path = path;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return makeError(errc::ReadFailed, "Cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
        return makeError(errc::ReadFailed, path + " is not a readable file");
    m_size = std::uint64_t(st.st_size);
    return {};
}

bool FileImage::readAt(std::uint64_t offset, std::size_t size, void *out) const
{
    return readAll(m_fd, static_cast<std::uint8_t *>(out), size, offset) == size;
}

Result<void> FileImage::readSectors(const ImageTrack &track, int64_t lba, std::size_t count, std::uint8_t *out)
{
    if (lba < track.heldStart() || lba + int64_t(count) > track.end())
        return makeError(errc::ReadFailed, "Sectors outside track " + std::to_string(track.number) + " were asked for");
    if (!convertible(track.fileSectorSize, track.mode))
        return makeError(errc::UnsupportedFormat, "Track " + std::to_string(track.number)
                                                      + " has sectors of a size that cannot be written");
    const std::size_t want = cd::sourceSectorSize(track.mode);
    const std::uint64_t offset = track.offset + std::uint64_t(lba - track.heldStart()) * track.fileSectorSize;
    const std::size_t bytes = count * track.fileSectorSize;
    const auto shortRead = [&] {
        return makeError(errc::ReadFailed, m_path + " ends before track " + std::to_string(track.number) + " does");
    };
    if (track.fileSectorSize == want)
        return readAt(offset, bytes, out) ? Result<void>() : shortRead();
    std::vector<std::uint8_t> raw(bytes);
    if (!readAt(offset, bytes, raw.data()))
        return shortRead();
    if (track.fileSectorSize > want) {
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(out + i * want, raw.data() + i * track.fileSectorSize, want);
        return {};
    }
    m_builders.run(count, [&](std::size_t i) {
        cd::buildMode2Form1Sector(lba + int64_t(i), kForm1Subheader, raw.data() + i * track.fileSectorSize, out + i * want);
    });
    return {};
}

} // namespace corvanth::engine::image
