#include "engine/cd/cookedtee.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "engine/base/result.h"
#include "engine/cd/cdtrackmode.h"

namespace corvanth::engine::cd {

const std::uint8_t *cookedUserData(const std::uint8_t *raw)
{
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
    : m_raw(raw), m_fd(cookedFd), m_lba(firstLba), m_dataRanges(std::move(dataRanges))
{
}

int CookedTee::errorCode() const { return m_failed ? errc::DeviceWriteFailed : m_raw.errorCode(); }

bool CookedTee::flush(std::int64_t lba)
{
    // m_run holds the user data of the sectors just before lba.
    const std::int64_t first = lba - std::int64_t(m_run.size() / kCookedSectorSize);
    std::size_t done = 0;
    while (done < m_run.size()) {
        const ssize_t n = ::pwrite(m_fd, m_run.data() + done, m_run.size() - done,
                                   off_t(first * std::int64_t(kCookedSectorSize) + std::int64_t(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = true;
            m_error = std::string("Write error: ") + std::strerror(errno);
            m_raw.cancel();
            return false;
        }
        done += std::size_t(n);
    }
    m_run.clear();
    return true;
}

std::size_t CookedTee::read(std::uint8_t *buf, std::size_t maxSectors)
{
    if (m_failed)
        return 0;
    const std::size_t got = m_raw.read(buf, maxSectors);
    for (std::size_t i = 0; i < got; ++i, ++m_lba) {
        bool data = false;
        for (const auto &[first, end] : m_dataRanges)
            data = data || (m_lba >= first && m_lba < end);
        const std::uint8_t *user = data ? cookedUserData(buf + i * kRawSectorSize) : nullptr;
        if (user)
            m_run.insert(m_run.end(), user, user + kCookedSectorSize);
        else if (!m_run.empty() && !flush(m_lba))
            return 0;
    }
    if (!m_run.empty() && !flush(m_lba))
        return 0;
    return got;
}

} // namespace corvanth::engine::cd
