#include "engine/stream/sectorstream.h"

namespace corvanth::engine {

std::size_t SectorStream::acquire(const std::uint8_t *&data, std::size_t maxSectors)
{
    const std::size_t bytes = maxSectors * sectorSize();
    if (m_acquired.size() < bytes)
        m_acquired.resize(bytes);
    const std::size_t n = read(m_acquired.data(), maxSectors);
    data = n > 0 ? m_acquired.data() : nullptr;
    return n;
}

} // namespace corvanth::engine
