#include "engine/playback/pcmdevice.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace corvanth::engine::playback {

PcmDevice::PcmDevice(std::shared_ptr<cd::PcmSource> source) : m_source(std::move(source))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 PcmDevice::readData(char *data, qint64 maxSize)
{
    // Whole stereo frames only: a sound output fed half a frame would swap
    // its channels from there on.
    const qint64 want = maxSize - maxSize % 4;
    qint64 got = 0;
    while (!m_ended && got < want) {
        const std::size_t n = m_source->read(reinterpret_cast<std::uint8_t *>(data) + got, std::size_t(want - got));
        if (n == 0)
            m_ended = true;
        got += qint64(n);
    }
    m_delivered += got;
    return got;
}

qint64 PcmDevice::discard(qint64 bytes)
{
    std::vector<char> scratch(std::size_t(std::min<qint64>(bytes, 64 * 1024)));
    qint64 total = 0;
    while (total < bytes && !m_ended) {
        const qint64 n = read(scratch.data(), std::min<qint64>(bytes - total, qint64(scratch.size())));
        if (n <= 0)
            break;
        total += n;
    }
    return total;
}

} // namespace corvanth::engine::playback
