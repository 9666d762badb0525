/*
 * Passes raw sectors through unchanged and gathers the user data of consecutive copied sectors
 * into one run in m_buffer. A run is written whole when a sector breaks it or the stream ends;
 * otherwise it is written only up to its last page boundary, and its tail waits for the next read.
 * A failed write marks the tee failed and cancels the wrapped stream, and read() then returns 0.
 */
#include "engine/cd/cookedtee.h"

#include <cerrno>
#include <cstring>
#include <new>


#include "engine/base/result.h"
#include "engine/cd/cdtrackmode.h"

namespace corvanth::engine::cd {

const std::uint8_t *cookedUserData(const std::uint8_t *raw)
{
    // Byte 15 is the mode. Mode 1 data follows the 16-byte header. Mode 2 adds an 8-byte
    // subheader, and a clear 0x20 bit in byte 18 marks form 1.
    static const std::uint8_t sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    if (std::memcmp(raw, sync, 12) != 0)
        return nullptr;
    if (raw[15] == 1)
        return raw + 16;
    if (raw[15] == 2 && (raw[18] & 0x20) == 0)
        return raw + 24;
    return nullptr;
}

CookedTee::CookedTee(SectorStream &raw, int cookedFd, std::int64_t firstLba,
                     std::vector<std::pair<std::int64_t, std::int64_t>> dataRanges)
    : m_raw(raw), m_writer(cookedFd), m_lba(firstLba), m_endLba(firstLba + std::int64_t(raw.size())),
      m_dataRanges(std::move(dataRanges))
{
}

CookedTee::~CookedTee()
{
    if (!m_failed && m_runSectors > 0)
        flush(true);
}

void CookedTee::PageFree::operator()(std::uint8_t *p) const
{
    ::operator delete[](p, std::align_val_t(DirectWriter::kAlignment));
}

int CookedTee::errorCode() const { return m_failed ? errc::DeviceWriteFailed : m_raw.errorCode(); }

std::uint8_t *CookedTee::slot(std::size_t i) const
{
    // This is the offset of the run's first byte within a page of the file, so buffer and file
    // share page boundaries: were kAlignment 4096, a run from LBA 3 starts at byte 6144 and gets
    // skew 2048.
    const std::size_t skew = std::size_t(m_runFirst * std::int64_t(kCookedSectorSize) % std::int64_t(DirectWriter::kAlignment));
    return m_buffer.get() + skew + i * kCookedSectorSize;
}

void CookedTee::reserve(std::size_t more)
{
    // A page for the skew of a run that starts inside one.
    const std::size_t need = DirectWriter::kAlignment + (m_runSectors + more) * kCookedSectorSize;
    if (need <= m_capacity)
        return;
    // Rounds up to whole pages. The copy includes the skew bytes, so every slot keeps its offset.
    // Capacity never shrinks.
    const std::size_t capacity = (need + DirectWriter::kAlignment - 1) / DirectWriter::kAlignment * DirectWriter::kAlignment;
    std::unique_ptr<std::uint8_t[], PageFree> grown(
        static_cast<std::uint8_t *>(::operator new[](capacity, std::align_val_t(DirectWriter::kAlignment))));
    if (m_runSectors > 0)
        std::memcpy(grown.get(), m_buffer.get(), std::size_t(slot(m_runSectors) - m_buffer.get()));
    m_buffer = std::move(grown);
    m_capacity = capacity;
}

bool CookedTee::flush(bool all)
{
    const std::uint64_t begin = std::uint64_t(m_runFirst) * kCookedSectorSize;
    const std::uint64_t end = begin + m_runSectors * kCookedSectorSize;
    // When all is false, a run that crosses no page boundary writes nothing yet.
    const std::uint64_t upTo = all ? end : end / DirectWriter::kAlignment * DirectWriter::kAlignment;
    if (upTo <= begin)
        return true;
    if (!m_writer.write(slot(0), std::size_t(upTo - begin), begin)) {
        m_failed = true;
        m_error = std::string("Write error: ") + std::strerror(errno);
        m_raw.cancel();
        return false;
    }
    // What is left starts on a page: it moves to the buffer's start.
    const std::size_t left = std::size_t((end - upTo) / kCookedSectorSize);
    if (left > 0)
        std::memmove(m_buffer.get(), slot(m_runSectors - left), left * kCookedSectorSize);
    // The leftover begins on a page in the file, so the new run's skew is 0, matching where
    // memmove put it.
    m_runFirst += std::int64_t(m_runSectors - left);
    m_runSectors = left;
    return true;
}

std::size_t CookedTee::read(std::uint8_t *buf, std::size_t maxSectors)
{
    if (m_failed)
        return 0;
    const std::size_t got = m_raw.read(buf, maxSectors);
    reserve(got);
    for (std::size_t i = 0; i < got; ++i, ++m_lba) {
        bool data = false;
        for (const auto &[first, end] : m_dataRanges)
            data = data || (m_lba >= first && m_lba < end);
        const std::uint8_t *user = data ? cookedUserData(buf + i * kRawSectorSize) : nullptr;
        if (user) {
            if (m_runSectors == 0)
                m_runFirst = m_lba;
            std::memcpy(slot(m_runSectors++), user, kCookedSectorSize);
        } else if (m_runSectors > 0 && !flush(true)) {
            return 0;
        }
    }
    // Either got == 0 or reaching m_endLba ends the stream, so the tail is written too.
    if (m_runSectors > 0 && !flush(got == 0 || m_lba >= m_endLba))
        return 0;
    return got;
}

} // namespace corvanth::engine::cd
