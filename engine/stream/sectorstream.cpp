#include "engine/stream/sectorstream.h"

#include <algorithm>
#include <new>

namespace corvanth::engine {

namespace {

constexpr std::size_t kPage = 4096;

} // namespace

void SectorStream::PageFree::operator()(std::uint8_t *p) const { ::operator delete[](p, std::align_val_t(kPage)); }

std::size_t SectorStream::acquire(const std::uint8_t *&data, std::size_t maxSectors)
{
    const std::size_t bytes = maxSectors * sectorSize();
    if (m_acquiredBytes < bytes) {
        m_acquired.reset(static_cast<std::uint8_t *>(::operator new[](bytes, std::align_val_t(kPage))));
        m_acquiredBytes = bytes;
    }
    const std::size_t n = read(m_acquired.get(), maxSectors);
    data = n > 0 ? m_acquired.get() : nullptr;
    m_acquiredSectors += n;
    return n;
}

std::size_t SectorStream::acquireAligned(const std::uint8_t *&data, std::size_t maxSectors, std::size_t granule)
{
    // A short read leaves the stream off the grid; the next run only brings
    // it back, so one short read costs one unaligned write, not all of them.
    std::size_t want = maxSectors;
    if (granule > 1) {
        if (const std::size_t off = std::size_t(m_acquiredSectors % granule))
            want = std::min(want, granule - off);
        else if (want >= granule)
            want -= want % granule;
    }
    return acquire(data, want);
}

} // namespace corvanth::engine
