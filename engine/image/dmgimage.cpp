// UDIF disc images (.dmg) read as one MODE1 track of 2048-byte sectors:
// chunks stored raw, as zeros, or compressed with zlib or bzip2, each
// compressed chunk decoded whole when first read and kept until another is.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <bzlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/base/wholeio.h"
#include "engine/image/dmgtables.h"
#include "engine/image/imagereaders.h"

namespace corvanth::engine::image {

namespace {

constexpr std::uint64_t kPerSector = cd::kCookedSectorSize / kDmgSectorSize;

bool inflateZlib(const std::string &in, std::string &out)
{
    uLongf size = uLongf(out.size());
    return ::uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(in.data()),
                        uLong(in.size())) == Z_OK
        && size == out.size();
}

bool inflateBzip2(std::string &in, std::string &out)
{
    unsigned int size = unsigned(out.size());
    return ::BZ2_bzBuffToBuffDecompress(out.data(), &size, in.data(), unsigned(in.size()), 0, 0) == BZ_OK
        && size == out.size();
}

class DmgImage : public SourceImage {
public:
    ~DmgImage() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    std::string formatName() const override { return "DMG"; }

    // False when the file has no "koly" trailer.
    Result<bool> open(const std::string &path)
    {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
            return makeError(errc::ReadFailed, "Cannot read " + path + ": " + std::strerror(errno));
        const std::uint64_t size = std::uint64_t(st.st_size);
        std::uint8_t trailer[kDmgTrailerSize] = {};
        if (size < kDmgTrailerSize || !readAt(size - kDmgTrailerSize, kDmgTrailerSize, trailer) || !hasDmgTrailer(trailer))
            return false;
        auto place = dmgXmlPlace(trailer, size);
        if (!place)
            return place.error();
        std::string plist(std::size_t(place->length), '\0');
        if (!readAt(place->offset, plist.size(), plist.data()))
            return makeError(errc::ReadFailed, "Cannot read " + path);
        auto tables = parseDmgTables(trailer, plist, size);
        if (!tables)
            return tables.error();
        m_tables = std::move(tables.value());
        ImageTrack t;
        t.number = 1;
        t.session = 1;
        t.mode = cd::TrackMode::Mode1;
        t.fileSectorSize = cd::kCookedSectorSize;
        // A disc that ends within a 2048-byte sector is filled up with zeros.
        t.length = int64_t((m_tables.sectors + kPerSector - 1) / kPerSector);
        m_sessions = {ImageSession{1, {t}}};
        if (const std::string why = checkImageLayout(m_sessions, std::uint64_t(t.length) * t.fileSectorSize); !why.empty())
            return makeError(errc::UnsupportedFormat, why);
        return true;
    }

    Result<void> readSectors(const ImageTrack &track, int64_t lba, std::size_t count, std::uint8_t *out) override
    {
        if (lba < 0 || lba + int64_t(count) > track.end())
            return makeError(errc::ReadFailed, "Sectors outside the DMG image were asked for");
        std::uint64_t pos = std::uint64_t(lba) * kPerSector;
        const std::uint64_t end = pos + count * kPerSector;
        while (pos < end) {
            auto it = std::upper_bound(m_tables.chunks.begin(), m_tables.chunks.end(), pos,
                                       [](std::uint64_t p, const DmgChunk &c) { return p < c.sector; });
            if (pos >= m_tables.sectors || it == m_tables.chunks.begin()) {
                std::memset(out, 0, std::size_t(end - pos) * kDmgSectorSize);
                break;
            }
            const DmgChunk &c = *--it;
            const std::uint64_t n = std::min(end, c.sector + c.sectors) - pos;
            const std::uint64_t skip = (pos - c.sector) * kDmgSectorSize;
            const std::size_t bytes = std::size_t(n * kDmgSectorSize);
            if (c.kind == DmgChunkKind::Zero || c.kind == DmgChunkKind::Ignore) {
                std::memset(out, 0, bytes);
            } else if (c.kind == DmgChunkKind::Raw) {
                if (!readAt(c.offset + skip, bytes, out))
                    return makeError(errc::ReadFailed, "The DMG image cannot be read at byte " + std::to_string(c.offset + skip));
            } else {
                if (auto r = decode(std::size_t(it - m_tables.chunks.begin())); !r)
                    return r;
                std::memcpy(out, m_chunk.data() + skip, bytes);
            }
            out += bytes;
            pos += n;
        }
        return {};
    }

private:
    Result<void> decode(std::size_t index)
    {
        if (m_chunkIndex == index)
            return {};
        const DmgChunk &c = m_tables.chunks[index];
        m_chunkIndex = SIZE_MAX;
        std::string packed(std::size_t(c.length), '\0');
        m_chunk.assign(std::size_t(c.sectors * kDmgSectorSize), '\0');
        if (!readAt(c.offset, packed.size(), packed.data()))
            return makeError(errc::ReadFailed, "The DMG image cannot be read at byte " + std::to_string(c.offset));
        const bool ok = c.kind == DmgChunkKind::Zlib ? inflateZlib(packed, m_chunk) : inflateBzip2(packed, m_chunk);
        if (!ok)
            return makeError(errc::UnsupportedFormat, std::string("A ") + (c.kind == DmgChunkKind::Zlib ? "zlib" : "bzip2")
                                                          + " chunk of the DMG image is damaged");
        m_chunkIndex = index;
        return {};
    }

    bool readAt(std::uint64_t offset, std::size_t size, void *out) const
    {
        return readAll(m_fd, static_cast<std::uint8_t *>(out), size, offset) == size;
    }

    int m_fd = -1;
    DmgTables m_tables;
    std::string m_chunk;
    std::size_t m_chunkIndex = SIZE_MAX;
};

} // namespace

OpenResult openDmgImage(const std::string &path)
{
    auto image = std::make_unique<DmgImage>();
    auto opened = image->open(path);
    if (!opened)
        return opened.error();
    if (!opened.value())
        return std::unique_ptr<SourceImage>();
    return std::unique_ptr<SourceImage>(std::move(image));
}

} // namespace corvanth::engine::image
